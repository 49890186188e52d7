// A small hand-built flow model for the output tests: an ni x nj Cartesian grid of dx x dy cells
// in grid-file order (k = (j-1)*ni + i), with chosen grid-file cells inactive and one ghost cell
// per active cell on the west edge, and helpers that read the solution file back through HDF5.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "run/model.h"

namespace zan::testing {

struct TestGridSpec {
    int ni = 3;
    int nj = 3;
    float dx = 10.0f;
    float dy = 20.0f;
    std::vector<int> inactive;  // grid-file cells without a flow cell
    int ghosts = 2;             // ghost cells after the active ones
};

// Model with the grid, settings of a card-mode run (case "case", label "Simulation", start
// date 2459000.5) and every field zero, all cells wet.
std::unique_ptr<Model> make_output_model(const TestGridSpec& spec = {});

// Fills a per-cell field with base + step * cell number.
void fill_ramp(Array1<float>& a, float base, float step);

// Sets one TIME_SERIES list and the list number of group k.
void set_group_list(Model& model, int k, int list, const std::vector<double>& times);

// Solution-file readers (HDF5 C API); empty results when something is missing.
std::vector<double> read_times(const std::string& file, const std::string& dataset);
std::vector<float> read_values(const std::string& file, const std::string& dataset, int step);
std::vector<float> read_float_array(const std::string& file, const std::string& path);
std::vector<unsigned long long> dataset_dims(const std::string& file, const std::string& path);
bool has_link(const std::string& file, const std::string& path);
std::string read_string_attribute(const std::string& file, const std::string& path,
                                  const std::string& name);
long long read_int_attribute(const std::string& file, const std::string& path,
                             const std::string& name);
double read_double_attribute(const std::string& file, const std::string& path,
                             const std::string& name);

}  // namespace zan::testing
