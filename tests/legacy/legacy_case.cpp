/*
 * Builds small legacy cases for the tests. Fixture files are copied into INPUT/, and a Basin is
 * written as grid (.geo) and boundary (.bnd) text. layout_of gives every ghost cell a number, and
 * basin_geo and basin_bnd both use it, so the two files agree on which cell stands across each
 * outer face. read_case hands the typed text to the reader as a string stream. run_case instead
 * points the process's real standard input at that text for the whole run. The paths are relative,
 * so the INPUT/ and RESULT/ folders are made in whatever the current working directory is.
 */
#include "legacy_case.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <sstream>

#include "base/fixed_format.h"
#include "flow/flow_model.h"
#include "flow/legacy_case_startup.h"
#include "run/grid_fixtures.h"
#include "support/temp_dir.h"

namespace zan::testing {

// create_directories does nothing when a folder already exists, so every writer can call this
// before writing.
void make_case_folders() {
    std::filesystem::create_directories("INPUT");
    std::filesystem::create_directories("RESULT");
}

// The file keeps its extension but takes the new stem, so one fixture can be copied in under any
// case name.
void copy_fixture(const std::string& fixture, const std::string& ext, const std::string& stem) {
    make_case_folders();
    const std::string from = std::string(ZAN_FIXTURE_DIR) + "/legacy/" + fixture + "." + ext;
    write_text_file("INPUT/" + stem + "." + ext, read_text_file(from));
}

namespace {

// Ghost of (cell, side) in the numbering of basin_geo.
struct Layout {
    // ncells is nx * ny, the active cells, which are numbered 1..ncells row by row.
    int nx, ny, ncells;
    std::vector<int> ghost;  // 4 per cell, 0 for an inner face
    // The highest cell number, active cells plus ghost cells.
    int total = 0;
};

// Cells are 1-based, with i the column and j the row. Side 1 steps +j, side 2 steps +i, side 3
// steps -j and side 4 steps -i; an outer face gives 0. Example with nx=3, ny=2 for cell 5 (i=1,
// j=1): side 1 gives 0, side 2 gives 6, side 3 gives 2 and side 4 gives 4.
int neighbour(int nx, int ny, int c, int side) {
    const int i = (c - 1) % nx;
    const int j = (c - 1) / nx;
    switch (side) {
        case 1:
            return j + 1 < ny ? c + nx : 0;
        case 2:
            return i + 1 < nx ? c + 1 : 0;
        case 3:
            return j > 0 ? c - nx : 0;
        default:
            return i > 0 ? c - 1 : 0;
    }
}

// Ghost cells are numbered from ncells+1 upward, in order of cell and then side. For the default
// 3x2 basin, cell 1 gets ghosts 7 and 8 on sides 3 and 4, cell 2 gets 9 on side 3, and so on up to
// cell 6, whose side 2 gets 16. That makes total 16: six active cells plus the ten perimeter
// faces.
Layout layout_of(const Basin& b) {
    Layout l{b.nx, b.ny, b.nx * b.ny, {}, 0};
    l.ghost.assign(static_cast<size_t>(4 * l.ncells), 0);
    int n = l.ncells;
    for (int c = 1; c <= l.ncells; ++c) {
        for (int s = 1; s <= 4; ++s) {
            if (neighbour(b.nx, b.ny, c, s) == 0)
                l.ghost[static_cast<size_t>(4 * (c - 1) + s - 1)] = ++n;
        }
    }
    l.total = n;
    return l;
}

}  // namespace

std::string basin_geo(const Basin& b) {
    const Layout l = layout_of(b);
    std::ostringstream out;
    out << fmt_i(l.ncells, 12) << " " << fmt_i(l.total, 12) << "\n";
    // Element 0 is left unused, so cell numbers index the arrays directly.
    std::vector<float> x(static_cast<size_t>(l.total) + 1), y(static_cast<size_t>(l.total) + 1);
    for (int c = 1; c <= l.ncells; ++c) {
        const int i = (c - 1) % b.nx;
        const int j = (c - 1) / b.nx;
        x[static_cast<size_t>(c)] = (static_cast<float>(i) + 0.5f) * b.d;
        y[static_cast<size_t>(c)] = (static_cast<float>(j) + 0.5f) * b.d;
        // The offsets are indexed by side in the same directions as neighbour, so each ghost
        // centre lies one cell width d across its face.
        static constexpr float ox[5] = {0, 0, 1, 0, -1};
        static constexpr float oy[5] = {0, 1, 0, -1, 0};
        for (int s = 1; s <= 4; ++s) {
            const int g = l.ghost[static_cast<size_t>(4 * (c - 1) + s - 1)];
            if (g == 0) continue;
            x[static_cast<size_t>(g)] = x[static_cast<size_t>(c)] + ox[s] * b.d;
            y[static_cast<size_t>(g)] = y[static_cast<size_t>(c)] + oy[s] * b.d;
        }
    }
    // Every cell, active or ghost, gets a line with its centre, level, bed and Manning value, then
    // a size line. Ghost cells get level 0 and face count 0, while active cells get level eta and
    // 4 faces.
    for (int c = 1; c <= l.total; ++c) {
        out << fmt_i(c, 7) << " " << fmt_f(x[static_cast<size_t>(c)], 14, 4) << " "
            << fmt_f(y[static_cast<size_t>(c)], 14, 4) << " "
            << fmt_f(c <= l.ncells ? b.eta : 0.0f, 8, 3) << " " << fmt_f(b.zb, 8, 3) << " "
            << fmt_f(b.manning, 6, 3) << "\n";
        out << fmt_f(b.d, 9, 3) << " " << fmt_f(b.d, 9, 3) << " " << fmt_i(c <= l.ncells ? 4 : 0, 3)
            << "\n";
    }
    // One line per face of each active cell. An outer face names its ghost cell in place of 0, so
    // every face points at a real cell number.
    for (int c = 1; c <= l.ncells; ++c) {
        for (int s = 1; s <= 4; ++s) {
            int nb = neighbour(b.nx, b.ny, c, s);
            if (nb == 0) nb = l.ghost[static_cast<size_t>(4 * (c - 1) + s - 1)];
            out << fmt_i(c, 8) << " " << fmt_i(nb, 8) << " " << fmt_i(s, 3) << "\n";
        }
    }
    return out.str();
}

// Every outer face that is not listed in rivers or levels becomes a land entry. Then come three
// string sections: rivers, water levels, and an empty third section.
std::string basin_bnd(const Basin& b) {
    const Layout l = layout_of(b);
    // A linear scan of both string lists; a face listed in both is still skipped only once.
    auto listed = [&](int c, int s) {
        for (const auto* strings : {&b.rivers, &b.levels})
            for (const auto& str : *strings)
                for (const auto& e : str)
                    if (e.first == c && e.second == s) return true;
        return false;
    };
    std::ostringstream land;
    int nland = 0;
    for (int c = 1; c <= l.ncells; ++c) {
        for (int s = 1; s <= 4; ++s) {
            if (l.ghost[static_cast<size_t>(4 * (c - 1) + s - 1)] == 0 || listed(c, s)) continue;
            land << fmt_i(c, 8) << fmt_i(s, 4) << "\n";
            ++nland;
        }
    }
    std::ostringstream out;
    // The land count has to come before the entries, so the entries are collected in their own
    // stream first.
    out << fmt_i(nland, 5) << "\n" << land.str();
    // A section holds the string count, then each string's running end index, then all the
    // entries. Example: rivers {{(1,3),(2,3)},{(3,2)}} give a count of 2, end indexes 2 and 3, and
    // then three entry lines.
    auto section = [&](const std::vector<std::vector<std::pair<int, int>>>& strings) {
        out << "\n" << fmt_i(static_cast<int>(strings.size()), 5) << "\n";
        int end = 0;
        for (const auto& s : strings) {
            end += static_cast<int>(s.size());
            out << fmt_i(end, 6) << "\n";
        }
        for (const auto& s : strings)
            for (const auto& e : s) out << fmt_i(e.first, 8) << fmt_i(e.second, 4) << "\n";
    };
    section(b.rivers);
    section(b.levels);
    section({});
    return out.str();
}

// The position in this vector is the 0-based line that tests replace. For example, index 3 carries
// the time step 60.0.
std::vector<std::string> flp_lines() {
    return {"0            !0-mstar",
            "5            !turbul",
            "20        !maxit",
            "60.0      !dtime",
            "0.0      !stime",
            "10        !ntimet",
            "0        !nramp",
            "0.8,0.8,0.8,!Relaxation coefficients for u, v, and p",
            "1        !nsolv",
            "2        !ndsch",
            "1025.0,0.000001,9.81,8.432,0.41    !densit,viscos,grav,elog,cappa, Parameters",
            "0.00000000   !fcoriolis",
            "0.02        !hmin",
            "0              !mwindefct",
            "0.5              !viscosity coef due to wave breaking"};
}

// Every line, the last one too, ends in a newline; an empty vector gives an empty text.
std::string join_lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& l : lines) text += l + "\n";
    return text;
}

