// Telescoping grid file.
//
// Cell record k (its position in the file) lists for each side two neighbour record numbers, the
// second used where two smaller cells share the side; 0 means none. The world centre is moved to
// the grid origin and turned by minus the grid angle into the grid frame:
//   x = cos(a) dX + sin(a) dY,   y = -sin(a) dX + cos(a) dY.
// A side whose first neighbour is missing or inactive gets a ghost cell: an image of the cell,
// shifted by one cell size across the side, numbered after the active cells in the order of their
// cells and, per cell, north, east, south, west. A ghost has no faces of its own.
//
//        +-----+-----+
//        | n1  | n2  |      the large cell's faces: n1, n2 (north), then its ghosts east,
//        +-----+-----+      south and west; a cell with one face per side keeps them in the
//        |  large    |      side order north, east, south, west, as on a Cartesian grid
//        +-----------+
#include "run/telescoping_grid.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <type_traits>
#include <vector>

#include "base/console.h"
#include "base/fixed_format.h"
#include "base/free_format.h"
#include "base/free_reader.h"
#include "base/stop.h"
#include "base/trim_blanks.h"
#include "flow/face_directions.h"
#include "run/input_ranges.h"
#include "run/model.h"
#include "run/xmdf_grid.h"
#include "wave/wave_model.h"

