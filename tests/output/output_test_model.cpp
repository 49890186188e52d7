/*
 * Builds the small Cartesian model that the output tests write from, and reads back what they
 * wrote to HDF5 files. make_output_model numbers the grid-file cells row by row and skips the
 * inactive ones when it hands out flow-cell numbers. It then has allocate_cell_arrays size the
 * per-cell arrays before it fills in coordinates, cell sizes, bed levels and the run settings. The
 * readers open the file read-only for their query, with HDF5's automatic error printing off for
 * that time. They return an empty vector or string, false, or -12345 when the file, dataset or
 * attribute cannot be opened.
 */
#include "output_test_model.h"

#include <hdf5.h>

#include "flow/linear_system.h"

namespace zan::testing {

// Flow cells get consecutive numbers 1..NCELLS in grid-file order, and file_cell_map keeps 0 for
// an inactive grid-file cell. With the default 3 x 3 spec and inactive = {5}, grid-file cells 1-4
// become flow cells 1-4 and cells 6-9 become flow cells 5-8.
std::unique_ptr<Model> make_output_model(const TestGridSpec& spec) {
    auto m = std::make_unique<Model>();
    CellGrid& g = m->grid;
    g.ncells_file = spec.ni * spec.nj;
    g.ncoords_i = spec.ni;
    g.ncoords_j = spec.nj;
    g.file_cell_map.resize(g.ncells_file, 0);
    std::vector<int> file_of_cell;
    for (int k = 1; k <= g.ncells_file; ++k) {
        bool off = false;
        // A plain search of the inactive list, so a number listed twice or one outside 1..ni*nj
        // does no harm.
        for (int q : spec.inactive) off = off || q == k;
        if (off) continue;
        file_of_cell.push_back(k);
        g.file_cell_map(k) = static_cast<int>(file_of_cell.size());
    }
    g.NCELLS = static_cast<int>(file_of_cell.size());
    // The ghost cells follow the active ones. The solution tests treat nsimple equal to NCELLS as
    // a grid without joint cells and lower it to mark joint cells.
    g.NCELLSD = g.NCELLS + spec.ghosts;
    g.nsimple = g.NCELLS;
    // Must run before the loops below, which write into grid arrays such as x, y and zb that are
    // not sized here.
    allocate_cell_arrays(g, m->flow, m->sys, m->wave_cells);
    g.cell_i.resize(g.NCELLS);
    g.cell_j.resize(g.NCELLS);
    for (int c = 1; c <= g.NCELLS; ++c) {
        const int k = file_of_cell[static_cast<size_t>(c - 1)];
        // Recovers column and row from k = (j-1)*ni + i. With ni = 3, k = 6 gives i = 3 and j = 2.
        const int i = (k - 1) % spec.ni + 1;
        const int j = (k - 1) / spec.ni + 1;
        g.cell_i(c) = i;
        g.cell_j(c) = j;
        // Cell centres sit half a cell in from the origin, so i = 3 with dx = 10 gives x = 25.
        g.x(c) = (static_cast<float>(i) - 0.5f) * spec.dx;
        g.y(c) = (static_cast<float>(j) - 0.5f) * spec.dy;
        g.cell_dx(c) = spec.dx;
        g.cell_dy(c) = spec.dy;
        // Each cell gets its own bed level. Cell 1 gets -1.1, which the bathymetry test reads back
        // as 1.1.
        g.zb(c) = -1.0f - 0.1f * static_cast<float>(c);
    }
    // Ghost cells are placed one column west of the grid, at x = -dx/2, one dy apart.
    for (int c = g.NCELLS + 1; c <= g.NCELLSD; ++c) {
        g.x(c) = -0.5f * spec.dx;
        g.y(c) = static_cast<float>(c - g.NCELLS) * spec.dy;
    }

    RunSettings& s = m->settings;
    s.grav = 9.81f;
    s.deg2rad = 0.017453292f;
    s.simulation_label = "Simulation";
    // The solution tests read this value back as the Reftime attribute of each dataset.
    s.start_julian = 2459000.5;
    s.cold_start = true;
    // The cold-start tests create a file of this name to check that it is removed.
    s.hot_start_output_file = "AUTO_HOTSTART.h5";
    m->run.case_name = "case";
    m->run.card_mode = true;
    m->run.run_mode = RunMode::flow_only;
    // This is the file name that the solution tests read as kFile.
    s.sol_file = "case_sol.h5";
    s.tec_dat_file = "case.dat";
    s.his_file = "case.his";
    m->clock.maxit = 20;
    return m;
}

// The array is 1-based and cell i gets base + step * i, so the first cell already holds one step.
// base 0 and step 0.5 give 0.5 in cell 1 and 4.0 in cell 8.
void fill_ramp(Array1<float>& a, float base, float step) {
    for (int i = 1; i <= a.size(); ++i) a(i) = base + step * static_cast<float>(i);
}

// The list is indexed by its own number, which can differ from the group number k. An empty times
// vector leaves a list with a count of 0.
void set_group_list(Model& model, int k, int list, const std::vector<double>& times) {
    OutputTimeList& l = model.time_series_lists[static_cast<size_t>(list)];
    l.series_count = static_cast<int>(times.size());
    l.series_times.resize(l.series_count);
    for (int n = 1; n <= l.series_count; ++n) l.series_times(n) = times[static_cast<size_t>(n - 1)];
    model.output_groups[static_cast<size_t>(k)].group_list = list;
}

namespace {

// Saves the current automatic error handler and turns it off. It puts the handler back on
// destruction, so failed opens stay quiet without leaving printing off for later calls.
struct Silence {
    H5E_auto2_t func = nullptr;
    void* data = nullptr;
    Silence() {
        H5Eget_auto2(H5E_DEFAULT, &func, &data);
        H5Eset_auto2(H5E_DEFAULT, nullptr, nullptr);
    }
    ~Silence() { H5Eset_auto2(H5E_DEFAULT, func, data); }
};

// Opens read-only, and closes the file only if the open succeeded.
struct OpenFile {
    hid_t id = -1;
    explicit OpenFile(const std::string& name) {
        id = H5Fopen(name.c_str(), H5F_ACC_RDONLY, H5P_DEFAULT);
    }
    ~OpenFile() {
        if (id >= 0) H5Fclose(id);
    }
};

// Reads the whole dataset flat, in the given memory type. A missing file or dataset, or an extent
// of zero points, gives an empty vector.
template <typename T>
std::vector<T> read_all(const std::string& file, const std::string& path, hid_t type) {
    Silence quiet;
    OpenFile f(file);
    if (f.id < 0) return {};
    const hid_t ds = H5Dopen2(f.id, path.c_str(), H5P_DEFAULT);
    if (ds < 0) return {};
    const hid_t space = H5Dget_space(ds);
    const hssize_t n = H5Sget_simple_extent_npoints(space);
    std::vector<T> out(static_cast<size_t>(n > 0 ? n : 0));
    if (n > 0) H5Dread(ds, type, H5S_ALL, H5S_ALL, H5P_DEFAULT, out.data());
    H5Sclose(space);
    H5Dclose(ds);
    return out;
}

}  // namespace

std::vector<double> read_times(const std::string& file, const std::string& dataset) {
    return read_all<double>(file, dataset + "/Times", H5T_NATIVE_DOUBLE);
}

// step is a 1-based index along the first (time) dimension, and the row length is the total count
// divided by that dimension. A vector dataset of dims {1, 9, 2} has rows of 18 values, and step 1
// returns all of them.
std::vector<float> read_values(const std::string& file, const std::string& dataset, int step) {
    const std::vector<float> all = read_all<float>(file, dataset + "/Values", H5T_NATIVE_FLOAT);
    const std::vector<unsigned long long> dims = dataset_dims(file, dataset + "/Values");
    if (dims.empty() || step < 1 || static_cast<unsigned long long>(step) > dims[0]) return {};
    const size_t row = all.size() / dims[0];
    return std::vector<float>(all.begin() + static_cast<long>(row * (step - 1)),
                              all.begin() + static_cast<long>(row * step));
}

std::vector<float> read_float_array(const std::string& file, const std::string& path) {
    return read_all<float>(file, path, H5T_NATIVE_FLOAT);
}

// Returns the extent of each dimension, or an empty vector when the file or dataset is missing.
std::vector<unsigned long long> dataset_dims(const std::string& file, const std::string& path) {
    Silence quiet;
    OpenFile f(file);
    if (f.id < 0) return {};
    const hid_t ds = H5Dopen2(f.id, path.c_str(), H5P_DEFAULT);
    if (ds < 0) return {};
    const hid_t space = H5Dget_space(ds);
    hsize_t dims[4] = {0, 0, 0, 0};
    const int rank = H5Sget_simple_extent_dims(space, dims, nullptr);
    H5Sclose(space);
    H5Dclose(ds);
    std::vector<unsigned long long> out;
    for (int r = 0; r < rank; ++r) out.push_back(dims[r]);
    return out;
}

// Reports false, and not an error, when the file or the path is missing.
bool has_link(const std::string& file, const std::string& path) {
    Silence quiet;
    OpenFile f(file);
    if (f.id < 0) return false;
    return H5Lexists(f.id, path.c_str(), H5P_DEFAULT) > 0;
}

namespace {
hid_t open_attribute(hid_t file, const std::string& path, const std::string& name) {
    return H5Aopen_by_name(file, path.c_str(), name.c_str(), H5P_DEFAULT, H5P_DEFAULT);
}
}  // namespace

// Variable-length strings are read through a C-string memory type and freed with H5free_memory.
// Fixed-length ones are cut at the first NUL. A missing attribute gives an empty string, which the
// Grouptype check on the Simulation group relies on.
std::string read_string_attribute(const std::string& file, const std::string& path,
                                  const std::string& name) {
    Silence quiet;
    OpenFile f(file);
    if (f.id < 0) return {};
    const hid_t a = open_attribute(f.id, path, name);
    if (a < 0) return {};
    const hid_t type = H5Aget_type(a);
    std::string out;
    if (H5Tis_variable_str(type) > 0) {
        char* s = nullptr;
        const hid_t mem = H5Tcopy(H5T_C_S1);
        H5Tset_size(mem, H5T_VARIABLE);
        if (H5Aread(a, mem, &s) >= 0 && s) out = s;
        H5free_memory(s);
        H5Tclose(mem);
    } else {
        const size_t n = H5Tget_size(type);
        std::string buf(n, '\0');
        H5Aread(a, type, buf.data());
        out = buf.substr(0, buf.find('\0'));
    }
    H5Tclose(type);
    H5Aclose(a);
    return out;
}

long long read_int_attribute(const std::string& file, const std::string& path,
                             const std::string& name) {
    Silence quiet;
    OpenFile f(file);
    // -12345 is the value returned when the file or attribute cannot be opened.
    long long v = -12345;
    if (f.id < 0) return v;
    const hid_t a = open_attribute(f.id, path, name);
    if (a < 0) return v;
    H5Aread(a, H5T_NATIVE_LLONG, &v);
    H5Aclose(a);
    return v;
}

double read_double_attribute(const std::string& file, const std::string& path,
                             const std::string& name) {
    Silence quiet;
    OpenFile f(file);
    // Uses the same -12345 value for a missing file or attribute as the integer reader.
    double v = -12345;
    if (f.id < 0) return v;
    const hid_t a = open_attribute(f.id, path, name);
    if (a < 0) return v;
    H5Aread(a, H5T_NATIVE_DOUBLE, &v);
    H5Aclose(a);
    return v;
}

}  // namespace zan::testing
