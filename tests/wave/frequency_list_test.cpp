// Frequency trimming, grouping by three and tail frequencies.
#include <gtest/gtest.h>

#include <vector>

#include "wave/frequency_list.h"
#include "wave_case_builders.h"
#include "wave_fixture.h"

namespace zan {
namespace {

using testing::capture_console;

// A case whose n frequencies (0.04 + 0.01 k Hz) carry F(f) = f1d[f - 1], all of it in bin 18.
std::unique_ptr<Model> case_with_1d_spectrum(const std::vector<float>& f1d, float wind = 0) {
    // The case is built without case preparation, so dtheta and the frequency widths are set here
    // by hand.
    testing::WaveCaseSpec spec;
    spec.freq.clear();
    // Index k holds 0.04 + 0.01 k Hz; for example, 25 values run from 0.04 to 0.28 Hz.
    for (size_t k = 0; k < f1d.size(); ++k) spec.freq.push_back(0.04f + 0.01f * k);
    spec.wind_speed = wind;
    auto m = testing::make_wave_case(spec);
    m->wave_bins.dtheta = 5.0f * 0.0174533f;
    for (int f = 1; f <= m->wave_bins.nf; ++f) {
        m->wave_bins.spec_1d(f) = f1d[static_cast<size_t>(f - 1)];
        // Bin 18 carries the same value as the one-dimensional spectrum, so both can be checked
        // after each step.
        m->wave_input.spec_in(f, 18) = f1d[static_cast<size_t>(f - 1)];
    }
    // The widths come from the finished list, and weighted_energy needs them.
    compute_frequency_widths(m->wave_bins);
    return m;
}

// Energy of bin 18 as the sum of density times frequency width. It checks that trimming moves
// energy rather than losing it.
float weighted_energy(const Model& m) {
    float e = 0;
    for (int f = 1; f <= m.wave_bins.nf; ++f)
        e += m.wave_input.spec_in(f, 18) * m.wave_bins.dfreq(f);
    return e;
}

// Ends below 5 per cent of the peak value 1.0 are cut, leaving frequencies 5 to 19, 15 in all. The
// peak index moves from 10 to 10 − 4 = 6 and stays at 0.13 Hz.
TEST(FrequencyList, SwellTrimsWeakEndsIntoThePeakKeepingTheEnergy) {
    // 25 frequencies, peak at 10; below 5 per cent at 1..4 and 20..25, above it at 5 and 19.
    std::vector<float> f1d(25, 0.5f);
    for (int f : {1, 2, 3, 4, 20, 21, 22, 23, 24, 25}) f1d[static_cast<size_t>(f - 1)] = 0.01f;
    f1d[4] = f1d[18] = 0.2f;
    f1d[9] = 1.0f;
    auto m = case_with_1d_spectrum(f1d);
    const float before = weighted_energy(*m);
    SpectrumPeak peak{10, 1.0f};
    const std::string out = capture_console([&] { trim_frequency_list(*m, peak); });
    const WaveSpectralBins& bins = m->wave_bins;
    EXPECT_EQ(bins.nf, 15);
    EXPECT_EQ(peak.p, 6);
    // Ten trimmed frequencies of 0.01 each, all of equal width, are added to the peak: 1.0 + 10 ×
    // 0.01 = 1.1.
    EXPECT_NEAR(peak.fmax, 1.0f + 10 * 0.01f, 1e-5f);
    EXPECT_FLOAT_EQ(bins.freq(1), 0.04f + 0.01f * 4);    // frequency 5
    EXPECT_FLOAT_EQ(bins.freq(15), 0.04f + 0.01f * 18);  // frequency 19
    EXPECT_NE(out.find("Renew frequency bin = 15"), std::string::npos);
    EXPECT_NE(out.find("New Peak Index= 6 0.13"), std::string::npos);
    EXPECT_NE(out.find("Truncated 4*sqrt(E) ="), std::string::npos);
    EXPECT_NEAR(weighted_energy(*m), before, 1e-5f * before);
}

// Both ends hold 0.3, well over 5 per cent of the peak, so nothing is cut.
TEST(FrequencyList, StrongEndsLeaveTheSpectrumAlone) {
    std::vector<float> f1d(12, 0.3f);
    f1d[5] = 1.0f;
    auto m = case_with_1d_spectrum(f1d);
    SpectrumPeak peak{6, 1.0f};
    const std::string out = capture_console([&] { trim_frequency_list(*m, peak); });
    EXPECT_NE(out.find("NO CHANGE OF INPUT SPECTRUM"), std::string::npos);
    EXPECT_EQ(m->wave_bins.nf, 12);
    EXPECT_FLOAT_EQ(m->wave_input.spec_in(6, 18), 1.0f);
}

// Every third frequency becomes a group centre, placed so that the peak is one of them. Each group
// value is the sum of its members divided by three.
TEST(FrequencyList, GroupingByThreeKeepsThePeakACentre) {
    struct Case {
        int nf, p;
        int groups, new_p;
        int first_centre;
        // True when the last frequency lies past the last centre, so its third is added to that
        // group.
        bool leftover;  // the last frequency joins the last group
    };
    const Case cases[] = {
        {30, 12, 10, 4, 3, false},  // p a multiple of 3: frequency 1 joins frequency 2
        {20, 7, 7, 3, 1, false},    // centres 1, 4, ..., 19
        {30, 10, 10, 4, 1, true},   // centres 1, 4, ..., 28: frequency 30 is left over
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(::testing::Message() << t.nf << " frequencies, peak " << t.p);
        std::vector<float> f1d;
        for (int f = 1; f <= t.nf; ++f) f1d.push_back(0.01f * f);
        auto m = case_with_1d_spectrum(f1d);
        SpectrumPeak peak{t.p, 0.01f * t.p};
        const std::string out = capture_console([&] { group_frequency_list(*m, peak); });
        const WaveSpectralBins& bins = m->wave_bins;
        const Array1<float>& F = bins.spec_1d;
        ASSERT_EQ(bins.nf, t.groups);
        EXPECT_EQ(peak.p, t.new_p);
        EXPECT_NE(out.find("New group total frequency bin = " + std::to_string(t.groups)),
                  std::string::npos);
        for (int g = 1; g <= t.groups; ++g)
            EXPECT_FLOAT_EQ(bins.freq(g), 0.04f + 0.01f * (t.first_centre + 3 * (g - 1) - 1));
        // Equal spacing: inside, each group is the mean of its three frequencies.
        if (t.first_centre == 1) {
            EXPECT_NEAR(F(1), (0.01f + 0.02f) / 3.0f, 1e-5f);
        } else {
            EXPECT_NEAR(F(1), ((0.01f + 0.02f) + 0.03f + 0.04f) / 3.0f, 1e-5f);
        }
        // 0.01 (p − 1 + p + p + 1)/3 = 0.01 p.
        EXPECT_NEAR(peak.fmax, 0.01f * t.p, 1e-5f);  // mean of p - 1, p, p + 1
        const int last_c = t.first_centre + 3 * (t.groups - 1);
        // A last centre at nf has no upper neighbour, giving (0.01(nf − 1) + 0.01 nf)/3. Otherwise
        // the mean of three equally spaced values is the centre's own value.
        float last = last_c == t.nf ? 0.01f * (2 * t.nf - 1) / 3.0f : 0.01f * last_c;
        if (t.leftover) last += 0.01f * t.nf / 3.0f;
        EXPECT_NEAR(F(t.groups), last, 1e-5f);
    }
}

// A list of 17 is left as it is, and nothing is printed.
TEST(FrequencyList, SeventeenFrequenciesAreNeverGrouped) {
    auto m = case_with_1d_spectrum(std::vector<float>(17, 1.0f));
    SpectrumPeak peak{9, 1.0f};
    const std::string out = capture_console([&] { group_frequency_list(*m, peak); });
    EXPECT_EQ(m->wave_bins.nf, 17);
    EXPECT_TRUE(out.empty());
}

// Both winds add 0.22 Hz after 0.20, with 0.1 in the 1D spectrum and in bin 18. Only the 30 m/s
// wind also puts an empty 0.10 Hz in front, which moves the peak index from 2 to 3.
TEST(FrequencyList, WindAddsATailAndInAGaleAnEmptyLowFrequency) {
    struct Case {
        float wind;
        int nf;
        float first;
        int p;
    };
    for (const Case& t : {Case{30, 7, 0.10f, 3}, Case{10, 6, 0.12f, 2}}) {
        SCOPED_TRACE(t.wind);
        auto m = case_with_1d_spectrum({0.2f, 1.0f, 0.6f, 0.4f, 0.2f}, t.wind);
        WaveSpectralBins& bins = m->wave_bins;
        // The list is reset to 0.12 to 0.20 Hz by 0.02, so the tail and front frequencies lie one
        // step of 0.02 outside it.
        for (int f = 1; f <= 5; ++f) bins.freq(f) = 0.12f + 0.02f * (f - 1);
        SpectrumPeak peak{2, 1.0f};
        capture_console([&] { add_tail_frequencies(*m, peak); });
        ASSERT_EQ(bins.nf, t.nf);
        EXPECT_NEAR(bins.freq(1), t.first, 1e-6f);
        EXPECT_NEAR(bins.freq(bins.nf), 0.22f, 1e-6f);
        EXPECT_FLOAT_EQ(bins.spec_1d(bins.nf), 0.1f);
        EXPECT_FLOAT_EQ(m->wave_input.spec_in(bins.nf, 18), 0.1f);
        EXPECT_EQ(peak.p, t.p);
        if (t.nf == 7) {
            EXPECT_EQ(m->wave_input.spec_in(1, 18), 0.0f);
        }
        // The shifted peak index still points at the value 1.0.
        EXPECT_FLOAT_EQ(bins.spec_1d(peak.p), 1.0f);
    }
}

// At forty frequencies even a 30 m/s wind adds nothing, so the peak index stays at 20.
TEST(FrequencyList, NoListGrowsPastFortyFrequencies) {
    auto m = case_with_1d_spectrum(std::vector<float>(40, 1.0f), 30.0f);
    SpectrumPeak peak{20, 1.0f};
    capture_console([&] { add_tail_frequencies(*m, peak); });
    EXPECT_EQ(m->wave_bins.nf, 40);
    EXPECT_EQ(peak.p, 20);
}

}  // namespace
}  // namespace zan