void write_case_file(const std::string& stem, const std::string& ext, const std::string& text) {
    make_case_folders();
    write_text_file("INPUT/" + stem + "." + ext, text);
}

namespace {

// Standard input (the descriptor the program reads the console from) taken from a nameless
// temporary file holding the typed text for the life of the object, then given back.
struct StdinFrom {
    // typed holds the text; saved is a copy of the original descriptor 0, kept so it can be
    // restored.
    std::FILE* typed = nullptr;
    int saved = -1;
    // The text is written, flushed and rewound before dup2, so reads from descriptor 0 start at
    // the first byte and see all of it.
    explicit StdinFrom(const std::string& s) : typed(std::tmpfile()), saved(dup(STDIN_FILENO)) {
        std::fputs(s.c_str(), typed);
        std::fflush(typed);
        std::rewind(typed);
        dup2(fileno(typed), STDIN_FILENO);
    }
    // Descriptor 0 is restored first, then the saved copy is closed, and then the temporary file
    // is closed, which removes it.
    ~StdinFrom() {
        dup2(saved, STDIN_FILENO);
        close(saved);
        std::fclose(typed);
    }
};

// The whole RunControl is reset first, so no setting from an earlier use of the model carries
// over.
void set_legacy_mode(Model& model, RunMode mode) {
    model.run = RunControl{};
    model.run.card_mode = false;
    model.run.run_mode = mode;
}

}  // namespace

void read_case(Model& model, const std::string& typed, RunMode mode) {
    set_legacy_mode(model, mode);
    std::istringstream in(typed);
    read_legacy_case_input(model, in);
}

// Uses a fresh Model, so the child starts from no earlier state. Death-test matchers read standard
// error, which is why the console is sent there.
void read_case_in_child(const std::string& typed, RunMode mode) {
    console_to_stderr();
    Model model;
    read_case(model, typed, mode);
}

// getline drops a trailing newline, so "a\nb\n" splits into two lines. With index 1 and "<drop>"
// the result is "a\n". A replacement containing '\n' becomes several lines once joined.
std::string with_line(const std::string& text, size_t index, const std::string& line) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    if (index >= lines.size()) {
        lines.push_back(line);
    } else if (line == "<drop>") {
        lines.erase(lines.begin() + static_cast<long>(index));
    } else {
        lines[index] = line;
    }
    return join_lines(lines);
}

// Standard input is redirected only while run_flow_model runs; the destructor of in gives it back
// when this returns.
void run_case(Model& model, const std::string& typed, RunMode mode) {
    set_legacy_mode(model, mode);
    StdinFrom in(typed);
    run_flow_model(model);
}

}  // namespace zan::testing
