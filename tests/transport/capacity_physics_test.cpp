// Physical sense of the three capacity formulas: nothing moves below the threshold of motion,
// the capacity grows with the current above it (with and without waves), waves stir more
// sediment than the current alone; and a sweep of depth, current, orbital velocity and period
// down to zero (no depth, no water, the edges of the logarithms included) gives finite values,
// a capacity of at least 0 and a suspended share in 0..1.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "capacity_fixture.h"

namespace zan {
namespace {

using testing::capacity_model;
using testing::CellState;

const TransportCapacity kFormulas[] = {TransportCapacity::default_formula,
                                       TransportCapacity::van_rijn, TransportCapacity::watanabe};

std::string name_of(TransportCapacity f) {
    switch (f) {
        case TransportCapacity::default_formula:
            return "default";
        case TransportCapacity::van_rijn:
            return "van Rijn";
        case TransportCapacity::watanabe:
            return "Watanabe";
    }
    return "";
}

TEST(CapacityPhysics, NothingMovesBelowTheThresholdOfMotion) {
    const std::vector<CellState> cells = {{.h = 2.0f, .U = 0.0f}, {.h = 2.0f, .U = 0.003f}};
    for (const TransportCapacity f : kFormulas) {
        SCOPED_TRACE(name_of(f));
        auto m = capacity_model(cells, {0.2f, 1.0f}, false, f);
        compute_transport_capacity(*m);
        for (int k = 1; k <= 2; ++k) {
            for (int i = 1; i <= 2; ++i) EXPECT_EQ(m->sed.ctkpot(i, k), 0.0f) << i << " " << k;
        }
    }
}

TEST(CapacityPhysics, CapacityGrowsWithTheCurrentAndWithWaves) {
    std::vector<CellState> calm, wavy;
    for (int n = 0; n <= 16; ++n) {
        const float u = 0.4f + 0.1f * static_cast<float>(n);
        calm.push_back({.h = 2.0f, .U = u});
        wavy.push_back({.h = 2.0f, .U = u, .Uw = 0.4f, .T = 6.0f, .wave_dir = 30.0f});
    }
    for (const TransportCapacity f : kFormulas) {
        SCOPED_TRACE(name_of(f));
        auto a = capacity_model(calm, {0.2f, 0.5f}, false, f);
        auto b = capacity_model(wavy, {0.2f, 0.5f}, true, f);
        compute_transport_capacity(*a);
        compute_transport_capacity(*b);
        for (int k = 1; k <= 2; ++k) {
            for (int i = 1; i <= static_cast<int>(calm.size()); ++i) {
                SCOPED_TRACE("cell " + std::to_string(i) + " class " + std::to_string(k));
                EXPECT_GT(b->sed.ctkpot(i, k), a->sed.ctkpot(i, k));  // waves stir more
                if (i > 1) {
                    EXPECT_GT(a->sed.ctkpot(i, k), a->sed.ctkpot(i - 1, k));
                    EXPECT_GT(b->sed.ctkpot(i, k), b->sed.ctkpot(i - 1, k));
                }
            }
        }
    }
}

TEST(CapacityPhysics, SweepDownToZeroGivesFiniteBoundedValues) {
    // Depths: none, negative, a film, 4 h = kr and 12 h = ks of the finest class (its grain
    // roughness 2.5 d), about e zc of a creeping current, shallow and deep water.
    const float d1 = 0.0002f, ks = 2.5f * d1;
    const float depths[] = {
        -0.5f,      0.0f,
        1.0e-6f,    ks / 4.0f,
        ks / 12.0f, std::exp(1.0f) * (7.5f * (1000.0f * d1 / 7.0f) / 7.0f + 2.0f * d1) / 30.0f,
        0.05f,      3.0f};
    const float currents[] = {0.0f, 0.0005f, 0.3f, 2.0f};
    const float orbitals[] = {0.0f, 0.05f, 1.5f};
    const float periods[] = {0.0f, 0.5f, 12.0f};
    std::vector<CellState> cells;
    for (const float h : depths)
        for (const float u : currents)
            for (const float uw : orbitals)
                for (const float t : periods)
                    cells.push_back({.h = h,
                                     .U = u,
                                     .current_dir = 20.0f,
                                     .Uw = uw,
                                     .T = t,
                                     .wave_dir = 200.0f,
                                     .diss = uw > 1.0f ? -1.0e-3f : 0.0f,
                                     .wet = h > 0.02f ? 1 : 0});
    for (const TransportCapacity f : kFormulas) {
        for (const bool waves : {false, true}) {
            SCOPED_TRACE(name_of(f) + (waves ? " with waves" : " without waves"));
            auto m = capacity_model(cells, {0.2f, 0.5f, 2.0f}, waves, f);
            compute_transport_capacity(*m);
            for (int k = 1; k <= 3; ++k) {
                for (int i = 1; i <= m->grid.NCELLS; ++i) {
                    const float c = m->sed.ctkpot(i, k), r = m->sed.rsk(i, k);
                    const CellState& s = cells[static_cast<size_t>(i - 1)];
                    ASSERT_TRUE(std::isfinite(c) && c >= 0.0f && std::isfinite(r) && r >= 0.0f &&
                                r <= 1.0f)
                        << "class " << k << " h " << s.h << " U " << s.U << " Uw " << s.Uw << " T "
                        << s.T << ": ctkpot " << c << " rsk " << r;
                }
            }
        }
    }
}

}  // namespace
}  // namespace zan
