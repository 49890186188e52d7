// BoundaryStrings: the open-boundary cell strings of a card-mode run. The card reader sets the
// counts, the group paths inside the parameter file, the flags and the tidal constituents; the
// boundary reader fills the strings' cells and series from the parameter file.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace zan {

struct BoundaryStrings {
    // Numbers of strings of each kind (nmultih counts only the paths that are not also
    // MULTI_VDRIVER paths).
    int nhdriver = 0;  // water-level strings
    int nqdriver = 0;  // flux (river) strings
    int nxshore = 0;   // cross-shore strings
    int nmultih = 0;   // multiple water-level strings
    int nmultiv = 0;   // multiple velocity strings
    // Group paths in the parameter file, in card order (path k is element k-1).
    std::vector<std::string> hdriver_path;
    std::vector<std::string> qdriver_path;
    std::vector<std::string> xshore_path;
    std::vector<std::string> multih_path;
    std::vector<std::string> multiv_path;
    std::string tidal_path;  // group path of the tidal string

    bool tidal_string_given = false;  // a TIDAL_CELLSTRING card was read
    bool tide_block_read = false;     // a TIDAL_CONSTITUENTS block was read
    bool has_hdriver = false;
    bool has_qdriver = false;
    bool has_multih = false;
    bool has_multiv = false;
    bool has_tide = false;  // tidal string and constituents both given
    int ntidestr = 0;       // 1 with a tidal string, else 0

    // Tidal constituents, slots 1..ntidc.
    int ntidc = 0;
    std::array<float, 9> tidc_speed{};  // degrees per hour
    std::array<float, 9> tidc_amp{};    // m
    std::array<float, 9> tidc_phase{};  // degrees
};

}  // namespace zan
