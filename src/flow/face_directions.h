// Direction tables of the four sides of a face (1 north, 2 east, 3 south, 4 west): the opposite
// side, the sign of the outward normal along its axis, and the magnitudes of the x and y
// components of the normal. Entry 0 and entries 5, 6 (no side) are zero.
#pragma once

#include <array>

namespace zan {

inline constexpr std::array<int, 7> kOppositeSide{0, 3, 4, 1, 2, 0, 0};
inline constexpr std::array<float, 7> kSideSign{0.0f, 1.0f, 1.0f, -1.0f, -1.0f, 0.0f, 0.0f};
inline constexpr std::array<float, 7> kAbsNx{0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 0.0f};
inline constexpr std::array<float, 7> kAbsNy{0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f};

// Side number clamped into the tables' range (anything outside 1..4 maps to entry 0).
inline int side_index(int side) {
    return side >= 1 && side <= 4 ? side : 0;
}

}  // namespace zan
