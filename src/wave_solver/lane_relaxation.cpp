// Line relaxation of several frequencies in the lanes of vector operations (GCC vector
// extensions: plain IEEE single-precision arithmetic lane by lane, no fused multiply-adds).
//
// The one-frequency solve (solve_by_line_relaxation) on a strip of n_rows rows and ndir bins:
//   start  x = rhs / a1 where a1 > 1e-4, else 0; nothing to do unless some x > 1e-20
//   repeat (at most lr_max_iter times): keep x; Thomas along the bins of each row (rows before
//          and after at their newest values), then along the rows of each bin (values beyond the
//          cap dropped); a line whose pivot falls below 1e-20 keeps its values; stop when the
//          largest relative change is below the tolerance.
// Here the same steps run on all lanes at once; a lane's writes are masked once it has stopped
// (and for a line whose pivot failed in that lane), so its values stay as its own solve left them.
#include "wave_solver/lane_relaxation.h"

#include <algorithm>
#include <cstring>

namespace zan {
namespace {

constexpr int L = ColumnSystem::system_lanes;
constexpr float tiny_pivot = 1e-20f;

// The lanes as four-float vectors, the width every x86-64 processor has: Q of them (two for all
// the lanes, so that the chains of dependent divisions of the two halves run interleaved, or one
// for a batch of at most four frequencies).
constexpr int W = 4;
typedef float Quad __attribute__((vector_size(W * sizeof(float))));
typedef int QuadMask __attribute__((vector_size(W * sizeof(int))));
typedef float QuadU __attribute__((vector_size(W * sizeof(float)), may_alias, aligned(4)));

template <int Q>
struct Lanes {
    static constexpr int quads = Q;
    Quad h[Q];
};
template <int Q>
struct LaneMask {
    static constexpr int quads = Q;
    QuadMask h[Q];
};

// The vector whose quad k is part(k).
template <typename R, typename Part>
inline R lanewise(Part part) {
    R r;
    for (int k = 0; k < R::quads; ++k) r.h[k] = part(k);
    return r;
}

template <int Q>
inline Lanes<Q> operator+(Lanes<Q> a, Lanes<Q> b) {
    return lanewise<Lanes<Q>>([&](int k) { return a.h[k] + b.h[k]; });
}
template <int Q>
inline Lanes<Q> operator-(Lanes<Q> a, Lanes<Q> b) {
    return lanewise<Lanes<Q>>([&](int k) { return a.h[k] - b.h[k]; });
}
template <int Q>
inline Lanes<Q> operator*(Lanes<Q> a, Lanes<Q> b) {
    return lanewise<Lanes<Q>>([&](int k) { return a.h[k] * b.h[k]; });
}
template <int Q>
inline Lanes<Q> operator/(Lanes<Q> a, Lanes<Q> b) {
    return lanewise<Lanes<Q>>([&](int k) { return a.h[k] / b.h[k]; });
}
template <int Q>
inline Lanes<Q> operator+(Lanes<Q> a, float b) {
    return lanewise<Lanes<Q>>([&](int k) { return a.h[k] + b; });
}
template <int Q>
inline LaneMask<Q> operator<(Lanes<Q> a, Lanes<Q> b) {
    return lanewise<LaneMask<Q>>([&](int k) { return a.h[k] < b.h[k]; });
}
template <int Q>
inline LaneMask<Q> operator<(Lanes<Q> a, float b) {
    return lanewise<LaneMask<Q>>([&](int k) { return a.h[k] < b; });
}
template <int Q>
inline LaneMask<Q> operator>(Lanes<Q> a, float b) {
    return lanewise<LaneMask<Q>>([&](int k) { return a.h[k] > b; });
}
template <int Q>
inline LaneMask<Q> operator|(LaneMask<Q> a, LaneMask<Q> b) {
    return lanewise<LaneMask<Q>>([&](int k) { return a.h[k] | b.h[k]; });
}
template <int Q>
inline LaneMask<Q> operator&(LaneMask<Q> a, LaneMask<Q> b) {
    return lanewise<LaneMask<Q>>([&](int k) { return a.h[k] & b.h[k]; });
}
template <int Q>
inline LaneMask<Q> operator~(LaneMask<Q> a) {
    return lanewise<LaneMask<Q>>([&](int k) { return ~a.h[k]; });
}
template <int Q>
inline LaneMask<Q> operator-(LaneMask<Q> a, LaneMask<Q> b) {
    return lanewise<LaneMask<Q>>([&](int k) { return a.h[k] - b.h[k]; });
}
template <int Q>
inline LaneMask<Q> operator==(LaneMask<Q> a, int b) {
    return lanewise<LaneMask<Q>>([&](int k) { return a.h[k] == b; });
}
// m ? a : b lane by lane.
template <int Q>
inline Lanes<Q> pick(LaneMask<Q> m, Lanes<Q> a, Lanes<Q> b) {
    return lanewise<Lanes<Q>>([&](int k) { return m.h[k] ? a.h[k] : b.h[k]; });
}
template <int Q>
inline LaneMask<Q> pick(LaneMask<Q> m, LaneMask<Q> a, LaneMask<Q> b) {
    return lanewise<LaneMask<Q>>([&](int k) { return m.h[k] ? a.h[k] : b.h[k]; });
}
// |v| by clearing the sign bit, as fabs does (also for -0 and NaN).
template <int Q>
inline Lanes<Q> lane_abs(Lanes<Q> v) {
    return lanewise<Lanes<Q>>([&](int k) {
        return reinterpret_cast<Quad>(reinterpret_cast<QuadMask>(v.h[k]) & 0x7fffffff);
    });
}

template <int Q>
inline Lanes<Q> load(const float* p) {
    Lanes<Q> r;
    for (int k = 0; k < Q; ++k) r.h[k] = *reinterpret_cast<const QuadU*>(p + k * W);
    return r;
}

template <int Q>
inline void store(float* p, Lanes<Q> v) {
    for (int k = 0; k < Q; ++k) *reinterpret_cast<QuadU*>(p + k * W) = v.h[k];
}

template <int Q>
inline bool any_lane(LaneMask<Q> m) {
    for (int k = 0; k < Q; ++k)
        for (int l = 0; l < W; ++l)
            if (m.h[k][l]) return true;
    return false;
}

template <int Q>
inline int lane_of(LaneMask<Q> m, int l) {
    return m.h[l / W][l % W];
}

template <int Q>
inline float lane_of(Lanes<Q> v, int l) {
    return v.h[l / W][l % W];
}

// The lambdas of the line solves are part of the inner loops: always inlined.
#define ZAN_INLINE __attribute__((always_inline))

// One tridiagonal line of len points in all lanes, by the Thomas algorithm (elimination from the
// first point, back substitution from the last): coefs(k, lo, di, up, rh) gives point k's
// coefficients, put(k, x, write) stores its solution in the lanes of `write`, those still
// iterating whose pivots all stayed at or above 1e-20 (a lane whose pivot failed keeps its line).
template <int Q, typename Coefs, typename Put>
ZAN_INLINE inline void solve_lane_line(int len, LaneMask<Q> active, Coefs coefs, Put put, float* cp,
                                       float* dp) {
    LaneMask<Q> failed{};
    for (int k = 1; k <= len; ++k) {
        Lanes<Q> lo, di, up, rh;
        coefs(k, lo, di, up, rh);
        const Lanes<Q> piv = k == 1 ? di : di - lo * load<Q>(cp + (k - 1) * L);
        failed = failed | (lane_abs(piv) < tiny_pivot);
        store(cp + k * L, up / piv);
        store(dp + k * L, k == 1 ? rh / piv : (rh - lo * load<Q>(dp + (k - 1) * L)) / piv);
    }
    const LaneMask<Q> write = active & ~failed;
    Lanes<Q> next = load<Q>(dp + len * L);
    put(len, next, write);
    for (int k = len - 1; k >= 1; --k) {
        next = load<Q>(dp + k * L) - load<Q>(cp + k * L) * next;
        put(k, next, write);
    }
}

// The slots of unknown n: a1..a5 at 0..4, the right-hand side at 5.
inline const float* slots(const float* sys, int n) {
    return sys + (n - 1) * 6 * L;
}

}  // namespace

bool strip_has_mirrored_end(const ColumnSystem& sys, int n_rows, int ndir) {
    const int n_unknowns = n_rows * ndir;
    auto mirrored = [&](int slot, int n) {
        const int m = sys.sys_index(slot, n);
        return !(sys.sys_coef(slot, n) == 0.0f || m < 1 || m > n_unknowns);
    };
    for (int q = 1; q <= ndir; ++q)
        if (mirrored(2, q) || mirrored(3, (n_rows - 1) * ndir + q)) return true;
    return false;
}

void put_system_in_lane(ColumnSystem& sys, int lane, int n_rows, int ndir,
                        const Array2<float>& sigma, int s, int first) {
    float* out = sys.lane_sys.data();
    float* sig = sys.lane_sigma.data();
    const int n_unknowns = n_rows * ndir;
    for (int n = 1; n <= n_unknowns; ++n) {
        float* o = out + (n - 1) * 6 * L + lane;
        for (int k = 1; k <= 5; ++k) o[(k - 1) * L] = sys.sys_coef(k, n);
        o[5 * L] = sys.sys_rhs(n);
    }
    for (int i = 1; i <= n_rows; ++i)
        for (int q = 1; q <= ndir; ++q)
            sig[((i - 1) * ndir + q - 1) * L + lane] = sigma(s + i - 1, first + q - 1);
}

void put_idle_system_in_lane(ColumnSystem& sys, int lane, int n_rows, int ndir) {
    float* out = sys.lane_sys.data();
    const int n_unknowns = n_rows * ndir;
    for (int n = 1; n <= n_unknowns; ++n) {
        float* o = out + (n - 1) * 6 * L + lane;
        o[0] = 1;
        for (int k = 1; k <= 5; ++k) o[k * L] = 0;
    }
}

namespace {

// The line relaxation of the lanes of the first Q quads (the lanes beyond them are not read).
template <int Q>
void relax_lanes(ColumnSystem& sys, const WaveSolverLimits& limits, int n_rows, int ndir,
                 SolverReport* reports) {
    using V = Lanes<Q>;
    using M = LaneMask<Q>;
    const int w = ndir + 2;  // grid row stride: bins 0..ndir+1 of the strip's rows 0..n_rows+1
    const float* a = sys.lane_sys.data();
    float* x = sys.lane_x.data();
    float* x_old = sys.lane_x_old.data();
    float* cp = sys.lane_c.data();
    float* dp = sys.lane_d.data();
    auto at = [w, x](int i, int q) { return x + (i * w + q) * L; };
    auto unknown = [ndir](int i, int q) { return (i - 1) * ndir + q; };
    const int grid_size = (n_rows + 2) * w * L;
    const float cap = limits.solver_value_cap;
    const float tol = limits.solver_tol;
    const int max_iter = limits.lr_max_iter;

    std::fill(x, x + grid_size, 0.0f);
    M active{};
    for (int i = 1; i <= n_rows; ++i) {
        for (int q = 1; q <= ndir; ++q) {
            const float* e = slots(a, unknown(i, q));
            const V a1 = load<Q>(e), rhs = load<Q>(e + 5 * L);
            const V v = pick(a1 > 1e-4f, rhs / a1, V{});
            store(at(i, q), v);
            active = active | (v > 1e-20f);
        }
    }
    if (max_iter <= 0) active = M{};  // no iteration allowed: the start values stay
    M iterations{};
    V residual{};
    while (any_lane(active)) {
        iterations = iterations - active;  // + 1 in the lanes still iterating
        std::memcpy(x_old, x, sizeof(float) * grid_size);
        // Rows: tridiagonal along the bins, the neighbouring rows at their newest values.
        for (int i = 1; i <= n_rows; ++i) {
            solve_lane_line(
                ndir, active,
                [&](int q, V& lo, V& di, V& up, V& rh) ZAN_INLINE {
                    const float* e = slots(a, unknown(i, q));
                    lo = load<Q>(e + 3 * L);
                    di = load<Q>(e);
                    up = load<Q>(e + 4 * L);
                    rh = load<Q>(e + 5 * L) - load<Q>(e + L) * load<Q>(at(i - 1, q)) -
                         load<Q>(e + 2 * L) * load<Q>(at(i + 1, q));
                },
                [&](int q, V v, M write)
                    ZAN_INLINE { store(at(i, q), pick(write, v, load<Q>(at(i, q)))); },
                cp, dp);
        }
        // Bins: tridiagonal along the rows; new values beyond the cap are dropped.
        for (int q = 1; q <= ndir; ++q) {
            solve_lane_line(
                n_rows, active,
                [&](int i, V& lo, V& di, V& up, V& rh) ZAN_INLINE {
                    const float* e = slots(a, unknown(i, q));
                    lo = load<Q>(e + L);
                    di = load<Q>(e);
                    up = load<Q>(e + 2 * L);
                    rh = load<Q>(e + 5 * L) - load<Q>(e + 3 * L) * load<Q>(at(i, q - 1)) -
                         load<Q>(e + 4 * L) * load<Q>(at(i, q + 1));
                },
                [&](int i, V v, M write) ZAN_INLINE {
                    const V kept = pick(lane_abs(v) > cap, V{}, v);
                    store(at(i, q), pick(write, kept, load<Q>(at(i, q))));
                },
                cp, dp);
        }
        // The largest relative change (as std::max takes it: a NaN change is passed over).
        V res{};
        for (int i = 1; i <= n_rows; ++i) {
            for (int q = 1; q <= ndir; ++q) {
                const V old = load<Q>(x_old + (at(i, q) - x));
                const V change = lane_abs((load<Q>(at(i, q)) - old) / (old + 1e-20f));
                res = pick(res < change, change, res);
            }
        }
        residual = pick(active, res, residual);
        active = active & ~((res < tol) | (iterations == max_iter));
    }
    for (int l = 0; l < Q * W; ++l) {
        SolverReport& r = reports[l];
        r.iterations = lane_of(iterations, l);
        r.residual = lane_of(residual, l);
        r.converged = r.iterations == 0 || r.residual < tol;
    }
}

}  // namespace

void solve_lanes_by_line_relaxation(ColumnSystem& sys, const WaveSolverLimits& limits, int n_rows,
                                    int ndir, int n_lanes, SolverReport* reports) {
    if (n_lanes <= W) {
        relax_lanes<1>(sys, limits, n_rows, ndir, reports);
        for (int l = W; l < L; ++l) reports[l] = SolverReport{0, 0.0f, true};
    } else {
        relax_lanes<L / W>(sys, limits, n_rows, ndir, reports);
    }
}

}  // namespace zan