namespace zan {

namespace {

constexpr float kInactiveDepth = -999.0f;

struct CellRecord {
    int id = 0;
    // The world centre is read in double: at map coordinates (hundreds of kilometres and more)
    // single precision resolves it only to a few centimetres, and the centre in the grid frame is
    // the small difference of two such numbers.
    double x = 0, y = 0;
    float dx = 0, dy = 0;
    int nb[8] = {0, 0, 0, 0, 0, 0, 0, 0};  // sides 1, 1, 2, 2, 3, 3, 4, 4
    float depth = 0;
};

[[noreturn]] void stop_on_read(const FreeReader& r, FreeRead status, const std::string& what) {
    stop_program(free_read_error_lines(r, status, what), StopLog::console_only, StopWait::no_wait);
}

// Null items and a slash keep the value (here its starting 0); the end of the file and a value
// that is not a number of the expected kind stop the run.
template <typename T>
void read_value(FreeReader& r, T& value, const std::string& what) {
    FreeRead status;
    if constexpr (std::is_same_v<T, int>) {
        status = read_free_int(r, value);
    } else {
        status = read_free_real(r, value);
    }
    if (status == FreeRead::end_of_file || status == FreeRead::bad_value) {
        stop_on_read(r, status, what);
    }
}

void read_grid_file(const std::string& file_name, RunSettings& s, int& ncells_file,
                    std::vector<CellRecord>& records) {
    FreeReader r;
    if (!open_free_file(r, file_name)) {
        stop_program(free_line("ERROR: Cannot open the telescoping grid file " + file_name),
                     StopLog::console_only, StopWait::no_wait);
    }
    std::string header;
    const FreeRead hs = read_free_record(r, header);
    if (hs != FreeRead::ok) stop_on_read(r, hs, "the header line of the telescoping grid file");

    const std::string grid_line = "the grid line of the telescoping grid file";
    start_free_list(r);
    read_value(r, s.grid_angle, grid_line);
    read_value(r, s.grid_origin_x, grid_line);
    read_value(r, s.grid_origin_y, grid_line);
    if (!in_range(kGridAngleRange, s.grid_angle)) {
        stop_program(
            free_line("ERROR: The telescoping grid file " + file_name + " gives the grid angle ",
                      s.grid_angle, " degrees, outside ", kGridAngleRange.lo, " to ",
                      kGridAngleRange.hi),
            StopLog::console_only, StopWait::no_wait);
    }
    ncells_file = 0;
    read_value(r, ncells_file, grid_line);
    if (ncells_file < 0) {
        stop_program(free_line("ERROR: The telescoping grid file " + file_name + " gives ",
                               ncells_file, " cell records"),
                     StopLog::console_only, StopWait::no_wait);
    }
    // Every record starts on a line of its own: it takes at least one character and a line end,
    // so a count beyond half the file's size cannot be meant (and must not size the records).
    std::error_code ec;
    const std::uintmax_t bytes = std::filesystem::file_size(file_name, ec);
    if (!ec && static_cast<std::uintmax_t>(ncells_file) > (bytes + 1) / 2) {
        stop_program(free_line("ERROR: The telescoping grid file " + file_name + " gives ",
                               ncells_file, " cell records, more than its ",
                               static_cast<long long>(bytes), " bytes can hold"),
                     StopLog::console_only, StopWait::no_wait);
    }

    if (!ec) records.reserve(static_cast<size_t>(ncells_file));
    for (int k = 1; k <= ncells_file; ++k) {
        const std::string what = "cell record " + free_int(k);
        CellRecord c;
        start_free_list(r);
        read_value(r, c.id, what);
        read_value(r, c.x, what);
        read_value(r, c.y, what);
        read_value(r, c.dx, what);
        read_value(r, c.dy, what);
        for (int& e : c.nb) read_value(r, e, what);
        read_value(r, c.depth, what);
        for (int e : c.nb) {
            if (e < 0 || e > ncells_file) {
                stop_program(free_line("ERROR: Cell record ", k,
                                       " of the telescoping grid file " + file_name +
                                           " names the neighbour ",
                                       e, ", outside the records 1 to ", ncells_file),
                             StopLog::console_only, StopWait::no_wait);
            }
        }
        // An active cell needs a positive size: the face lengths, areas and weights divide by it.
        if (c.depth != kInactiveDepth && !(c.dx > 0.0f && c.dy > 0.0f)) {
            stop_program(free_line("ERROR: Cell record ", k,
                                   " of the telescoping grid file " + file_name + " has the size ",
                                   c.dx, c.dy, ", not a positive width and height"),
                         StopLog::console_only, StopWait::no_wait);
        }
        if (c.depth != kInactiveDepth && (c.dx > kMaxCellSize || c.dy > kMaxCellSize)) {
            stop_program(free_line("ERROR: Cell record ", k,
                                   " of the telescoping grid file " + file_name + " has the size ",
                                   c.dx, c.dy, ", more than ", kMaxCellSize, " m"),
                         StopLog::console_only, StopWait::no_wait);
        }
        if (c.depth != kInactiveDepth && !is_cell_depth(c.depth)) {
            stop_program(
                free_line("ERROR: Cell record ", k,
                          " of the telescoping grid file " + file_name + " has the depth ", c.depth,
                          " m, not a finite depth of at most ", kMaxCellDepth, " m"),
                StopLog::console_only, StopWait::no_wait);
        }
        records.push_back(c);
    }
    close_free_reader(r);
}

// The neighbour entries of the active records must describe one grid: no record names itself or
// one neighbour twice, and an active neighbour named on a side names the record back on the
// opposite side (a large cell's two neighbours each name it on their side facing it).
void check_neighbour_links(const std::string& file_name, const std::vector<CellRecord>& records) {
    static constexpr const char* side_name[5] = {"", "north", "east", "south", "west"};
    auto record = [&](int k) -> const CellRecord& { return records[static_cast<size_t>(k - 1)]; };
    auto active = [&](int k) { return record(k).depth != kInactiveDepth; };
    const std::string in_file = " of the telescoping grid file " + file_name;
    const int nrec = static_cast<int>(records.size());
    for (int k = 1; k <= nrec; ++k) {
        if (!active(k)) continue;
        const CellRecord& r = record(k);
        for (int q = 0; q < 8; ++q) {
            const int e = r.nb[q];
            if (e == 0) continue;
            if (e == k) {
                stop_program(free_line("ERROR: Cell record ", k, in_file + " names itself as its ",
                                       side_name[q / 2 + 1], " neighbour"),
                             StopLog::console_only, StopWait::no_wait);
            }
            for (int p = 0; p < q; ++p) {
                if (r.nb[p] == e) {
                    stop_program(free_line("ERROR: Cell record ", k,
                                           in_file + " names the neighbour ", e, " twice"),
                                 StopLog::console_only, StopWait::no_wait);
                }
            }
            if (!active(e)) continue;
            const int side = q / 2 + 1;
            const int back = kOppositeSide[static_cast<size_t>(side)];
            const CellRecord& n = record(e);
            if (n.nb[2 * (back - 1)] != k && n.nb[2 * (back - 1) + 1] != k) {
                stop_program(free_line("ERROR: Cell record ", k, in_file + " names the neighbour ",
                                       e, " on its ", side_name[side], " side, but record ", e,
                                       " does not name ", k, " on its ", side_name[back], " side"),
                             StopLog::console_only, StopWait::no_wait);
            }
        }
    }
}

// The centre of each record in the grid frame (m), as the grid keeps it: the offset from the origin
// (the origin as the coupling uses it) is taken in double and rounded once; the turn by the grid
// angle is then made in single precision.
struct FrameCentre {
    float x = 0, y = 0;
};

std::vector<FrameCentre> turn_into_grid_frame(const RunSettings& s,
                                              const std::vector<CellRecord>& records) {
    const float a = s.grid_angle * s.deg2rad;
    const float sn = std::sin(a);
    const float cs = std::cos(a);
    std::vector<FrameCentre> centre(records.size());
    for (size_t k = 0; k < records.size(); ++k) {
        const float ex = static_cast<float>(records[k].x - static_cast<double>(s.grid_origin_x));
        const float ey = static_cast<float>(records[k].y - static_cast<double>(s.grid_origin_y));
        centre[k] = {cs * ex + sn * ey, -sn * ex + cs * ey};
    }
    return centre;
}

// The centres must agree with the neighbour entries: a neighbour named on a side lies on that
// side. In the grid frame its centre is, for an east neighbour, (DX + its DX) / 2 east of the
// cell's and within (DY + its DY) / 2 of it north or south (the two cells share a stretch of the
// face); the same on the other sides. Half to one and a half times that distance across the face
// and less than that overlap along it take every grid of rectangles (and coordinates rounded to a
// few decimals) and refuse centres on another side: a file with its X and Y columns swapped puts
// every east neighbour due north, a wrong grid angle turns them all.
void check_neighbour_sides(const std::string& file_name, float grid_angle,
                           const std::vector<FrameCentre>& centre,
                           const std::vector<CellRecord>& records) {
    static constexpr const char* side_name[5] = {"", "north", "east", "south", "west"};
    const int nrec = static_cast<int>(records.size());
    for (int k = 1; k <= nrec; ++k) {
        const CellRecord& r = records[static_cast<size_t>(k - 1)];
        if (r.depth == kInactiveDepth) continue;
        for (int q = 0; q < 8; ++q) {
            const int e = r.nb[q];
            if (e == 0) continue;
            const CellRecord& n = records[static_cast<size_t>(e - 1)];
            if (n.depth == kInactiveDepth) continue;
            const int side = q / 2 + 1;
            const bool across_x = side == 2 || side == 4;  // east and west faces run along y
            const double sign = (side == 1 || side == 2) ? 1.0 : -1.0;
            const double dx = static_cast<double>(centre[static_cast<size_t>(e - 1)].x) -
                              centre[static_cast<size_t>(k - 1)].x;
            const double dy = static_cast<double>(centre[static_cast<size_t>(e - 1)].y) -
                              centre[static_cast<size_t>(k - 1)].y;
            const double across = sign * (across_x ? dx : dy);
            const double along = across_x ? dy : dx;
            const double gap = 0.5 * (across_x ? static_cast<double>(r.dx) + n.dx
                                               : static_cast<double>(r.dy) + n.dy);
            const double overlap = 0.5 * (across_x ? static_cast<double>(r.dy) + n.dy
                                                   : static_cast<double>(r.dx) + n.dx);
            if (across >= 0.5 * gap && across <= 1.5 * gap && std::fabs(along) < overlap) continue;
            // The offsets as the message gives them, to the millimetre.
            auto mm = [](double v) { return static_cast<float>(std::round(v * 1000.0) / 1000.0); };
            const float north = mm(dy), east = mm(dx);
            stop_program(
                {free_line("ERROR: Cell record ", k,
                           " of the telescoping grid file " + file_name + " names record ", e,
                           " as its ", side_name[side], " neighbour, but the centre of ", e,
                           " lies ", std::fabs(east), east >= 0 ? " m east and " : " m west and ",
                           std::fabs(north), north >= 0 ? " m north" : " m south",
                           " of the centre of ", k, " in the grid frame"),
                 free_line(side == 2 ? "       An " : "       A ", side_name[side],
                           " neighbour lies ", static_cast<float>(gap), " m ", side_name[side],
                           " of it (half the two cells' ", across_x ? "DX" : "DY",
                           " sizes), beside its face"),
                 free_line("       Each record gives X then Y of its centre (fields 2 and 3, world "
                           "coordinates, m), turned into the grid frame by the grid angle ",
                           grid_angle,
                           " degrees of the file's second line: swapped X and Y "
                           "columns or a wrong angle put the neighbours on other "
                           "sides")},
                StopLog::console_only, StopWait::no_wait);
        }
    }
}

}  // namespace

void read_telescoping_grid(Model& model) {
    RunSettings& s = model.settings;
    CellGrid& g = model.grid;
    const std::string file_name = trim_trailing_blanks(s.telescoping_file);

    int nrec = 0;
    std::vector<CellRecord> rec;
    read_grid_file(file_name, s, nrec, rec);
    check_neighbour_links(file_name, rec);
    auto record = [&](int k) -> const CellRecord& { return rec[static_cast<size_t>(k - 1)]; };

    // The coupling works in the frame the file gives: its origin and its angle.
    g.flow_origin_x = s.grid_origin_x;
    g.flow_origin_y = s.grid_origin_y;
    g.flow_angle = s.grid_angle;

    g.ncells_file = nrec;
    g.file_cell_map.resize(nrec, 0);
    int n = 0;
    for (int k = 1; k <= nrec; ++k) {
        if (record(k).depth != kInactiveDepth) g.file_cell_map(k) = ++n;
    }
    g.NCELLS = n;
    if (n == 0) {
        stop_program(free_line("ERROR: The telescoping grid file " + file_name +
                               " has no active cell: every record has the depth -999"),
                     StopLog::console_only, StopWait::no_wait);
    }

    // An entry leads to an active cell when it names an active record.
    auto active_entry = [&](int e) { return e > 0 && g.file_cell_map(e) > 0; };
    int nghost = 0;
    for (int k = 1; k <= nrec; ++k) {
        if (g.file_cell_map(k) == 0) continue;
        int faces = 0;
        for (int q = 0; q < 8; ++q) faces += active_entry(record(k).nb[q]) ? 1 : 0;
        for (int side = 1; side <= 4; ++side) {
            if (!active_entry(record(k).nb[2 * (side - 1)])) {
                ++nghost;
                ++faces;
            }
        }
        if (faces > kMaxFaces) {
            stop_program(free_line("ERROR: Cell record ", k,
                                   " of the telescoping grid file " + file_name + " has ", faces,
                                   " faces, more than ", kMaxFaces),
                         StopLog::console_only, StopWait::no_wait);
        }
    }
    const std::vector<FrameCentre> centre = turn_into_grid_frame(s, rec);
    check_neighbour_sides(file_name, s.grid_angle, centre, rec);
    g.NCELLSD = g.NCELLS + nghost;
    write_console(free_line("Active Ocean Cells = ", g.NCELLS));
    write_console(free_line("Ghost cells = ", g.NCELLSD - g.NCELLS));
    write_console(free_line("Total cells = ", g.NCELLSD));

    allocate_cell_arrays(g, model.flow, model.sys, model.wave_cells);
    g.nbcell.fill(0);
    g.idjface.fill(0);
    g.ds.fill(0.0f);
    g.fx.fill(0.0f);
    g.ncface.fill(0);

    std::vector<int> record_of(static_cast<size_t>(g.NCELLS + 1), 0);
    int ghost = 0;
    for (int k = 1; k <= nrec; ++k) {
        const int c = g.file_cell_map(k);
        if (c == 0) continue;
        const CellRecord& r = record(k);
        record_of[static_cast<size_t>(c)] = k;
        g.cell_dx(c) = r.dx;
        g.cell_dy(c) = r.dy;
        g.zb(c) = -r.depth;
        g.x(c) = centre[static_cast<size_t>(k - 1)].x;
        g.y(c) = centre[static_cast<size_t>(k - 1)].y;

        for (int q = 0; q < 8; ++q) {
            if (!active_entry(r.nb[q])) continue;
            const int f = ++g.ncface(c);
            g.nbcell(c, f) = g.file_cell_map(r.nb[q]);
            g.face_side(c, f) = q / 2 + 1;
        }
        for (int side = 1; side <= 4; ++side) {
            if (active_entry(r.nb[2 * (side - 1)])) continue;
            const int m = g.NCELLS + ++ghost;
            const int f = ++g.ncface(c);
            g.nbcell(c, f) = m;
            g.face_side(c, f) = side;
            place_ghost_image(g, c, m, side);
        }

        // One face per side: the slots become the sides north, east, south, west, so that slot
        // k of a four-face cell is side k on this grid as on the Cartesian one.
        if (g.ncface(c) == 4) {
            int by_side[5] = {0, 0, 0, 0, 0};
            int per_side[5] = {0, 0, 0, 0, 0};
            for (int f = 1; f <= 4; ++f) {
                by_side[g.face_side(c, f)] = g.nbcell(c, f);
                ++per_side[g.face_side(c, f)];
            }
            if (per_side[1] == 1 && per_side[2] == 1 && per_side[3] == 1 && per_side[4] == 1) {
                for (int side = 1; side <= 4; ++side) {
                    g.nbcell(c, side) = by_side[side];
                    g.face_side(c, side) = side;
                }
            }
        }
    }

    for (int c = 1; c <= g.NCELLSD; ++c) {
        g.cmann(c) = 0.025f;
        model.flow.p(c) = 0.0f;
    }

    // A cell whose first four faces all lead to ghosts has no active neighbour. The message
    // names its record number and its id.
    for (int c = 1; c <= g.NCELLS; ++c) {
        bool isolated = true;
        for (int f = 1; f <= 4; ++f) isolated = isolated && g.nbcell(c, f) > g.NCELLS;
        if (!isolated) continue;
        const int k = record_of[static_cast<size_t>(c)];
        write_console_and_log("ERROR: Invalid ocean cell at i=" + fmt_i(k, 6) +
                              " j=" + fmt_i(record(k).id, 6));
        show_continue_prompt();
        stop_program(std::vector<std::string>{}, StopLog::console_only, StopWait::no_wait);
    }
}

}  // namespace zan
