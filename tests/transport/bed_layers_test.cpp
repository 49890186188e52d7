// Several size classes on hand-filled states: hiding factors against hand values, the
// mixing-layer bed change of one class against the single-layer form, and the bed composition
// update keeping each class's volume and the fractions of each layer in 0..1 summing to 1; the
// end-of-step composition holding what each class exchanged, also through an emptied layer 2,
// and over thousands of steps of a thick mixing layer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "coupling/wave_fields.h"
#include "flow/boundary_lists.h"
#include "flow/time_loop.h"
#include "run/card_file.h"
#include "run/cell_connectivity.h"
#include "support/case_names.h"
#include "support/cell_grid_builders.h"
#include "transport/sediment_step.h"
#include "transport/transport_services.h"
#include "transport/transport_settings.h"

namespace zan {
namespace {

// A still basin of nx x 1 cells 2 m deep, every ghost a land face, with the classes of diam (m).
std::unique_ptr<Model> classes_model(int nx, const std::vector<float>& diam) {
    auto m = std::make_unique<Model>();
    set_card_defaults(*m);
    set_sediment_defaults(*m);
    testing::build_uniform_grid(*m, nx, 1, 10.0f, 10.0f);
    build_boundary_lists(*m);
    build_cell_connectivity(*m);
    RunSettings& s = m->settings;
    s.calc_sediment = true;
    s.nsed = static_cast<int>(diam.size());
    s.single_size = s.nsed == 1;
    s.sed_diam.resize(s.nsed, 0.0f);
    for (int k = 1; k <= s.nsed; ++k) s.sed_diam(k) = diam[static_cast<size_t>(k - 1)];
    init_sediment(*m);
    for (int i = 1; i <= m->grid.NCELLSD; ++i) {
        m->flow.h(i) = 2.0f;
        m->flow.wetflag(i) = i <= m->grid.NCELLS ? 1 : 0;
    }
    m->clock.dtime = 60.0f;
    return m;
}

TEST(BedLayers, HidingFactorsOfTwoAndThreeClassesAgainstHandValues) {
    struct Case {
        std::vector<float> diam;  // m
        std::vector<float> frac;  // top layer
        int k;
        double ratio;  // sum p_j d_j / (d_k + d_j) over sum p_j d_k / (d_k + d_j), by hand
    };
    const Case cases[] = {
        {{0.0001f, 0.0003f}, {0.5f, 0.5f}, 1, 0.625 / 0.375},
        {{0.0001f, 0.0003f}, {0.5f, 0.5f}, 2, 0.375 / 0.625},
        {{0.0001f, 0.0003f, 0.001f}, {0.2f, 0.3f, 0.5f}, 2, 38.0 / 27.0},
        {{0.0001f, 0.0003f, 0.001f}, {0.0f, 0.0f, 0.0f}, 2, 1.0},  // an empty top layer
    };
    for (const Case& c : cases) {
        auto m = classes_model(2, c.diam);
        for (int k = 1; k <= m->settings.nsed; ++k)
            for (int i = 1; i <= 2; ++i) m->sed.pbk(i, k, 1) = c.frac[static_cast<size_t>(k - 1)];
        compute_hiding_factors(*m);
        EXPECT_NEAR(m->sed.hidfac(1, c.k), std::pow(c.ratio, 0.7), 1e-5) << c.k;
    }
}

TEST(BedLayers, FineGrainsOfAMixtureAreShelteredAndCoarseGrainsExposed) {
    // 0.1 and 1.0 mm at 50/50: the critical stress of the fine class rises above its value
    // alone, that of the coarse class falls below it; a bed of one class alone hides nothing.
    auto m = classes_model(2, {0.0001f, 0.001f});
    compute_hiding_factors(*m);
    EXPECT_GT(m->sed.hidfac(1, 1), 1.0f);
    EXPECT_LT(m->sed.hidfac(1, 2), 1.0f);
    // By hand: (0.25 + 0.5 / 1.1) / (0.25 + 0.05 / 1.1) = 2.385, to the power +-0.7.
    EXPECT_NEAR(m->sed.hidfac(1, 1), 1.837, 0.002);
    EXPECT_NEAR(m->sed.hidfac(1, 2), 0.544, 0.001);
    auto alone = classes_model(2, {0.0001f, 0.001f});
    for (int i = 1; i <= 2; ++i) {
        alone->sed.pbk(i, 1, 1) = 1.0f;
        alone->sed.pbk(i, 2, 1) = 0.0f;
    }
    compute_hiding_factors(*alone);
    EXPECT_FLOAT_EQ(alone->sed.hidfac(1, 1), 1.0f);
}

TEST(BedLayers, SetUpGivesAMixingLayerAndALayerBelowItOfTheRestOfTheTenLayers) {
    auto m = classes_model(2, {0.0001f, 0.0003f, 0.001f});
    const float d50 = m->sed.d50(1);
    const float d = std::max(0.5f * 1000.0f * d50 / 7.0f, 0.01f);
    EXPECT_FLOAT_EQ(m->sed.dlay(1, 1), d);
    EXPECT_FLOAT_EQ(m->sed.dlay(1, 2), 9.0f * d);
    EXPECT_EQ(m->sed.dlay1(1, 2), m->sed.dlay(1, 2));
}

// One class carried through the mixing-layer form gives the single-layer bed change, with and
// without waves, eroding and depositing.
TEST(BedLayers, OneClassThroughTheMixingLayerFormGivesTheSingleLayerChange) {
    for (const bool waves : {false, true}) {
        for (const float c : {0.02f, 0.6f}) {
            SCOPED_TRACE(::testing::Message() << "waves " << waves << " C " << c);
            auto m = classes_model(3, {0.0002f});
            SedimentState& sed = m->sed;
            const int n = m->grid.NCELLSD;
            sed.dlay.resize(n, 2, 0.0f);
            for (int i = 1; i <= n; ++i) {
                sed.dlay(i, 1) = 0.01f;
                sed.dlay(i, 2) = 0.09f;
            }
            sed.dlay1 = sed.dlay;
            if (waves) {
                m->run.waves_on = true;
                create_wave_fields_on_cells(m->wave_cells, n);
                m->wave_cells.waveob.fill(0.4f);
                m->wave_cells.wavet.fill(6.0f);
            }
            m->settings.use_bedslope = false;
            for (int i = 1; i <= 3; ++i) {
                sed.Ctk(i, 1) = c;
                sed.ctkpot(i, 1) = 0.3f;
                sed.Ctkstar(i, 1) = 0.3f;
                sed.aws(i) = 0.002f * static_cast<float>(i);
            }
            compute_bed_change(*m, 1);
            std::vector<float> single;
            for (int i = 1; i <= 3; ++i) single.push_back(sed.dzb(i));
            compute_mixing_layer_bed_change(*m);
            for (int i = 1; i <= 3; ++i) {
                EXPECT_NE(single[static_cast<size_t>(i - 1)], 0.0f);
                EXPECT_NEAR(sed.dzb(i), single[static_cast<size_t>(i - 1)],
                            1e-5f * std::fabs(single[static_cast<size_t>(i - 1)]))
                    << i;
                EXPECT_FLOAT_EQ(sed.dzbk(i, 1), sed.dzb(i));
            }
        }
    }
}

// Three classes, each cell its own exchange: the class changes sum to the bed change, the
// fractions stay in 0..1 and sum to 1, no layer is thinner than 0; clear water winnows the fine
// class, a fine load fines the surface.
TEST(BedLayers, MixingLayerChangeKeepsEachClassAndTheFractionsSound) {
    auto m = classes_model(4, {0.0001f, 0.0003f, 0.001f});
    SedimentState& sed = m->sed;
    m->settings.use_bedslope = false;
    const float conc[4][3] = {
        {0.0f, 0.0f, 0.0f}, {2.0f, 0.5f, 0.1f}, {0.05f, 0.8f, 0.0f}, {20.0f, 0.0f, 0.0f}};
    for (int i = 1; i <= 4; ++i) {
        sed.aws(i) = 0.004f;
        for (int k = 1; k <= 3; ++k) {
            sed.Ctk(i, k) = conc[i - 1][k - 1];
            sed.ctkpot(i, k) = 0.9f / static_cast<float>(k);
            sed.Ctkstar(i, k) = sed.ctkpot(i, k) * sed.pbk(i, k, 1);
        }
    }
    for (int iter = 2; iter <= 6; ++iter) {
        compute_bed_change(*m, iter);
        update_bed_composition(*m);
    }
    for (int i = 1; i <= 4; ++i) {
        SCOPED_TRACE(i);
        float sum_dzbk = 0.0f;
        for (int k = 1; k <= 3; ++k) sum_dzbk += sed.dzbk(i, k);
        EXPECT_NEAR(sum_dzbk, sed.dzb(i), 1e-6f);
        EXPECT_GE(sed.dlay(i, 2), 0.0f);
        for (int l = 1; l <= 2; ++l) {
            float sum = 0.0f;
            for (int k = 1; k <= 3; ++k) {
                EXPECT_GE(sed.pbk(i, k, l), 0.0f);
                EXPECT_LE(sed.pbk(i, k, l), 1.0f);
                sum += sed.pbk(i, k, l);
            }
            EXPECT_NEAR(sum, 1.0f, 1e-5f) << "layer " << l;
        }
    }
    // Clear water over a mixed bed erodes; the fine class leaves first.
    EXPECT_LT(sed.dzbk(1, 1), sed.dzbk(1, 3));
    EXPECT_LT(sed.pbk(1, 1, 1), sed.pbk1(1, 1, 1));
    // A fine load deposits and fines the surface.
    EXPECT_GT(sed.dzb(4), 0.0f);
    EXPECT_GT(sed.pbk(4, 1, 1), sed.pbk1(4, 1, 1));
    EXPECT_LT(sed.d50(4), sed.d50(1));
}

TEST(BedLayers, SettledCompositionHoldsWhatEachClassExchanged) {
    // Clear water over a mixed bed whose layer 2 is nearly gone: the step ends with each class's
    // bed change from the exchange its solve used, and the layers and the mixture below them hold
    // exactly that change of the class (the mixing layer takes what layer 2 lacks from below).
    auto m = classes_model(2, {0.0001f, 0.0003f, 0.001f});
    SedimentState& sed = m->sed;
    m->settings.use_bedslope = false;
    const float layer2[3] = {0.6f, 0.3f, 0.1f};  // unlike the initial mixture of thirds below
    for (int i = 1; i <= 2; ++i) {
        sed.aws(i) = 0.004f;
        sed.dlay1(i, 2) = i == 1 ? 1.0e-5f : 0.02f;
        for (int k = 1; k <= 3; ++k) {
            sed.pbk1(i, k, 2) = layer2[k - 1];
            sed.pbk(i, k, 2) = layer2[k - 1];
            sed.Ctk(i, k) = 0.0f;
            sed.ctkpot(i, k) = 0.9f / static_cast<float>(k);
            sed.Ctkstar(i, k) = sed.ctkpot(i, k) * sed.pbk(i, k, 1);
        }
    }
    settle_class_bed_changes(*m);
    const RunSettings& s = m->settings;
    const double factor =
        static_cast<double>(m->clock.dtime) / (1.0 - s.sediment_porosity) / s.sediment_density;
    for (int i = 1; i <= 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_LT(sed.dzb(i), 0.0f);
        if (i == 1) {
            EXPECT_LT(sed.dzb(i), -sed.dlay1(i, 2));  // the erosion reaches through layer 2
        }
        for (int k = 1; k <= 3; ++k) {
            SCOPED_TRACE(k);
            const double exchange = factor * -sed.Ctkstar(i, k) * sed.aws(i);
            EXPECT_NEAR(sed.dzbk(i, k), exchange, 1e-6 * std::fabs(exchange));
            const double below = sed.pbk(i, k, m->sed_settings.nlay);
            const double before = sed.pbk1(i, k, 1) * sed.dlay1(i, 1) +
                                  static_cast<double>(sed.pbk1(i, k, 2)) * sed.dlay1(i, 2);
            const double after = sed.pbk(i, k, 1) * static_cast<double>(sed.dlay(i, 1)) +
                                 sed.pbk(i, k, 2) * static_cast<double>(sed.dlay(i, 2)) +
                                 below * (static_cast<double>(sed.dzb(i)) - sed.dlay(i, 1) -
                                          sed.dlay(i, 2) + sed.dlay1(i, 1) + sed.dlay1(i, 2));
            EXPECT_NEAR(after - before, sed.dzbk(i, k), 1e-3 * std::fabs(exchange));
        }
    }
}

TEST(BedLayers, EachClassFollowsItsOwnBedChangesOverManyStepsOfAThickMixingLayer) {
    // Waves that grow and fall over two tides stir a mixing layer of 2 to 18 cm; fine sand
    // comes and goes by some micrometres a step, coarse sand by a hundredth of one. Over
    // 3000 steps, through the time levels of the flow loop, each class's bed in every cell (the
    // two upper layers and the initial mixture down to a fixed level) moves by the sum of its
    // bed changes within 1e-4 of their sum without sign, the coarse class as well as the fine.
    auto m = classes_model(6, {0.0001f, 0.0003f, 0.001f});
    SedimentState& sed = m->sed;
    m->run.waves_on = true;
    const int n = m->grid.NCELLSD;
    m->wave_cells.waveob.resize(n, 0.0f);
    m->wave_cells.wavet.resize(n, 8.0f);
    const int steps = 3000;
    const float amplitude[3] = {3.0e-6f, 3.0e-7f, 1.0e-8f};  // m a step
    const int cls = 3, cells = 6;
    std::vector<double> start(cls * cells), sum(cls * cells, 0.0), gross(cls * cells, 0.0);
    auto inventory = [&](int i, int k) {
        const double d1 = sed.dlay(i, 1), d2 = sed.dlay(i, 2);
        return static_cast<double>(sed.pbk(i, k, 1)) * d1 +
               static_cast<double>(sed.pbk(i, k, 2)) * d2 +
               static_cast<double>(sed.pbk(i, k, m->sed_settings.nlay)) *
                   (sed.bed_change(i) - d1 - d2);
    };
    for (int i = 1; i <= cells; ++i)
        for (int k = 1; k <= cls; ++k) start[(i - 1) * cls + k - 1] = inventory(i, k);
    for (int step = 1; step <= steps; ++step) {
        const double phase = 2.0 * 3.14159265358979 * step / (steps / 2.0);
        for (int i = 1; i <= cells; ++i) {
            m->wave_cells.waveob(i) =
                static_cast<float>(0.05 + 0.55 * (0.5 - 0.5 * std::cos(phase)));
            sed.dzb(i) = 0.0f;
            for (int k = 1; k <= cls; ++k) {
                const float change =
                    amplitude[k - 1] * static_cast<float>(std::sin(phase * (k + 0.3 * i) + i));
                sed.dzbk(i, k) = change;
                sed.dzb(i) += change;
                sum[(i - 1) * cls + k - 1] += change;
                gross[(i - 1) * cls + k - 1] += std::fabs(change);
            }
        }
        settle_bed_composition(*m);
        set_bed_from_its_change(*m);
        top_up_bed_layers(*m);
        keep_class_rests(*m, true);
        copy_new_to_old_level(*m);
    }
    for (int i = 1; i <= cells; ++i) {
        for (int k = 1; k <= cls; ++k) {
            SCOPED_TRACE(::testing::Message() << "cell " << i << " class " << k);
            const size_t c = static_cast<size_t>((i - 1) * cls + k - 1);
            const double drift = inventory(i, k) - start[c] - sum[c];
            EXPECT_LT(std::fabs(drift), 1e-4 * gross[c])
                << "drift " << drift << " m of " << gross[c] << " m exchanged";
        }
    }
    // The fractions of each layer still make a whole, to a few roundings of the thinner layer.
    for (int i = 1; i <= cells; ++i) {
        SCOPED_TRACE(i);
        for (int l = 1; l <= 2; ++l) {
            double total = 0.0;
            for (int k = 1; k <= cls; ++k) total += sed.pbk(i, k, l);
            EXPECT_NEAR(total, 1.0, 2e-6) << "layer " << l;
        }
    }
}

}  // namespace
}  // namespace zan

