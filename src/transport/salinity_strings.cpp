// Salinity boundary strings. Every water-level, tidal, multiple water-level and flux string of the
// flow model carries a salinity series in its own group of the XMDF parameter file:
//   "Sal_Times"  series times, hours, increasing
//   "Salinity"   series salinity, one value per time
//   "Cells"      only its length is used: the first that many cells of the flow string
// The strings are numbered on from 1 in the order water level, tidal, multiple water level, flux.
// Each string cell gets the face slot of its boundary face, the face whose neighbour is a ghost:
//
//   ghost  ghost  ghost  ghost        inner cells: their last slot with a ghost neighbour
//   -----+------+------+-----         end cells:   the ghost face on the side of their
//    c1  |  c2  |  c3  |  c4                       neighbour's face (c1 as c2, c4 as c3), so a
//                                                  corner cell takes the string's side
#include <cmath>
#include <string>

#include "base/console.h"
#include "base/free_format.h"
#include "base/stop.h"
#include "base/trim_blanks.h"
#include "flow/time_loop.h"
#include "kit/xmdf.h"
#include "run/dataset_path.h"
#include "transport/salinity.h"

namespace zan {

namespace {

enum class SalinityStringKind { water_level, tidal, multi_water_level, flux };

// The message of a string group without a salinity series.
std::string missing_series_message(SalinityStringKind kind) {
    switch (kind) {
        case SalinityStringKind::water_level:
            return "ERROR: Salinity must be specified at all wse boundary conditions";
        case SalinityStringKind::tidal:
            return "ERROR: Salinity must be specified at tidal continuent boundary conditions";
        case SalinityStringKind::multi_water_level:
            return "ERROR: Salinity must be specified at multi-wse boundary conditions";
        case SalinityStringKind::flux:
            return "ERROR: Salinity must be specified at all flux boundary conditions";
    }
    return "";
}

// One flow string as the salinity string is built from it.
struct FlowStringSource {
    SalinityStringKind kind = SalinityStringKind::water_level;
    std::string path;                    // group of the string in the parameter file
    const Array1<int>* cells = nullptr;  // the flow string's cell ids
    int ncells = 0;                      // length of that list
};

// The parameter file while one string's salinity datasets are read.
struct OpenSalinityGroup {
    std::string file_name;
    std::string path;
    XmdfId file = xmdf_no_id;
    XmdfId group = xmdf_no_id;
};

// Every bad salinity boundary dataset stops the run on the console and in the run log, after
// waiting for Enter; the second line names the file and the group.
[[noreturn]] void stop_on_salinity_group(OpenSalinityGroup& s, const std::string& message) {
    if (s.file != xmdf_no_id) xmdf_close_file(s.file);
    stop_program(
        {free_line(message), free_line("       File " + s.file_name + ", group " + s.path)},
        StopLog::console_and_log, StopWait::wait_for_enter);
}

std::string dataset_message(const OpenSalinityGroup& s, const std::string& name,
                            const std::string& what) {
    return "ERROR: The salinity dataset (" + dataset_path(s.path, name) + ") " + what;
}

int property_size(OpenSalinityGroup& s, const std::string& name) {
    int count = 0;
    if (xmdf_get_property_size(s.group, name, count) < 0) {
        stop_on_salinity_group(s, dataset_message(s, name, "does not exist"));
    }
    return count;
}

void read_float_dataset(OpenSalinityGroup& s, const std::string& name, Array1<float>& values) {
    if (xmdf_read_float_property(s.group, name, values.size(), values.data()) < 0) {
        stop_on_salinity_group(s, dataset_message(s, name, "cannot be read"));
    }
}

// A series that starts after the start of the run or ends before its end holds its first or
// last value over the rest: a warning (console and run log) says so, and the run goes on. A
// series wholly after the run gets one warning of its own.
void warn_if_series_misses_the_run(const Model& model, const OpenSalinityGroup& s,
                                   const SalinityString& r) {
    const float start = model.clock.stime / 3600.0f;
    const float end = planned_end_time(model.clock) / 3600.0f;
    const std::string series = "The salinity series (" + dataset_path(s.path, "Sal_Times") + ")";
    if (r.salstr_times(1) > end) {
        // Wholly after the run: no time of the series is reached, so the run never sees it vary.
        write_console_and_log(
            {free_line("WARNING: ", series, " starts at ", r.salstr_times(1),
                       " h, after the end of the run at ", end, " h"),
             free_line("         File " + s.file_name +
                       ": no time of the series falls in the run; its first value is held "
                       "throughout")});
        return;
    }
    if (r.salstr_times(1) > start) {
        write_console_and_log(free_line("WARNING: ", series, " starts at ", r.salstr_times(1),
                                        " h, after the start of the run at ", start,
                                        " h; its first value is held until then"));
    }
    if (r.salstr_times(r.salstr_ntimes) < end) {
        write_console_and_log(free_line(
            "WARNING: ", series, " ends at ", r.salstr_times(r.salstr_ntimes),
            " h, before the end of the run at ", end, " h; its last value is held from then on"));
    }
}

SalinityString read_salinity_string(const Model& model, const FlowStringSource& src) {
    SalinityString r;
    OpenSalinityGroup s;
    s.file_name = trim_trailing_blanks(model.settings.params_file);
    s.path = trim_trailing_blanks(src.path);
    if (xmdf_open_file(s.file_name, true, s.file) < 0) {
        s.file = xmdf_no_id;
        stop_on_salinity_group(s, "ERROR: The parameter file cannot be opened as an XMDF file");
    }
    if (xmdf_open_group(s.file, s.path, s.group) < 0) {
        stop_on_salinity_group(s, "ERROR: The salinity string's group does not exist");
    }

    int ntimes = 0;
    if (xmdf_get_property_size(s.group, "Sal_Times", ntimes) < 0) {
        stop_on_salinity_group(s, missing_series_message(src.kind));
    }
    if (ntimes < 1) stop_on_salinity_group(s, dataset_message(s, "Sal_Times", "holds no entries"));
    r.salstr_ntimes = ntimes;
    r.salstr_times.resize(ntimes, 0.0f);
    r.salstr_values.resize(ntimes, 0.0f);
    read_float_dataset(s, "Sal_Times", r.salstr_times);
    for (int t = 1; t <= ntimes; ++t) {
        if (!std::isfinite(r.salstr_times(t))) {
            stop_on_salinity_group(
                s, free_line(dataset_message(s, "Sal_Times", "holds at entry "), t, " the value ",
                             r.salstr_times(t), "; a time must be a number of hours"));
        }
    }
    for (int t = 2; t <= ntimes; ++t) {
        if (!(r.salstr_times(t) > r.salstr_times(t - 1))) {
            stop_on_salinity_group(
                s, free_line(dataset_message(s, "Sal_Times", "does not increase"), " at entry ", t,
                             ": ", r.salstr_times(t)));
        }
    }
    const int nvalues = property_size(s, "Salinity");
    if (nvalues != ntimes) {
        stop_on_salinity_group(s, free_line(dataset_message(s, "Salinity", "holds "), nvalues,
                                            " values, but \"Sal_Times\" holds ", ntimes));
    }
    read_float_dataset(s, "Salinity", r.salstr_values);
    for (int t = 1; t <= ntimes; ++t) {
        const float v = r.salstr_values(t);
        if (!salinity_in_range(v)) {
            stop_on_salinity_group(
                s, free_line(dataset_message(s, "Salinity", "holds at entry "), t, " the value ", v,
                             "; a salinity must lie in 0 to ", kLargestSalinity));
        }
    }
    warn_if_series_misses_the_run(model, s, r);

    const int ncells = property_size(s, "Cells");
    if (ncells > src.ncells) {
        stop_on_salinity_group(s, free_line(dataset_message(s, "Cells", "holds "), ncells,
                                            " cells, but the flow string has ", src.ncells));
    }
    r.salstr_ncells = ncells;
    r.salstr_cells.resize(ncells, 0);
    for (int j = 1; j <= ncells; ++j) r.salstr_cells(j) = (*src.cells)(j);
    xmdf_close_file(s.file);
    r.salstr_itime = 0;
    return r;
}

// Last used slot of cell c whose neighbour is a ghost cell, on the given side (0: any side);
// 0 when there is none.
int last_ghost_slot(const CellGrid& g, int c, int side) {
    int slot = 0;
    for (int k = 1; k <= g.ncface(c); ++k) {
        if (g.nbcell(c, k) <= g.NCELLS) continue;
        if (side == 0 || g.face_side(c, k) == side) slot = k;
    }
    return slot;
}

void set_string_faces(const Model& model, int number, const std::string& path, SalinityString& r) {
    const CellGrid& g = model.grid;
    const int n = r.salstr_ncells;
    r.salstr_faces.resize(n, 0);
    for (int p = 1; p <= n; ++p) {
        const int c = r.salstr_cells(p);
        if (c == 0) continue;
        r.salstr_faces(p) = last_ghost_slot(g, c, 0);
        if (r.salstr_faces(p) == 0) {
            stop_program(
                {free_line("ERROR: The salinity string ", number, " (", trim_trailing_blanks(path),
                           ") has the cell ", c, " without a boundary face"),
                 free_line("       File " + trim_trailing_blanks(model.settings.params_file))},
                StopLog::console_and_log, StopWait::wait_for_enter);
        }
    }
    // End cells: the ghost face on the side of their neighbour's boundary face, when they have
    // one there (the inner faces are final, so the two ends do not depend on each other).
    if (n < 2) return;
    const int inner_first = n > 2 ? r.salstr_faces(2) : 0;
    const int inner_last = n > 2 ? r.salstr_faces(n - 1) : 0;
    const int base_first = r.salstr_faces(1);
    const int base_last = r.salstr_faces(n);
    auto side_of = [&](int p, int slot) {
        const int c = r.salstr_cells(p);
        return c == 0 || slot == 0 ? 0 : g.face_side(c, slot);
    };
    const int side_for_first = n > 2 ? side_of(2, inner_first) : side_of(2, base_last);
    const int side_for_last = n > 2 ? side_of(n - 1, inner_last) : side_of(1, base_first);
    if (r.salstr_cells(1) != 0 && side_for_first != 0) {
        const int slot = last_ghost_slot(g, r.salstr_cells(1), side_for_first);
        if (slot != 0) r.salstr_faces(1) = slot;
    }
    if (r.salstr_cells(n) != 0 && side_for_last != 0) {
        const int slot = last_ghost_slot(g, r.salstr_cells(n), side_for_last);
        if (slot != 0) r.salstr_faces(n) = slot;
    }
}

}  // namespace

void build_salinity_strings(Model& model) {
    const BoundaryStrings& bs = model.bnd_strings;
    SalinityState& st = model.salinity;
    static const Array1<int> no_cells;

    std::vector<FlowStringSource> sources;
    auto path_of = [](const std::vector<std::string>& paths, int k) {
        return static_cast<size_t>(k) <= paths.size() ? paths[static_cast<size_t>(k - 1)]
                                                      : std::string();
    };
    auto add = [&](SalinityStringKind kind, const std::string& path, const Array1<int>* cells,
                   int ncells) {
        FlowStringSource s;
        s.kind = kind;
        s.path = path;
        s.cells = cells != nullptr ? cells : &no_cells;
        s.ncells = cells != nullptr ? ncells : 0;
        sources.push_back(s);
    };
    if (bs.has_hdriver) {
        for (int k = 1; k <= bs.nhdriver; ++k) {
            const bool read = static_cast<size_t>(k) <= bs.hdriver_rec.size();
            const BoundaryString* b = read ? &bs.hdriver_rec[static_cast<size_t>(k - 1)] : nullptr;
            add(SalinityStringKind::water_level, path_of(bs.hdriver_path, k),
                b ? &b->bs_cells : nullptr, b ? b->bs_ncells : 0);
        }
    }
    if (bs.has_tide) {
        add(SalinityStringKind::tidal, bs.tidal_path, &bs.tide_cell, bs.ntidecell);
    }
    if (bs.has_multih) {
        for (int k = 1; k <= bs.nmultih; ++k) {
            const bool read = static_cast<size_t>(k) <= bs.multih_rec.size();
            const MultiLevelString* b = read ? &bs.multih_rec[static_cast<size_t>(k - 1)] : nullptr;
            add(SalinityStringKind::multi_water_level, path_of(bs.multih_path, k),
                b ? &b->bs_cells : nullptr, b ? b->bs_ncells : 0);
        }
    }
    if (bs.has_qdriver) {
        for (int k = 1; k <= bs.nqdriver; ++k) {
            const bool read = static_cast<size_t>(k) <= bs.qdriver_rec.size();
            const BoundaryString* b = read ? &bs.qdriver_rec[static_cast<size_t>(k - 1)] : nullptr;
            add(SalinityStringKind::flux, path_of(bs.qdriver_path, k), b ? &b->bs_cells : nullptr,
                b ? b->bs_ncells : 0);
        }
    }

    const int nsal = bs.nhdriver + bs.ntidestr + bs.nmultih + bs.nqdriver;
    model.settings.nsal_strings = nsal;
    st.salstr.assign(static_cast<size_t>(nsal), SalinityString{});
    st.salbc.resize(nsal, 0.0f);
    for (size_t k = 0; k < sources.size() && k < st.salstr.size(); ++k) {
        st.salstr[k] = read_salinity_string(model, sources[k]);
    }
    for (size_t k = 0; k < sources.size() && k < st.salstr.size(); ++k) {
        set_string_faces(model, static_cast<int>(k) + 1, sources[k].path, st.salstr[k]);
    }
}

void interpolate_salinity_boundaries(Model& model) {
    SalinityState& st = model.salinity;
    const float t = model.clock.time / 3600.0f;
    const float tiny = model.settings.tiny;
    for (size_t k = 0; k < st.salstr.size(); ++k) {
        SalinityString& s = st.salstr[k];
        while (s.salstr_itime < s.salstr_ntimes && t + tiny >= s.salstr_times(s.salstr_itime + 1)) {
            s.salstr_itime = s.salstr_itime + 1;
        }
        if (s.salstr_ntimes == 0) continue;  // a string without a series keeps its salbc
        const int i = s.salstr_itime;
        float value = 0;
        if (i == 0) {
            value = s.salstr_values(1);
        } else if (i >= s.salstr_ntimes) {
            value = s.salstr_values(s.salstr_ntimes);
        } else {
            const float w = (t - s.salstr_times(i)) / (s.salstr_times(i + 1) - s.salstr_times(i));
            value = (1.0f - w) * s.salstr_values(i) + w * s.salstr_values(i + 1);
        }
        st.salbc(static_cast<int>(k) + 1) = value;
    }
}

}  // namespace zan
