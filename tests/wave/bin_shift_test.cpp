// Turning the energies of one frequency by whole and fractional direction bins.
#include <gtest/gtest.h>

#include "wave/bin_shift.h"

namespace zan {
namespace {

BinEnergies bins_1_to(int last) {
    BinEnergies e{};
    for (int b = 1; b <= last; ++b) e[b] = static_cast<float>(b);
    return e;
}

TEST(BinShift, WholeBinsPileUpAtTheEndAndFractionsInterpolate) {
    // 2.5 bins up on 35 bins: the last bin takes the three highest bins, the two lowest are
    // empty; then half of each bin moves one bin further and half of the last bin is lost.
    BinEnergies e = bins_1_to(35);
    shift_spectrum_bins(e, 1, 35, 2.5f);
    EXPECT_EQ(e[1], 0);
    EXPECT_EQ(e[2], 0);
    EXPECT_FLOAT_EQ(e[3], 0.5f * 1);
    EXPECT_FLOAT_EQ(e[10], 0.5f * 8 + 0.5f * 7);
    EXPECT_FLOAT_EQ(e[35], 0.5f * (33 + 34 + 35) + 0.5f * 32);
    // -0.3 bins: E'(b) = 0.7 E(b) + 0.3 E(b + 1), and 0.3 of the first bin leaves.
    e = bins_1_to(35);
    shift_spectrum_bins(e, 1, 35, -0.3f);
    EXPECT_FLOAT_EQ(e[1], 0.7f * 1 + 0.3f * 2);
    EXPECT_FLOAT_EQ(e[20], 0.7f * 20 + 0.3f * 21);
    EXPECT_FLOAT_EQ(e[35], 0.7f * 35);
    // Below 0.01 of a bin nothing moves.
    e = bins_1_to(35);
    shift_spectrum_bins(e, 1, 35, 0.005f);
    for (int b = 1; b <= 35; ++b) EXPECT_EQ(e[b], static_cast<float>(b));
}

TEST(BinShift, AWindowShiftsOnlyItsOwnBins) {
    BinEnergies e = bins_1_to(35);
    shift_spectrum_bins(e, 24, 30, -2.0f);
    EXPECT_EQ(e[23], 23);  // outside the window: untouched
    EXPECT_EQ(e[31], 31);
    EXPECT_FLOAT_EQ(e[24], 24 + 25 + 26);  // pushed past the first bin of the window
    EXPECT_FLOAT_EQ(e[28], 30);
    EXPECT_EQ(e[29], 0);
    EXPECT_EQ(e[30], 0);
}

}  // namespace
}  // namespace zan
