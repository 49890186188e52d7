// Sediment set-up: the per-class grain constants against hand values and a double-precision
// evaluation of their formulas, the start values of the sediment arrays, the bed layers and their
// fractions, the median diameter of a mixed bed, constant waves, and the stop without a grain
// size.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/console.h"
#include "flow/flow_startup.h"
#include "kit/xmdf.h"
#include "sediment_fixture.h"

namespace zan {
namespace {

using testing::GridFileSpec;
using testing::kSedimentCards;
using testing::make_uniform_grid;
using testing::read_text_file;
using testing::set_up_sediment;
using testing::TempDir;

// A 3 x 2 grid of 10 m cells, 2 m deep.
GridFileSpec small_grid() {
    return make_uniform_grid(3, 2, 10.0f, 10.0f, 2.0f, 0.02f);
}

// The grain constants of one class in double precision, with the formulas' own exponents.
struct GrainReference {
    // dstar, thetacr and taucr follow the formulas in grain_reference. soulsby and wu_wang are the
    // two fall-velocity forms that the tests compare with sed_wfall.
    double dstar, thetacr, taucr, soulsby, wu_wang;
};

GrainReference grain_reference(float d_float) {
    // Passing g and nu through float gives them single-precision rounding. A 1e-5 relative
    // tolerance then measures the formulas, not the constants.
    const double rhos = 2650.0, rho = 1025.0, g = static_cast<float>(9.81),
                 nu = static_cast<float>(1.0e-6), d = d_float;
    // 1625 / 1025 ≈ 1.58537, the sgm1 the first test expects.
    const double sgm1 = (rhos - rho) / rho;
    GrainReference r{};
    // dstar = d (sgm1 g)^(1/3) / nu^(2/3). For d = 0.0002: sgm1 g ≈ 15.55, whose cube root is ≈
    // 2.496, and nu^(2/3) = 1e-4. That gives dstar ≈ 0.0002 × 2.496 / 1e-4 ≈ 4.99.
    r.dstar = d * std::pow(sgm1 * g, 0.333333) / std::pow(nu, static_cast<double>(0.6666667f));
    // At dstar 4.99 the first term is 0.3 / 6.988 ≈ 0.04293 and the second is 0.055 × (1 -
    // e^-0.0998) ≈ 0.00522. Their sum is ≈ 0.0481.
    r.thetacr = 0.3 / (1.0 + 1.2 * r.dstar) + 0.055 * (1.0 - std::exp(-0.02 * r.dstar));
    // 0.0481 × 1625 × 9.81 × 0.0002 ≈ 0.153 N/m2, the hand value of the first test.
    r.taucr = r.thetacr * (rhos - rho) * g * d;
    const double d3 = r.dstar * r.dstar * r.dstar;
    // At 0.2 mm, nu / d = 0.005 and d3 ≈ 124.4. That gives sqrt(107.33 + 130.5) - 10.36 ≈ 5.06, so
    // ws ≈ 0.0253 m/s.
    r.soulsby = nu / d * (std::sqrt(107.32959 + 1.049 * d3) - 10.36);
    const double m = 53.5 * std::exp(-0.455), n = 5.65 * std::exp(-1.75);
    r.wu_wang =
        m * nu / n / d *
        std::pow(std::sqrt(0.25 + std::pow(1.333333 * n / (m * m) * d3, 0.7518797)) - 0.5, 1.33);
    return r;
}

// The tolerance scales with the reference, so a zero reference demands an exact zero.
void expect_relative(double value, double reference, double tolerance, const char* what) {
    EXPECT_NEAR(value, reference, tolerance * std::fabs(reference)) << what;
}

// Both fall-velocity forms share this test. Only sed_wfall differs between them; dstar, thetacr
// and taucr must come out the same for either form.
TEST(SedimentSetUp, GrainOfAFifthMillimetreHasItsHandbookConstants) {
    TempDir dir;
    for (const char* form : {"SOULSBY", "WU-WANG"}) {
        SCOPED_TRACE(form);
        // A fresh Model on each pass, so nothing from the first form's set-up carries into the
        // second.
        Model model;
        set_up_sediment(
            model,
            kSedimentCards + "CONSTANT_GRAIN_SIZE 0.2\nSEDIMENT_FALL_VEL_FORM " + form + "\n",
            small_grid());
        const SedimentState& sed = model.sed;
        // sgm1 = (2650 - 1025) / 1025 = 1625 / 1025 ≈ 1.58537.
        EXPECT_NEAR(model.sed_settings.sgm1, 1.5854f, 5e-5f);
        EXPECT_NEAR(sed.dstar(1), 4.99f, 0.005f);
        EXPECT_NEAR(sed.thetacr(1), 0.0481f, 0.00005f);
        EXPECT_NEAR(sed.taucr(1), 0.153f, 0.0005f);
        // At 0.2 mm the Soulsby form gives about 0.0253 m/s. The Wu and Wang form gives about
        // 0.0193 m/s.
        EXPECT_NEAR(model.settings.sed_wfall(1), std::string(form) == "SOULSBY" ? 0.0253f : 0.0193f,
                    0.00005f);
    }
}

// Five diameters from 0.063 to 2 mm. Each constant must match the double evaluation to 1e-5
// relative, and the fall velocity must rise strictly from one class to the next.
TEST(SedimentSetUp, ClassConstantsFollowTheirFormulasOverTheSandRange) {
    TempDir dir;
    for (const char* form : {"SOULSBY", "WU-WANG"}) {
        SCOPED_TRACE(form);
        Model model;
        set_up_sediment(model,
                        kSedimentCards +
                            "MULTIPLE_GRAIN_SIZES 5 0.063 0.2 0.5 1.0 2.0\n"
                            "SEDIMENT_FALL_VEL_FORM " +
                            form + "\n",
                        small_grid());
        const SedimentState& sed = model.sed;
        for (int k = 1; k <= 5; ++k) {
            SCOPED_TRACE(k);
            // The reference takes the diameter as stored in float metres, not the card's
            // millimetres. Rounding in the unit change therefore does not count against the
            // formulas.
            const GrainReference r = grain_reference(model.settings.sed_diam(k));
            expect_relative(sed.dstar(k), r.dstar, 1e-5, "dstar");
            expect_relative(sed.thetacr(k), r.thetacr, 1e-5, "thetacr");
            expect_relative(sed.taucr(k), r.taucr, 1e-5, "taucr");
            expect_relative(model.settings.sed_wfall(k),
                            std::string(form) == "SOULSBY" ? r.soulsby : r.wu_wang, 1e-5, "ws");
            // Class 1 has no smaller neighbour to compare with.
            if (k > 1) {
                EXPECT_GT(model.settings.sed_wfall(k), model.settings.sed_wfall(k - 1));
            }
        }
    }
}

TEST(SedimentSetUp, GrainConstantsTakeTheMolecularViscosityWhateverTheTurbulenceCards) {
    // The grains settle and start to move in water of molecular viscosity 1.0e-6 m2/s; a
    // constant eddy viscosity of the flow leaves their constants as they are.
    TempDir dir;
    // The reference at 0.2 mm uses the fixed viscosity 1.0e-6. Every card set below must reproduce
    // it.
    const GrainReference r = grain_reference(0.0002f);
    // The four sets are: no card, an eddy viscosity equal to the molecular one, a larger one, and
    // a constant turbulence model at 1.0. No form card is given, so the fall velocity is checked
    // against the Soulsby value.
    const char* eddy[] = {"", "EDDY_VISCOSITY_CONSTANT 1.0e-6\n", "EDDY_VISCOSITY_CONSTANT 0.1\n",
                          "TURBULENCE_MODEL CONSTANT\nEDDY_VISCOSITY_CONSTANT 1.0\n"};
    for (const char* cards : eddy) {
        SCOPED_TRACE(cards);
        Model model;
        set_up_sediment(model, kSedimentCards + "CONSTANT_GRAIN_SIZE 0.2\n" + cards, small_grid());
        expect_relative(model.sed.dstar(1), r.dstar, 1e-5, "dstar");
        expect_relative(model.sed.taucr(1), r.taucr, 1e-5, "taucr");
        expect_relative(model.settings.sed_wfall(1), r.soulsby, 1e-5, "ws");
    }
}

// One class with an explicit fall velocity, a repose angle, a rejected hiding coefficient and an
// adaptation length. The test then checks every start value over active and ghost cells alike.
TEST(SedimentSetUp, OneClassStartsFromCleanWaterOnItsOwnBed) {
    TempDir dir;
    Model model;
    const std::string console =
        set_up_sediment(model,
                        kSedimentCards +
                            "CONSTANT_GRAIN_SIZE 0.2\nSEDIMENT_FALL_VELOCITY 0.031\n"
                            "REPOSE_ANGLE 30\nHIDING_EXPOSURE_COEFFICIENT -1.0\n"
                            "ADAPTATION_LENGTH_TOTAL 25.0\n",
                        small_grid());
    const CellGrid& g = model.grid;
    const SedimentState& sed = model.sed;
    const RunSettings& s = model.settings;
    const int n = g.NCELLSD;
    EXPECT_EQ(s.sed_wfall(1), 0.031f);  // the card's value, not a formula's
    // The repose angle is kept as its tangent: tan 30° ≈ 0.57735.
    EXPECT_NEAR(s.repose_angle, 0.57735f, 1e-5f);
    // The negative card value is refused and 0.7 is kept. The warning must reach both the console
    // and the run log.
    EXPECT_EQ(s.hiding_exposure_coefficient, 0.7f);
    EXPECT_NE(console.find(" WARNING: HIDING_EXPOSURE_COEFFICIENT -1.0 is not used"),
              std::string::npos)
        << console;
    EXPECT_NE(read_text_file(kRunLogName).find("HIDING_EXPOSURE_COEFFICIENT -1.0 is not used"),
              std::string::npos);
    // Class labels are two-digit and zero-padded. Index 0 is "01" and index 9 is "10", so at least
    // ten labels exist.
    EXPECT_EQ(model.sed_settings.class_label[0], "01");
    EXPECT_EQ(model.sed_settings.class_label[9], "10");
    // Per-class arrays span every cell including ghosts (NCELLSD) by one column per class.
    for (const Array2<float>* a : {&sed.Ctk, &sed.Ctk1, &sed.Ctkstar, &sed.ctkpot, &sed.qbslope,
                                   &sed.rsk, &sed.hidfac, &sed.dzbk}) {
        ASSERT_EQ(a->extent1(), n);
        ASSERT_EQ(a->extent2(), 1);
    }
    ASSERT_EQ(sed.pbk.size(), n);
    ASSERT_EQ(sed.pbk1.size(), n);
    // A single class gets no layer thickness arrays.
    EXPECT_TRUE(sed.dlay.size() == 0 && sed.dlay1.size() == 0);
    for (int i = 1; i <= n; ++i) {
        EXPECT_EQ(sed.Ctk(i, 1), 0.0f);
        EXPECT_EQ(sed.rsk(i, 1), 1.0f);
        EXPECT_EQ(sed.hidfac(i, 1), 1.0f);
        EXPECT_EQ(sed.rst(i), 1.0f);
        EXPECT_EQ(sed.aws(i), 0.0f);
        EXPECT_EQ(sed.zb1(i), g.zb(i));
        EXPECT_EQ(sed.zb0(i), g.zb(i));
        EXPECT_EQ(sed.Lt(i), 25.0f);
        EXPECT_EQ(sed.pbk(i, 1, 1), 1.0f);
        EXPECT_EQ(sed.pbk1(i, 1, 1), 1.0f);
        // With no hard-bottom card, every cell has ishard 0 and nhard stays 0.
        EXPECT_EQ(model.hard_bottom.zbhard(i), -999999.0f);
        EXPECT_EQ(model.hard_bottom.ishard(i), 0);
        // Only active cells (up to NCELLS) get a d50 and ksgrain. The ghosts beyond them hold 0.
        const bool active = i <= g.NCELLS;
        EXPECT_EQ(sed.d50(i), active ? s.sed_diam(1) : 0.0f) << i;
        EXPECT_EQ(sed.ksgrain(i), active ? 2.5f * s.sed_diam(1) : 0.0f) << i;
    }
    EXPECT_NEAR(sed.d50(1), 0.0002f, 1e-10f);
    // ksgrain = 2.5 d50 = 2.5 × 0.0002 = 0.0005 m.
    EXPECT_NEAR(sed.ksgrain(1), 0.0005f, 1e-10f);
    EXPECT_EQ(model.hard_bottom.nhard, 0);
    // Without a wave card the waves stay off.
    EXPECT_FALSE(model.run.waves_on);
}

TEST(SedimentSetUp, SeveralClassesGetTenLayersOfTheirFractions) {
    TempDir dir;
    struct Case {
        std::string cards;
        std::vector<float> fractions;
        double d50_mm;  // median of the top layer, mm
    };
    // The median comes from the cumulative fractions on a log scale. For equal thirds the
    // cumulative reaches 1/3 at 0.1 mm and 2/3 at 0.2 mm. 0.5 lies halfway between, giving
    // sqrt(0.1 × 0.2) ≈ 0.1414 mm. For 0.2/0.5/0.3 the point is (0.5 - 0.2) / 0.5 = 0.6 of the
    // way, giving 0.1^0.4 × 0.2^0.6.
    const Case cases[] = {
        {"MULTIPLE_GRAIN_SIZES 3 0.1 0.2 0.4\n",
         {1 / 3.0f, 1 / 3.0f, 1 / 3.0f},
         std::sqrt(0.1 * 0.2)},
        {"MULTIPLE_GRAIN_SIZES 3 0.1 0.2 0.4\nMULTIPLE_GRAIN_FRACTIONS 3 0.2 0.5 0.3\n",
         {0.2f, 0.5f, 0.3f},
         std::pow(0.1, 0.4) * std::pow(0.2, 0.6)},  // 0.15157 mm
        // More than half in the first class: its own diameter.
        {"MULTIPLE_GRAIN_SIZES 2 0.1 0.2\nMULTIPLE_GRAIN_FRACTIONS 2 0.6 0.4\n", {0.6f, 0.4f}, 0.1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cards);
        Model model;
        set_up_sediment(model, kSedimentCards + c.cards, small_grid());
        const SedimentState& sed = model.sed;
        const int n = model.grid.NCELLSD;
        const int nsed = static_cast<int>(c.fractions.size());
        // Ten layers whatever the number of classes.
        ASSERT_EQ(model.sed_settings.nlay, 10);
        ASSERT_EQ(sed.pbk.extent3(), 10);
        ASSERT_EQ(sed.dlay.extent1(), n);
        ASSERT_EQ(sed.dlay1.extent2(), 10);
        ASSERT_EQ(sed.dzbk.extent2(), nsed);
        // Every layer of every cell, ghosts included, starts with the card fractions, and pbk1
        // starts equal to pbk.
        for (int l = 1; l <= 10; ++l) {
            for (int k = 1; k <= nsed; ++k) {
                for (int i = 1; i <= n; ++i) {
                    ASSERT_EQ(sed.pbk(i, k, l), c.fractions[static_cast<size_t>(k - 1)]);
                    ASSERT_EQ(sed.pbk1(i, k, l), sed.pbk(i, k, l));
                }
            }
        }
        for (int i = 1; i <= model.grid.NCELLS; ++i) {
            // Card millimetres become metres, checked at 1e-5 relative.
            EXPECT_NEAR(sed.d50(i), c.d50_mm / 1000.0, 1e-5 * c.d50_mm / 1000.0) << i;
            EXPECT_NEAR(sed.ksgrain(i), 2.5 * c.d50_mm / 1000.0, 1e-5 * 2.5 * c.d50_mm / 1000.0);
        }
        // A first fraction of 0.2 picks the second case only. Its ksgrain is 2.5 × 0.15157 ≈
        // 0.37893 mm.
        if (c.fractions[0] == 0.2f) {
            EXPECT_NEAR(sed.d50(1) * 1000.0f, 0.15157f, 0.000005f);
            EXPECT_NEAR(sed.ksgrain(1) * 1000.0f, 0.37893f, 0.000005f);
        }
    }
}

TEST(SedimentSetUp, ConstantWaveCardsTurnTheWavesOnWithEveryWaveField) {
    TempDir dir;
    struct Case {
        const char* card;
        float height, period, direction;
    };
    const Case cases[] = {
        {"CONSTANT_WAVE_PERIOD 4.0", 0.08f, 4.0f, 0.0f},
        {"CONSTANT_WAVE_DIRECTION 45.0", 0.08f, 1.5f, 45.0f},
        {"CONSTANT_WAVE_HEIGHT 0.5", 0.5f, 1.5f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.card);
        Model model;
        set_up_sediment(model, kSedimentCards + "CONSTANT_GRAIN_SIZE 0.2\n" + c.card + "\n",
                        small_grid());
        const WaveFieldsOnCells& w = model.wave_cells;
        const int n = model.grid.NCELLSD;
        EXPECT_TRUE(model.run.waves_on);
        EXPECT_EQ(model.settings.constant_wave_height, c.height);
        // These fields start at zero in every cell, ghosts included.
        for (const Array1<float>* a :
             {&w.wavestrx,      &w.wavestry,      &w.waveh,           &w.wavebreak,
              &w.wavestrx_old,  &w.wavestrx_new,  &w.wavestry_old,    &w.wavestry_new,
              &w.waveh_old,     &w.waveh_new,     &w.waveangle_old,   &w.waveangle_new,
              &w.wavebreak_old, &w.wavebreak_new, &w.wavediss_old,    &w.wavediss_new,
              &w.waveob,        &w.wavelen,       &w.wavestrx_ramped, &w.wavestry_ramped,
              &w.wavecur_speed, &w.wavediss}) {
            ASSERT_EQ(a->size(), n);
            for (int i = 1; i <= n; ++i) ASSERT_EQ((*a)(i), 0.0f);
        }
        // The old and new periods start at 1.0, while wavet itself carries the constant period.
        for (const Array1<float>* a : {&w.wavet_old, &w.wavet_new}) {
            ASSERT_EQ(a->size(), n);
            for (int i = 1; i <= n; ++i) ASSERT_EQ((*a)(i), 1.0f);
        }
        ASSERT_EQ(w.wavet.size(), n);
        ASSERT_EQ(w.waveangle.size(), n);
        for (int i = 1; i <= n; ++i) {
            EXPECT_EQ(w.wavet(i), c.period);
            EXPECT_EQ(w.waveangle(i), c.direction);
        }
    }
}

TEST(SedimentSetUp, ConstantWavesReachTheSolutionFileWaveGroup) {
    TempDir dir;
    Model model;
    // Four by four cells, so no strip is too narrow to stay wet.
    ASSERT_GE(
        testing::write_grid_file("grid.h5", make_uniform_grid(4, 4, 10.0f, 10.0f, 2.0f, 0.02f)), 0);
    // The bathymetry, cell types and Manning's n come from grid.h5. TIME_SERIES_1 with
    // WAVE_OUT_TIMES_LIST 1 asks for wave output at time 0.0.
    testing::read_sediment_cards(model,
                                 kSedimentCards +
                                     "BATHYMETRY_DATASET grid.h5 \"Grid/Datasets/Depth\"\n"
                                     "GRID_CELL_TYPES \"Grid/PROPERTIES/CellTypes\"\n"
                                     "MANNINGS_N_DATASET grid.h5 \"Grid/Datasets/ManningN\"\n"
                                     "CONSTANT_GRAIN_SIZE 0.2\nCONSTANT_WAVE_HEIGHT 0.3\n"
                                     "TIME_SERIES_1 1 0.0\nWAVE_OUT_TIMES_LIST 1\n");
    ::testing::internal::CaptureStdout();
    // The start-up's console text is captured and dropped.
    initialise_flow_model(model);
    ::testing::internal::GetCapturedStdout();
    XmdfId file = xmdf_no_id;
    ASSERT_GE(xmdf_open_file("bay_sol.h5", true, file), 0);
    // One value per grid cell; the period is the constant one (the card's default).
    for (const auto& [path, value] :
         {std::pair{"Simulation/Wave_Height", 0.0f}, std::pair{"Simulation/Wave_Period", 1.5f}}) {
        SCOPED_TRACE(path);
        XmdfId group = xmdf_no_id;
        ASSERT_GE(xmdf_open_group(file, path, group), 0);
        int count = 0;
        ASSERT_GE(xmdf_get_value_count(group, count), 0);
        // The file holds active cells only, not ghosts.
        ASSERT_EQ(count, model.grid.NCELLS);
        std::vector<float> values(static_cast<size_t>(count));
        // The first and only output time.
        ASSERT_GE(xmdf_read_scalar_timestep(group, 1, count, values.data()), 0);
        // The height read back must be 0 in every cell even though the card gives 0.3. The period
        // must be 1.5.
        for (const float v : values) EXPECT_EQ(v, value);
    }
    xmdf_close_file(file);
}

// After a normal two-class set-up, init_sediment runs again on an emptied sed_wfall with a 1e-30 m
// diameter for class 1. It must exit with code 1 and a message naming that class.
TEST(SedimentSetUpDeathTest, GrainConstantThatIsNotPositiveStopsNamingTheClass) {
    // The cards keep diameters within 1e-6 to 0.1 m; a diameter far below (set here behind the
    // cards' back) makes the Wu and Wang fall velocity of its class underflow to zero.
    TempDir dir;
    Model model;
    set_up_sediment(
        model, kSedimentCards + "MULTIPLE_GRAIN_SIZES 2 0.1 0.2\nSEDIMENT_FALL_VEL_FORM WU-WANG\n",
        small_grid());
    EXPECT_EXIT(
        {
            testing::console_to_stderr();
            model.settings.sed_wfall.resize(0);
            model.settings.sed_diam(1) = 1.0e-30f;
            init_sediment(model);
        },
        ::testing::ExitedWithCode(1),
        "ERROR: .* of size class 1 is .*; it must be a positive finite number\n"
        ".*Please check the grain size, density and fall-velocity cards");
}

TEST(SedimentSetUpDeathTest, NoGrainSizeStopsWithBothLinesAfterEnter) {
    TempDir dir;
    // The closing quote is part of the expected text.
    const std::string second =
        "Try using cards: CONSTANT_GRAIN_SIZE, TRANSPORT_GRAIN_SIZE or MULTIPLE_GRAIN_SIZES\"";
    // Pins the second line at 83 characters, closing quote included.
    EXPECT_EQ(second.size(), 83u);
    EXPECT_EXIT(testing::set_up_sediment_and_die(kSedimentCards, small_grid()),
                ::testing::ExitedWithCode(1), "ERROR: No grain size specified\n" + second + "\n");
    // The death test's child process wrote the log. Reading it in the parent shows both lines
    // reached the file.
    const std::string log = read_text_file(kRunLogName);
    EXPECT_NE(log.find("ERROR: No grain size specified\n" + second + "\n"), std::string::npos)
        << log;
}

}  // namespace
}  // namespace zan