namespace zan {
namespace {

struct ExhaustedClassCase {
    const char* what;
    float change[3];  // bed change of each class in the step, in mixing-layer thicknesses
};

void PrintTo(const ExhaustedClassCase& c, std::ostream* os) {
    *os << c.what;
}

class ExhaustedClass : public ::testing::TestWithParam<ExhaustedClassCase> {};

TEST_P(ExhaustedClass, LayersKeepEveryClassAndNoFractionGoesBelowZero) {
    // A mixing layer of 10 % fine, 30 % medium and 60 % coarse sand over a layer 2 of 20, 30 and
    // 50 %, and thirds below: the step takes more of the fine sand than the mixing layer and
    // what its base uncovers hold, or the coarse sand laid down buries the old mixing layer
    // while the fine sand is winnowed from it.
    const ExhaustedClassCase& c = GetParam();
    auto m = classes_model(1, {0.0001f, 0.0003f, 0.001f});
    SedimentState& sed = m->sed;
    const float d = mixing_layer_thickness(*m, 1);
    const float top[3] = {0.1f, 0.3f, 0.6f}, second[3] = {0.2f, 0.3f, 0.5f};
    sed.dlay1(1, 1) = d;
    sed.dlay1(1, 2) = 0.05f;
    sed.dzb(1) = 0.0f;
    for (int k = 1; k <= 3; ++k) {
        sed.pbk1(1, k, 1) = top[k - 1];
        sed.pbk1(1, k, 2) = second[k - 1];
        sed.pbk(1, k, 1) = top[k - 1];
        sed.pbk(1, k, 2) = second[k - 1];
        sed.dzbk(1, k) = c.change[k - 1] * d;
        sed.dzb(1) += sed.dzbk(1, k);
    }
    settle_bed_composition(*m);
    double sum1 = 0, sum2 = 0;
    for (int k = 1; k <= 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_GE(sed.pbk(1, k, 1), 0.0f);
        EXPECT_GE(sed.pbk(1, k, 2), 0.0f);
        sum1 += sed.pbk(1, k, 1);
        sum2 += sed.pbk(1, k, 2);
        const double below = sed.pbk(1, k, m->sed_settings.nlay);
        const double before = static_cast<double>(sed.pbk1(1, k, 1)) * sed.dlay1(1, 1) +
                              static_cast<double>(sed.pbk1(1, k, 2)) * sed.dlay1(1, 2);
        const double after = static_cast<double>(sed.pbk(1, k, 1)) * sed.dlay(1, 1) +
                             static_cast<double>(sed.pbk(1, k, 2)) * sed.dlay(1, 2) +
                             below * (static_cast<double>(sed.dzb(1)) - sed.dlay(1, 1) -
                                      sed.dlay(1, 2) + sed.dlay1(1, 1) + sed.dlay1(1, 2));
        EXPECT_NEAR(after - before, sed.dzbk(1, k), 1e-5 * d) << "d " << d;
    }
    EXPECT_NEAR(sum1, 1.0, 1e-6);
    EXPECT_NEAR(sum2, 1.0, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(
    BedLayers, ExhaustedClass,
    ::testing::Values(
        ExhaustedClassCase{"fine sand taken five times its share of the mixing layer",
                           {-0.5f, 0.0f, 0.0f}},
        ExhaustedClassCase{"fine sand taken beyond all of layer 2 holds", {-1.5f, 0.0f, 0.0f}},
        ExhaustedClassCase{"coarse sand laid down three layers thick over winnowed fine sand",
                           {-0.05f, 0.0f, 3.0f}}),
    testing::NameFromWords());

}  // namespace
}  // namespace zan

namespace zan {
namespace {

// An uptake limit taken at an earlier iterate, where the water was clear, while the water the
// step ends with holds three times its capacity: the final solve must give that cell its exchange
// (deposition), not the limit, which would erode its bed down to the limit for the step. A
// second cell in clear water still takes its limit, and every cell's water gains what its bed
// gives, class by class. Still water, no diffusion: each cell is its own balance.
struct EarlierLimitCase {
    const char* what;
    std::vector<float> diam;
};

void PrintTo(const EarlierLimitCase& c, std::ostream* os) {
    *os << c.what;
}

class EarlierLimit : public ::testing::TestWithParam<EarlierLimitCase> {};

TEST_P(EarlierLimit, IsReleasedWhereTheFinalWaterDeposits) {
    auto m = classes_model(2, GetParam().diam);
    SedimentState& sed = m->sed;
    FlowState& f = m->flow;
    const RunSettings& s = m->settings;
    m->settings.use_bedslope = false;
    HardBottom& hb = m->hard_bottom;
    hb.nhard = 2;
    hb.hardcell.resize(2);
    hb.zbhard_list.resize(2);
    for (int i = 1; i <= m->grid.NCELLSD; ++i) {
        f.h_old(i) = f.h(i);
        f.vis(i) = 0.0f;
    }
    f.visface.fill(0.0f);
    m->sys.nsweep[4] = 5;
    m->sys.nsolv = MatrixSolver::gauss_seidel;
    const float above = 0.001f;  // 1 mm of bed over the hard bottom
    for (int i = 1; i <= 2; ++i) {
        hb.hardcell(i) = i;
        sed.zb1(i) = 0.0f;
        m->grid.zb(i) = 0.0f;
        hb.zbhard_list(i) = -above;
        hb.zbhard(i) = -above;
        sed.aws(i) = 0.01f;
        for (int k = 1; k <= s.nsed; ++k) {
            sed.ctkpot(i, k) = 50.0f;
            sed.Ctkstar(i, k) = sed.ctkpot(i, k) * sed.pbk(i, k, 1);
            sed.Ctk(i, k) = 0.0f;  // the earlier iterate: clear water
        }
    }
    for (int k = 1; k <= s.nsed; ++k) set_uptake_caps(*m, k);
    for (int k = 1; k <= s.nsed; ++k) {
        ASSERT_EQ(sed.uptake_capped(1, k), 1);
        ASSERT_EQ(sed.uptake_capped(2, k), 1);
        // Cell 1's water now holds three times the capacity, cell 2's stays clear.
        sed.Ctk1(1, k) = 3.0f * sed.Ctkstar(1, k);
        sed.Ctk(1, k) = sed.Ctk1(1, k);
        sed.Ctk1(2, k) = 0.0f;
    }
    ASSERT_TRUE(settle_class_solves(*m));
    if (s.single_size) {
        compute_bed_change(*m, m->sed_settings.maxitsed);
    } else {
        settle_class_bed_changes(*m);
    }
    const double bed = (1.0 - s.sediment_porosity) * s.sediment_density;
    EXPECT_GT(sed.dzb(1), 0.0f);  // deposits
    EXPECT_NEAR(sed.dzb(2), -above, 1e-6);
    for (int i = 1; i <= 2; ++i) {
        for (int k = 1; k <= s.nsed; ++k) {
            SCOPED_TRACE(::testing::Message() << "cell " << i << " class " << k);
            EXPECT_EQ(sed.uptake_capped(i, k), i == 1 ? 0 : 1);
            if (i == 1) {
                EXPECT_LT(sed.Ctk(i, k), sed.Ctk1(i, k));
            }
            // The storage term carries h C / beta_t, and maf dtime of exchange moves the bed.
            const double water = 2.0 * (static_cast<double>(sed.Ctk(i, k)) - sed.Ctk1(i, k)) /
                                 m->sed_settings.beta_t * s.morph_accel_factor;
            const double given = -bed * sed.dzbk(i, k);
            EXPECT_NEAR(water, given, 1e-5 * std::fabs(given) + 1e-6);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BedLayers, EarlierLimit,
                         ::testing::Values(EarlierLimitCase{"one class", {0.0002f}},
                                           EarlierLimitCase{"three classes",
                                                            {0.0001f, 0.0003f, 0.001f}}),
                         testing::NameFromWords());

}  // namespace
}  // namespace zan

namespace zan {
namespace {

TEST(BedLayers, SettledChangesAtAReachedHardBottomAreWhatTheWaterTook) {
    // Clear water over 0.3 to 0.7 mm of mixed sand above a hard bottom: every class's uptake takes
    // its limit, its share of the sand above the hard bottom. The settled bed change of each
    // class is exactly what its water took, and the bed stops at the hard bottom; the sum of the
    // rounded class contents goes below it in some cells, which the composition carries as each
    // class's rest instead of shrinking the classes.
    constexpr int kCells = 40;
    auto m = classes_model(kCells, {0.0001f, 0.0003f, 0.001f});
    SedimentState& sed = m->sed;
    const RunSettings& s = m->settings;
    m->settings.use_bedslope = false;
    HardBottom& hb = m->hard_bottom;
    hb.nhard = kCells;
    hb.hardcell.resize(kCells);
    hb.zbhard_list.resize(kCells);
    const float bed = (1.0f - s.sediment_porosity) * s.sediment_density;
    for (int i = 1; i <= kCells; ++i) {
        const float a = std::fmod(0.618034f * static_cast<float>(i), 1.0f);
        const float b = std::fmod(0.414214f * static_cast<float>(i), 1.0f);
        const float p[3] = {0.1f + 0.5f * a, 0.1f + 0.2f * b, 0.0f};
        // The fractions of a layer are each class's own balance, not rescaled: their sum is 1
        // only to a few ulps, here above it in every other cell.
        const float whole = i % 2 == 0 ? 1.0000002f : 1.0f;
        const float mix[3] = {p[0], p[1], whole - p[0] - p[1]};
        const float above = 0.0003f + 1.0e-5f * static_cast<float>(i);
        hb.hardcell(i) = i;
        sed.zb1(i) = 0.1f * a;
        m->grid.zb(i) = sed.zb1(i);
        hb.zbhard_list(i) = sed.zb1(i) - above;
        hb.zbhard(i) = hb.zbhard_list(i);
        sed.aws(i) = 0.01f;
        for (int k = 1; k <= 3; ++k) {
            sed.pbk1(i, k, 1) = mix[k - 1];
            sed.pbk(i, k, 1) = mix[k - 1];
            sed.ctkpot(i, k) = 50.0f;
            sed.Ctkstar(i, k) = sed.ctkpot(i, k) * mix[k - 1];
            sed.Ctk(i, k) = 0.0f;
        }
    }
    for (int k = 1; k <= 3; ++k) set_uptake_caps(*m, k);
    int below_hard_bottom = 0;  // cells whose class contents sum below the hard bottom
    for (int i = 1; i <= kCells; ++i) {
        float sum = 0.0f;
        for (int k = 1; k <= 3; ++k) {
            ASSERT_EQ(sed.uptake_capped(i, k), 1);
            sum += -sed.uptake_cap(i, k) / bed;
        }
        below_hard_bottom += sum < hb.zbhard_list(i) - sed.zb1(i);
    }
    ASSERT_GT(below_hard_bottom, 0);
    settle_class_bed_changes(*m);
    for (int i = 1; i <= kCells; ++i) {
        SCOPED_TRACE(i);
        EXPECT_GE(m->grid.zb(i), hb.zbhard_list(i));
        float sum = 0.0f;
        for (int k = 1; k <= 3; ++k) {
            EXPECT_EQ(sed.dzbk(i, k), -sed.uptake_cap(i, k) / bed);
            sum += -sed.uptake_cap(i, k) / bed;
        }
        EXPECT_EQ(sed.dzb(i), std::max(sum, hb.zbhard_list(i) - sed.zb1(i)));
    }
}

}  // namespace
}  // namespace zan

namespace zan {
namespace {

// What a step may take of each class from a cell's bed: its share of the bed down to the base of
// the mixing layer of thickness Lm below the bed where the last iterate put it, that is Lm - dzb
// below the bed of the start of the step, and no higher than the base d0 of the start of the
// step. The layers hold distinct mixtures (layer 1 0.3 / 0.7, layer 2 0.6 / 0.4), so the content
// tells how much of layer 2 the base reaches into.
struct ReachCase {
    const char* what;
    float d0_share;  // d0 as a share of Lm
    float dzb;       // m, the last iterate's bed change
};

void PrintTo(const ReachCase& c, std::ostream* os) {
    *os << c.what;
}

class MixingLayerReach : public ::testing::TestWithParam<ReachCase> {};

TEST_P(MixingLayerReach, FollowsTheBedAsTheLastIterateMovedIt) {
    const ReachCase& tc = GetParam();
    auto m = classes_model(1, {0.0002f, 0.001f});
    SedimentState& sed = m->sed;
    const float lm = mixing_layer_thickness(*m, 1);
    const float d0 = tc.d0_share * lm;
    sed.dlay1(1, 1) = d0;
    sed.dlay1(1, 2) = 0.5f;
    const float layer1[2] = {0.3f, 0.7f}, layer2[2] = {0.6f, 0.4f};
    for (int k = 1; k <= 2; ++k) {
        sed.pbk1(1, k, 1) = layer1[k - 1];
        sed.pbk1(1, k, 2) = layer2[k - 1];
        sed.Ctk(1, k) = 0.0f;
        sed.Ctkstar(1, k) = 1.0f;
    }
    sed.aws(1) = 0.01f;
    sed.dzb_prev(1) = tc.dzb;
    const float base = std::max(lm - tc.dzb, d0);  // below the bed of the start of the step
    const double bed = (1.0 - m->settings.sediment_porosity) * m->settings.sediment_density;
    for (int k = 1; k <= 2; ++k) {
        set_uptake_caps(*m, k);
        const double held = layer1[k - 1] * d0 + layer2[k - 1] * (base - d0);
        EXPECT_NEAR(sed.uptake_cap(1, k), bed * held, 1e-5 * bed * held) << "class " << k;
    }
}

INSTANTIATE_TEST_SUITE_P(
    BedLayers, MixingLayerReach,
    ::testing::Values(ReachCase{"eroded 2 cm", 1.0f, -0.02f}, ReachCase{"unchanged", 1.0f, 0.0f},
                      ReachCase{"raised 2 cm", 1.0f, 0.02f},
                      ReachCase{"eroded 1 cm under a thinner start layer", 0.5f, -0.01f},
                      ReachCase{"raised 1 cm under a thinner start layer", 0.5f, 0.01f}),
    testing::NameFromWords());

// A dry cell keeps the sediment of the water it holds and passes none: what it keeps never
// reaches the water beside it, whatever the convection scheme. A row of 6 cells, the first dry,
// the water running east through the others over a concentration that grows eastward: two
// classes solved with the dry cell keeping nothing and keeping 50 kg/m3 give the same water.
class DryCellKeep : public ::testing::TestWithParam<AdvectionScheme> {};

TEST_P(DryCellKeep, NeverReachesTheWaterBesideIt) {
    std::vector<float> solved[2];
    for (const int keeps : {0, 1}) {
        auto m = classes_model(6, {0.0002f, 0.0005f});
        SedimentState& sed = m->sed;
        FlowState& f = m->flow;
        m->settings.use_bedslope = false;
        m->sys.ndsch = GetParam();
        m->sys.nsolv = MatrixSolver::gauss_seidel;
        m->sys.nsweep[4] = 20;
        f.visface.fill(0.0f);
        f.flux.fill(0.0f);
        f.wetflag(1) = 0;
        f.h(1) = 0.02f;
        for (int i = 1; i <= m->grid.NCELLSD; ++i) f.h_old(i) = f.h(i);
        for (int i = 2; i <= 5; ++i) {
            f.flux(i, 2) = 1.0f;  // m3/s towards the east
            f.flux(i + 1, 4) = 1.0f;
        }
        for (int i = 1; i <= 6; ++i) {
            sed.aws(i) = i == 1 ? 0.0f : 0.001f;
            for (int k = 1; k <= 2; ++k) {
                sed.Ctk1(i, k) = i == 1 ? 50.0f * static_cast<float>(keeps)
                                        : 0.5f * static_cast<float>(i) * static_cast<float>(k);
                sed.Ctk(i, k) = sed.Ctk1(i, k);
                sed.ctkpot(i, k) = 2.0f;
                sed.Ctkstar(i, k) = sed.ctkpot(i, k) * sed.pbk(i, k, 1);
                sed.uptake_cap(i, k) = -1.0f;
                sed.uptake_capped(i, k) = 0;
            }
        }
        ASSERT_TRUE(settle_class_solves(*m));
        for (int i = 2; i <= 6; ++i) {
            for (int k = 1; k <= 2; ++k) solved[keeps].push_back(sed.Ctk(i, k));
        }
        EXPECT_EQ(sed.Ctk(1, 1), 50.0f * static_cast<float>(keeps));
    }
    EXPECT_EQ(solved[0], solved[1]);
}

INSTANTIATE_TEST_SUITE_P(BedLayers, DryCellKeep,
                         ::testing::Values(AdvectionScheme::hybrid, AdvectionScheme::exponential,
                                           AdvectionScheme::hlpa),
                         [](const ::testing::TestParamInfo<AdvectionScheme>& info) {
                             switch (info.param) {
                                 case AdvectionScheme::hybrid:
                                     return std::string("Hybrid");
                                 case AdvectionScheme::exponential:
                                     return std::string("Exponential");
                                 case AdvectionScheme::hlpa:
                                     return std::string("Hlpa");
                             }
                             return std::string("Scheme");
                         });

}  // namespace
}  // namespace zan
