// Turning a spectrum by whole and fractional direction bins.
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "wave/bin_shift.h"

namespace zan {
namespace {

// Bins 1..35 holding E(b) = b (so each bin's origin shows), shifted in place.
std::vector<float> shifted_ramp(float shift, int first = 1, int last = 35) {
    std::vector<float> e(36, 0.0f);
    for (int b = 1; b <= 35; ++b) e[static_cast<size_t>(b)] = static_cast<float>(b);
    shift_spectrum_bins(&e[1], 1, first, last, shift);
    return e;
}

TEST(BinShift, TwoAndAHalfBinsPileTheTopIntoTheLastBinThenSplitEveryBin) {
    const std::vector<float> e = shifted_ramp(2.5f);
    // Whole part: bin b + 2 holds E(b); bin 35 holds E(33) + E(34) + E(35); bins 1, 2 empty.
    auto whole = [](int b) {
        if (b <= 2) return 0.0f;
        if (b == 35) return 33.0f + 34.0f + 35.0f;
        return static_cast<float>(b - 2);
    };
    EXPECT_FLOAT_EQ(e[1], 0.0f);
    EXPECT_FLOAT_EQ(e[2], 0.5f * whole(2));
    for (int b = 3; b <= 35; ++b)
        EXPECT_FLOAT_EQ(e[static_cast<size_t>(b)], 0.5f * whole(b) + 0.5f * whole(b - 1)) << b;
    // Half of the last bin's energy has left the spectrum.
    const float total = std::accumulate(e.begin() + 1, e.end(), 0.0f);
    EXPECT_NEAR(total, 630.0f - 0.5f * whole(35), 1e-3f);
}

TEST(BinShift, NegativeFractionMovesEnergyDownAndLosesTheFirstBinsShare) {
    const std::vector<float> e = shifted_ramp(-0.3f);
    for (int b = 1; b <= 34; ++b)
        EXPECT_FLOAT_EQ(e[static_cast<size_t>(b)], 0.7f * b + 0.3f * (b + 1)) << b;
    EXPECT_FLOAT_EQ(e[35], 0.7f * 35.0f);
    const float total = std::accumulate(e.begin() + 1, e.end(), 0.0f);
    EXPECT_NEAR(total, 630.0f - 0.3f * 1.0f, 1e-3f);
}

TEST(BinShift, WholeShiftsKeepTheEnergyAndBelowAHundredthNothingMoves) {
    for (float shift : {6.0f, -4.0f, 40.0f, -1e9f}) {
        const std::vector<float> e = shifted_ramp(shift);
        EXPECT_NEAR(std::accumulate(e.begin() + 1, e.end(), 0.0f), 630.0f, 1e-3f) << shift;
    }
    EXPECT_FLOAT_EQ(shifted_ramp(40.0f)[35], 630.0f);
    EXPECT_FLOAT_EQ(shifted_ramp(-6.0f)[1], 1 + 2 + 3 + 4 + 5 + 6 + 7.0f);
    const std::vector<float> still = shifted_ramp(0.005f);
    for (int b = 1; b <= 35; ++b) EXPECT_EQ(still[static_cast<size_t>(b)], static_cast<float>(b));
}

TEST(BinShift, OnlyTheSolvedWindowIsReadAndWrittenThroughItsStride) {
    // Three interleaved spectra (stride 3): shifting the middle one's bins 24..30 by one leaves
    // its other bins and the neighbours alone.
    std::vector<float> e(3 * 35, 1.0f);
    shift_spectrum_bins(&e[1], 3, 24, 30, 1.0f);
    for (int b = 1; b <= 35; ++b) {
        const size_t k = static_cast<size_t>(3 * (b - 1));
        EXPECT_EQ(e[k], 1.0f);
        EXPECT_EQ(e[k + 2], 1.0f);
        const float expected = b == 24 ? 0.0f : (b == 30 ? 2.0f : 1.0f);
        EXPECT_EQ(e[k + 1], expected) << b;
    }
}

}  // namespace
}  // namespace zan
