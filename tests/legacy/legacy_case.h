// Small legacy cases for the tests: the fixture files of tests/fixtures/legacy, and rectangular
// basins of nx x ny cells written as .geo/.bnd text with their ghost cells, run in-process with the
// case name fed as standard input.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "run/grid_fixtures.h"
#include "run/model.h"

namespace zan::testing {

// Copies tests/fixtures/legacy/<fixture>.<ext> to INPUT/<stem>.<ext> (the folders INPUT/ and
// RESULT/ are created in the working directory).
void make_case_folders();
void copy_fixture(const std::string& fixture, const std::string& ext, const std::string& stem);

// A basin of nx x ny cells of size d (m), bed zb, starting level eta; ghost cells stand across
// every outer face, numbered after the active cells by cell and side (N, E, S, W). Entries are
// (cell, side) on the outer faces; every other outer face is a land entry.
struct Basin {
    int nx = 3, ny = 2;
    float d = 100.0f;
    float zb = -2.0f;
    float eta = 0.0f;
    float manning = 0.025f;
    std::vector<std::vector<std::pair<int, int>>> rivers;  // per string its entries
    std::vector<std::vector<std::pair<int, int>>> levels;  // per water-level string
};
std::string basin_geo(const Basin& b);
std::string basin_bnd(const Basin& b);

// The sixteen lines of a parameter file (turbulence model 5: no coefficient line, so 15 lines
// plus the wave-breaking line); tests replace lines by index 0..14.
std::vector<std::string> flp_lines();
std::string join_lines(const std::vector<std::string>& lines);

// Writes INPUT/<stem>.<ext> with the text.
void write_case_file(const std::string& stem, const std::string& ext, const std::string& text);

// Sets the model to the legacy case mode in the run mode and reads the case input with the typed
// line as standard input.
void read_case(Model& model, const std::string& typed, RunMode mode = RunMode::flow_only);
// The whole legacy run (start-up and time loop) with the typed line as standard input.
void run_case(Model& model, const std::string& typed, RunMode mode = RunMode::flow_only);

// In a death test's child: the console to standard error, then read_case on a fresh model.
void read_case_in_child(const std::string& typed, RunMode mode = RunMode::flow_only);

// Replaces line `index` (0-based) of a text by `line`, or removes it when `line` is "<drop>";
// an index at the end appends the line.
std::string with_line(const std::string& text, size_t index, const std::string& line);

}  // namespace zan::testing
