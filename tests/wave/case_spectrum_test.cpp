// Case spectrum preparation: bins, fast mode, the wind-sea list, seeds, the height cap and the
// final conversion to energy per bin.
#include <gtest/gtest.h>

#include <cmath>

#include "wave/case_spectrum.h"
#include "wave_case_builders.h"
#include "wave_fixture.h"

namespace zan {
namespace {

using testing::capture_console;
using testing::make_wave_case;
using testing::WaveCaseSpec;

// A default case with unit energy in bin 18 only. The 35 bins are 5 degrees apart, which is 5 ×
// 0.0174533 ≈ 0.0873 rad, and bin 18 sits at angle zero.
TEST(CaseSpectrum, ThirtyFiveBinsAreFiveDegreesWithBinEighteenAlongTheXAxis) {
    auto m = make_wave_case({});
    testing::set_bins(*m, 18, 18, 1.0f);
    prepare_case_spectrum(*m);
    EXPECT_FLOAT_EQ(m->wave_bins.dtheta, 5.0f * 0.0174533f);
    EXPECT_NEAR(m->wave_bins.theta(18), 0.0f, 1e-6f);
    EXPECT_EQ(m->wave_bins.mid_bin, 18);
}

// With iprp -1 and no wind, each expected window spans seven bins. For a swell below the axis bin
// (1, 3, 5) the window starts at the swell. For one well above it (25, 30) the window ends at the
// swell. At bin 20 it is centred, running from 17 to 23.
TEST(CaseSpectrum, FastModeNarrowSwellWindowsFollowTheMeanDirection) {
    // Most energy in bin k and a little (`next`) in k + 1: the mean lies just above bin k. A
    // swell that lies exactly in one bin (next 0) takes that bin, on either side of the x axis.
    struct Case {
        int k;  // bin of the swell
        // Energy put in bin k + 1, against 1.0 in bin k. A value of 0 leaves bin k + 1 empty.
        float next;
        // The expected idir_first and idir_last, which are also printed on the "New Bin Indices"
        // line.
        int first, last;
    };
    const Case cases[] = {{30, 0.2f, 24, 30}, {5, 0.2f, 5, 11},  {20, 0.2f, 17, 23},
                          {1, 0.0f, 1, 7},    {3, 0.0f, 3, 9},   {5, 0.0f, 5, 11},
                          {25, 0.0f, 19, 25}, {30, 0.0f, 24, 30}};
    for (const Case& t : cases) {
        SCOPED_TRACE(::testing::Message() << t.k << " " << t.next);
        WaveCaseSpec spec;
        // iprp -1 is what turns fast mode on. The next test shows that other values keep all 35
        // bins.
        spec.iprp = -1;
        auto m = make_wave_case(spec);
        testing::set_bins(*m, t.k, t.k, 1.0f);
        if (t.next > 0) testing::set_bins(*m, t.k + 1, t.k + 1, t.next);
        const std::string out = capture_console([&] { prepare_case_spectrum(*m); });
        EXPECT_NE(out.find("* FAST MODE SELECTED *"), std::string::npos);
        EXPECT_NE(
            out.find("New Bin Indices = " + std::to_string(t.first) + " " + std::to_string(t.last)),
            std::string::npos);
        EXPECT_EQ(m->wave_bins.idir_first, t.first);
        EXPECT_EQ(m->wave_bins.idir_last, t.last);
        // dir_mode 1 marks a narrowed swell window, against 2 for the wind regrouping in the next
        // test.
        EXPECT_EQ(m->wave_case.dir_mode, 1);
    }
}

// Bin b holds 0.01 b, so old bins 1 to 5 sum to 0.15. New bin 1 should then hold 0.15 × 8/36 ≈
// 0.0333, which is the density scaled by 5/22.5, the ratio of old to new bin width.
TEST(CaseSpectrum, FastModeWithWindRegroupsIntoSevenBinsKeepingTheEnergy) {
    WaveCaseSpec spec;
    spec.iprp = -1;
    spec.wind_speed = 12;
    auto m = make_wave_case(spec);
    for (int b = 1; b <= 35; ++b) testing::set_bins(*m, b, b, 0.01f * b);
    const std::string out = capture_console([&] { prepare_case_spectrum(*m); });
    EXPECT_NE(out.find("New Total Direction Bins = 7"), std::string::npos);
    const WaveSpectralBins& bins = m->wave_bins;
    EXPECT_EQ(bins.idir_last, 7);
    EXPECT_EQ(bins.mid_bin, 4);
    EXPECT_EQ(m->wave_case.dir_mode, 2);
    EXPECT_NEAR(bins.dtheta, 22.5f * 0.0174533f, 1e-6f);
    for (int k = 1; k <= 7; ++k) {
        float sum = 0;
        // New bin k gathers the five old bins 5k − 4 to 5k.
        for (int b = 5 * (k - 1) + 1; b <= 5 * k; ++b) sum += 0.01f * b;
        EXPECT_NEAR(m->wave_input.spec_in(1, k), sum * 8.0f / 36.0f, 1e-6f) << k;
        // theta(4) = 4 × 22.5 − 90 = 0 degrees, so the middle of the seven bins lies on the x axis
        // and the outer ones lie at ±67.5 degrees.
        EXPECT_NEAR(bins.theta(k), k * bins.dtheta - 1.5707964f, 1e-6f);
    }
    // Energy of the regrouped bins (density times the wider width) equals the record's.
    float e35 = 0, e7 = 0;
    for (int b = 1; b <= 35; ++b) e35 += 0.01f * b * 5.0f;
    for (int k = 1; k <= 7; ++k) e7 += m->wave_input.spec_in(1, k) * 22.5f;
    EXPECT_NEAR(e7, e35, 1e-3f);
}

// Fast mode follows only iprp -1. A lone swell in bin 30 under the default iprp 1 keeps all 35
// bins and prints no fast-mode banner.
TEST(CaseSpectrum, FastModeNeedsIprpMinusOne) {
    auto m = make_wave_case({});  // 35 bins, no wind, iprp 1
    testing::set_bins(*m, 30, 30, 1.0f);
    const std::string out = capture_console([&] { prepare_case_spectrum(*m); });
    EXPECT_EQ(out.find("FAST MODE"), std::string::npos);
    EXPECT_EQ(m->wave_bins.idir_last, 35);

    // A strong wind along the diagonal over a sloping grid, no swell: the record's own 35 bins
    // unless the options set iprp -1.
    WaveCaseSpec spec;
    spec.wind_speed = 12;
    spec.wind_dir = 45;
    for (int iprp : {2, -1}) {
        spec.iprp = iprp;
        auto d = make_wave_case(spec);
        // One shallow cell gives the grid a slope before the setup depths are measured.
        d->wave_grid.depth_in(5, 5) = 3;
        testing::measure_setup_depths(*d);
        const std::string text = capture_console([&] { prepare_case_spectrum(*d); });
        // The working iprp copies the option unchanged here, so a strong diagonal wind alone does
        // not switch to fast mode.
        EXPECT_EQ(d->wave_case.iprp_work, iprp);
        EXPECT_EQ(d->wave_bins.idir_last, iprp == -1 ? 7 : 35);
        EXPECT_EQ(text.find("FAST MODE") != std::string::npos, iprp == -1) << "iprp " << iprp;
    }
}

TEST(CaseSpectrum, ARecordOfZerosIsSeededAtTheWindSeaPeakThenReplacedByAWindSea) {
    WaveCaseSpec spec;
    spec.wind_speed = 15;
    spec.freq = {0.3f, 0.35f, 0.4f, 0.45f};
    auto m = make_wave_case(spec);
    prepare_case_spectrum(*m);
    // min(0.36, 0.9 g / 15 = 0.588) = 0.36: the first frequency above it is 0.4 Hz (the
    // wind-sea list put 0.1 Hz in front).
    EXPECT_FLOAT_EQ(m->wave_case.wind_peak_omega, 0.36f);
    // The list is 0.1, 0.3, 0.35, 0.4 and 0.45 Hz.
    ASSERT_EQ(m->wave_bins.nf, 5);
    EXPECT_EQ(m->wave_bins.freq(4), 0.4f);
    // An all-zero record gets a small seed of 1e-4 at the peak frequency in bin 18, the axis bin.
    EXPECT_FLOAT_EQ(m->wave_input.spec_in(4, 18), 1e-4f);
    cap_case_spectrum(*m);
    // The working grid size is set by hand before the final stage, as in the later tests that call
    // finish_case_spectrum.
    m->wave_grid.ni_work = m->wave_grid.ni;
    m->wave_grid.nj_work = m->wave_grid.nj;
    capture_console([&] { finish_case_spectrum(*m); });
    // The wind sea fills the bins within 90 degrees of half the wind direction (0 here), with
    // the directional weights of the wind around bin 18.
    EXPECT_GT(m->wave_input.spec_in(1, 18), 0.0f);
    EXPECT_GT(m->wave_case.hs_input, 0.0f);
    EXPECT_TRUE(std::isfinite(m->wave_case.hs_input));
    EXPECT_FLOAT_EQ(m->wave_case.wind_spread(18), 0.015689598f / 3.1415927f);
    // Bin 10 lies 8 × 5 = 40 degrees from bin 18. There the wind's weight has fallen below a
    // thousandth of its peak.
    EXPECT_LT(m->wave_case.wind_spread(10), 1e-3f * m->wave_case.wind_spread(18));
}

// Wind at 5 m/s over a sloping grid. The 0.05 and 0.08 Hz entries drop out and 0.1 Hz goes in
// front. From 0.2 Hz the list runs to 0.9 Hz in ten steps of 0.07, giving 3 + 10 = 13 frequencies.
TEST(CaseSpectrum, WindSeaListStartsAtATenthOfAHertzAndExtendsToNineTenths) {
    WaveCaseSpec spec;
    spec.wind_speed = 5;
    spec.freq = {0.05f, 0.08f, 0.12f, 0.2f};
    auto m = make_wave_case(spec);
    // The slope matters: the flat-grid case of the next test keeps a similar list as given.
    m->wave_grid.depth_in(4, 4) = 2;  // a sloping grid
    testing::measure_setup_depths(*m);
    prepare_case_spectrum(*m);
    const WaveSpectralBins& bins = m->wave_bins;
    ASSERT_EQ(bins.nf, 13);
    EXPECT_FLOAT_EQ(bins.freq(1), 0.1f);
    EXPECT_FLOAT_EQ(bins.freq(2), 0.12f);
    EXPECT_FLOAT_EQ(bins.freq(3), 0.2f);
    EXPECT_NEAR(bins.freq(4), 0.27f, 1e-6f);
    EXPECT_EQ(bins.freq(13), 0.9f);
    // 0.05 is half the span from 0.1 to 0.2, the two neighbours of 0.12.
    EXPECT_NEAR(bins.dfreq(2), 0.05f, 1e-6f);
}

// Each list here stays as given: one already has forty frequencies, one lies wholly below 0.1 Hz,
// and one sits on a flat grid with a single frequency above 0.1 Hz.
TEST(CaseSpectrum, WindSeaListMendsKeepEveryListInIncreasingOrderWithinForty) {
    struct Case {
        const char* what;
        std::vector<float> freq;
        int nf;       // after the step
        float first;  // freq(1) after the step
    };
    std::vector<float> forty, low;
    // 0.11 to 0.50 Hz in steps of 0.01.
    for (int k = 0; k < 40; ++k) forty.push_back(0.11f + 0.01f * k);
    // 0.04 to 0.09 Hz, all below 0.1 Hz.
    for (int k = 0; k < 6; ++k) low.push_back(0.04f + 0.01f * k);
    const Case cases[] = {
        {"40 frequencies above 0.1 Hz", forty, 40, 0.11f},
        {"every frequency below 0.1 Hz", low, 6, 0.04f},
        {"only one frequency reaches 0.1 Hz, flat grid", {0.05f, 0.08f, 0.12f}, 3, 0.05f},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.what);
        WaveCaseSpec spec;
        spec.wind_speed = 5;
        spec.freq = t.freq;
        auto m = make_wave_case(spec);
        // Only the forty-frequency list gets the sloping grid, so only the limit of forty can keep
        // it from growing.
        if (t.nf == 40) {
            m->wave_grid.depth_in(4, 4) = 2;
            testing::measure_setup_depths(*m);
        }
        prepare_case_spectrum(*m);
        const WaveSpectralBins& bins = m->wave_bins;
        EXPECT_EQ(bins.nf, t.nf);
        EXPECT_FLOAT_EQ(bins.freq(1), t.first);
        // A strictly increasing list shows that no frequency was inserted out of place or
        // repeated.
        for (int f = 2; f <= bins.nf; ++f) EXPECT_LT(bins.freq(f - 1), bins.freq(f)) << f;
    }
}

// hs_cap = 0.78 × 2 = 1.56 m. After scaling to 3 m the record lies above the cap and must come
// down.
TEST(CaseSpectrum, HeightCapScalesTheRecordToTheCap) {
    auto m = make_wave_case({});
    m->wave_grid.hs_cap = 0.78f * 2.0f;
    testing::set_bins(*m, 16, 20, 1.0f);
    prepare_case_spectrum(*m);
    // Scale the record to exactly 3 m.
    const float h0 = window_wave_height(m->wave_input, m->wave_bins);
    const float r = 3.0f / h0;
    // Energy goes with the square of height, so the densities scale by r² to make the window
    // height exactly 3 m.
    for (int f = 1; f <= m->wave_bins.nf; ++f)
        for (int b = 16; b <= 20; ++b) m->wave_input.spec_in(f, b) *= r * r;
    const float before = m->wave_input.spec_in(2, 17);
    const std::string out = capture_console([&] { cap_case_spectrum(*m); });
    EXPECT_FLOAT_EQ(m->wave_case.hs_input, 1.56f);
    // Each density falls by (1.56/3)², about 0.27, bringing the height down to the cap.
    EXPECT_NEAR(m->wave_input.spec_in(2, 17), before * (1.56f / 3.0f) * (1.56f / 3.0f),
                1e-6f * before);
    EXPECT_NE(out.find("Original 4*sqrt(E) = 1.56 m"), std::string::npos);
    EXPECT_NEAR(window_wave_height(m->wave_input, m->wave_bins), 1.56f, 1e-5f);
}

// Land across column 1 leaves hs_cap at or below zero, and no cap is applied. A record with four
// times the density keeps twice the height, since 2 = √4.
TEST(CaseSpectrum, ADryFirstColumnCapsNoCaseAndKeepsNoCaseHeight) {
    auto m = make_wave_case({});
    for (int j = 1; j <= 10; ++j) m->wave_grid.depth_in(1, j) = -1;
    testing::measure_setup_depths(*m);
    ASSERT_LE(m->wave_grid.hs_cap, 0.0f);
    float heights[2] = {};
    for (int record = 0; record < 2; ++record) {
        // Each record starts from a reset case state, so the first record does not carry into the
        // second.
        testing::reset_wave_case(*m);
        testing::set_bins(*m, 18, 18, record == 0 ? 0.01f : 0.04f);  // the second twice as high
        prepare_case_spectrum(*m);
        capture_console([&] { cap_case_spectrum(*m); });
        heights[record] = m->wave_case.hs_input;
    }
    EXPECT_NEAR(heights[1], 2.0f * heights[0], 1e-5f);
    EXPECT_LE(m->wave_grid.hs_cap, 0.0f);
}

// Bin 11 holds 2 against 1 in bins 10 and 12. The main direction is therefore theta(11), 7 × 5 =
// 35 degrees below the axis bin 18.
TEST(CaseSpectrum, StrongestBinGivesTheMainDirection) {
    auto m = make_wave_case({});
    testing::set_bins(*m, 10, 12, 1.0f);
    testing::set_bins(*m, 11, 11, 2.0f);
    prepare_case_spectrum(*m);
    capture_console([&] { cap_case_spectrum(*m); });
    EXPECT_FLOAT_EQ(m->wave_case.main_dir, m->wave_bins.theta(11));
}

TEST(CaseSpectrum, FinalStageConvertsToEnergyPerBinAndKeepsTheHeight) {
    // A broad swell whose every frequency is strong: no trimming, eight frequencies, no grouping.
    WaveCaseSpec spec;
    spec.fp = 0.08f;
    auto m = make_wave_case(spec);
    m->wave_grid.ni_work = 10;
    m->wave_grid.nj_work = 10;
    testing::set_bins(*m, 14, 22, 0.5f);
    // The fourth frequency, 0.08 Hz and the peak, carries 1.0 in each bin.
    for (int b = 14; b <= 22; ++b) m->wave_input.spec_in(4, b) = 1.0f;
    prepare_case_spectrum(*m);
    capture_console([&] { cap_case_spectrum(*m); });
    const float original = m->wave_case.hs_input;
    const std::string out = capture_console([&] { finish_case_spectrum(*m); });
    EXPECT_NE(out.find("NO CHANGE OF INPUT SPECTRUM"), std::string::npos);
    EXPECT_NE(out.find("Check 4*sqrt(E) ="), std::string::npos);
    const WaveCase& c = m->wave_case;
    EXPECT_NEAR(c.hs_input, original, 1e-5f);
    // After the final stage spec_in holds energy per bin. A plain sum without widths therefore
    // gives E, and 4√E must equal the height.
    float e = 0;
    for (int f = 1; f <= m->wave_bins.nf; ++f)
        for (int b = 14; b <= 22; ++b) e += m->wave_input.spec_in(f, b);
    EXPECT_NEAR(4.0f * std::sqrt(e), c.hs_input, 1e-5f);
    // tp = 1/0.08 = 12.5 s.
    EXPECT_FLOAT_EQ(c.tp, 1.0f / 0.08f);
    const float ts = c.tp / 1.05f;
    // ts = 12.5/1.05 ≈ 11.9 s. 1.56 ts² is the deep-water wavelength g T²/(2π) with g/(2π) ≈ 1.56,
    // about 221 m here.
    EXPECT_FLOAT_EQ(m->wave_column.wavelen0, 1.56f * ts * ts);
    EXPECT_EQ(c.peak_bin, 4);  // 0.08 Hz
    // The boundary arrays take the case height and the main direction.
    EXPECT_FLOAT_EQ(m->wave_rows.hs_bnd(11), c.hs_input);
    EXPECT_FLOAT_EQ(m->wave_rows.dir_row(10), c.main_dir);
    // No wind was given, so the wind direction stays zero.
    EXPECT_NEAR(c.wind_dir, 0.0f, 1e-7f);
}

// 0.1 Hz is bin 6. A value just above the halfway point goes to bin 4 and one just below goes to
// bin 3. 3 Hz lies past one hertz and gets bin 1.
TEST(CaseSpectrum, PeakBinIsTheNearestFrequencyTheLowerOfTwoAndOneBeyondAHertz) {
    struct Case {
        float fp;
        int bin;
    };
    // Frequencies 0.05 .. 0.12 by 0.01; fp 0.075 lies halfway between bins 3 and 4.
    for (const Case& t : {Case{0.1f, 6}, Case{0.0751f, 4}, Case{0.0749f, 3}, Case{3.0f, 1}}) {
        SCOPED_TRACE(t.fp);
        auto m = make_wave_case({});
        m->wave_grid.ni_work = m->wave_grid.nj_work = 10;
        testing::set_bins(*m, 18, 18, 1.0f);
        prepare_case_spectrum(*m);
        capture_console([&] { cap_case_spectrum(*m); });
        // fp is set after the cap stage and before the final stage, which is where the peak bin is
        // chosen.
        m->wave_case.fp = t.fp;
        capture_console([&] { finish_case_spectrum(*m); });
        EXPECT_EQ(m->wave_case.peak_bin, t.bin);
    }
}

}  // namespace
}  // namespace zan
