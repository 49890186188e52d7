// One-based arrays of one, two and three dimensions.
//
// The flow model numbers its cells from 1 (active cells 1..NCELLS, ghost cells up to NCELLSD) and
// its face slots from 1 to 6, so every array here is indexed from 1. Multi-dimensional arrays keep
// the first index fastest in memory: a per-face array (cell, slot) holds all cells of slot 1, then
// all cells of slot 2, so a sweep over the cells of one slot touches contiguous memory.
//
// Arrays are sized once in the set-up (`resize`) and never grow in a time loop. Records sized by
// what a case needs grow between cases (`grow`), keeping every value they hold, so that they
// behave as if they had been sized once for the largest case.
#pragma once

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <utility>
#include <vector>

namespace zan {

template <typename T>
struct Array1 {
    std::vector<T> store;

    Array1() = default;
    explicit Array1(int n, T value = T{}) { resize(n, value); }

    // Sizes the array to n elements (a negative n counts as 0), all set to value.
    void resize(int n, T value = T{}) { store.assign(n > 0 ? static_cast<size_t>(n) : 0, value); }
    // At least n elements: the values held stay, new elements are value.
    void grow(int n, T value = T{}) {
        if (n > size()) store.resize(static_cast<size_t>(n), value);
    }
    void fill(T value) { std::fill(store.begin(), store.end(), value); }
    int size() const { return static_cast<int>(store.size()); }
    bool empty() const { return store.empty(); }

    T& operator()(int i) {
        assert(i >= 1 && i <= size());
        return store[static_cast<size_t>(i - 1)];
    }
    const T& operator()(int i) const {
        assert(i >= 1 && i <= size());
        return store[static_cast<size_t>(i - 1)];
    }
    T* data() { return store.data(); }
    const T* data() const { return store.data(); }
};

template <typename T>
struct Array2 {
    std::vector<T> store;
    int n1 = 0;
    int n2 = 0;

    Array2() = default;
    Array2(int d1, int d2, T value = T{}) { resize(d1, d2, value); }

    void resize(int d1, int d2, T value = T{}) {
        n1 = d1 > 0 ? d1 : 0;
        n2 = d2 > 0 ? d2 : 0;
        store.assign(static_cast<size_t>(n1) * static_cast<size_t>(n2), value);
    }
    // Each extent at least the one given: the value at every index valid before stays, new
    // elements are value; nothing moves when no extent grows.
    void grow(int d1, int d2, T value = T{}) {
        if (d1 <= n1 && d2 <= n2) return;
        Array2 bigger(std::max(n1, d1), std::max(n2, d2), value);
        for (int k = 1; k <= n2; ++k) std::copy_n(column(k), n1, bigger.column(k));
        *this = std::move(bigger);
    }
    void fill(T value) { std::fill(store.begin(), store.end(), value); }
    int size() const { return static_cast<int>(store.size()); }
    int extent1() const { return n1; }
    int extent2() const { return n2; }

    T& operator()(int i, int k) {
        assert(i >= 1 && i <= n1 && k >= 1 && k <= n2);
        return store[static_cast<size_t>(i - 1) + static_cast<size_t>(k - 1) * n1];
    }
    const T& operator()(int i, int k) const {
        assert(i >= 1 && i <= n1 && k >= 1 && k <= n2);
        return store[static_cast<size_t>(i - 1) + static_cast<size_t>(k - 1) * n1];
    }
    // Pointer to the first element of column k (all i for one k are contiguous).
    T* column(int k) { return store.data() + static_cast<size_t>(k - 1) * n1; }
    const T* column(int k) const { return store.data() + static_cast<size_t>(k - 1) * n1; }
    T* data() { return store.data(); }
    const T* data() const { return store.data(); }
};

template <typename T>
struct Array3 {
    std::vector<T> store;
    int n1 = 0;
    int n2 = 0;
    int n3 = 0;

    Array3() = default;
    Array3(int d1, int d2, int d3, T value = T{}) { resize(d1, d2, d3, value); }

    void resize(int d1, int d2, int d3, T value = T{}) {
        n1 = d1 > 0 ? d1 : 0;
        n2 = d2 > 0 ? d2 : 0;
        n3 = d3 > 0 ? d3 : 0;
        store.assign(static_cast<size_t>(n1) * n2 * n3, value);
    }
    // As Array2::grow, for three extents.
    void grow(int d1, int d2, int d3, T value = T{}) {
        if (d1 <= n1 && d2 <= n2 && d3 <= n3) return;
        Array3 bigger(std::max(n1, d1), std::max(n2, d2), std::max(n3, d3), value);
        for (int l = 1; l <= n3; ++l)
            for (int k = 1; k <= n2; ++k)
                std::copy_n(store.data() + line_start(k, l), n1,
                            bigger.store.data() + bigger.line_start(k, l));
        *this = std::move(bigger);
    }
    // Offset of element (1, k, l).
    size_t line_start(int k, int l) const {
        return static_cast<size_t>(n1) *
               (static_cast<size_t>(k - 1) + static_cast<size_t>(n2) * (l - 1));
    }
    void fill(T value) { std::fill(store.begin(), store.end(), value); }
    int size() const { return static_cast<int>(store.size()); }
    int extent1() const { return n1; }
    int extent2() const { return n2; }
    int extent3() const { return n3; }

    T& operator()(int i, int k, int l) {
        assert(i >= 1 && i <= n1 && k >= 1 && k <= n2 && l >= 1 && l <= n3);
        return store[static_cast<size_t>(i - 1) +
                     static_cast<size_t>(n1) *
                         (static_cast<size_t>(k - 1) + static_cast<size_t>(n2) * (l - 1))];
    }
    const T& operator()(int i, int k, int l) const {
        assert(i >= 1 && i <= n1 && k >= 1 && k <= n2 && l >= 1 && l <= n3);
        return store[static_cast<size_t>(i - 1) +
                     static_cast<size_t>(n1) *
                         (static_cast<size_t>(k - 1) + static_cast<size_t>(n2) * (l - 1))];
    }
    T* data() { return store.data(); }
    const T* data() const { return store.data(); }
};

}  // namespace zan
