// The salinity step on started card-mode cases: the string conditions (inflow at the string's
// salinity, outflow and still water passing the cell's own value), the dry-cell rule, the
// iteration lines, the diffusion coefficient, the solver choice and the divergence stop.
#include <gtest/gtest.h>

#include <limits>
#include <regex>
#include <string>
#include <vector>

#include "base/console.h"
#include "run/grid_fixtures.h"
#include "run/model.h"
#include "salinity_case.h"
#include "support/temp_dir.h"
#include "transport/salinity.h"
#include "transport/transport_services.h"

namespace zan {
namespace {

using testing::cell_at;
using testing::SalinityCase;

// 6 x 5 cells of 10 m with a level string on each side (strings 1 north, 2 east, 3 south,
// 4 west, salinity 11 to 14), corners left to land.
SalinityCase four_sided_basin() {
    const int ni = 6, nj = 5;
    SalinityCase c;
    c.grid = testing::make_uniform_grid(ni, nj, 10.0f, 10.0f, 2.0f, 0.025f);
    c.params.strings = {
        testing::level_string("Bnd/N", testing::row_cells(ni, nj, 2, ni - 1), 0.0f, 11.0f),
        testing::level_string("Bnd/E", testing::column_cells(ni, ni, 2, nj - 1), 0.0f, 12.0f),
        testing::level_string("Bnd/S", testing::row_cells(ni, 1, 2, ni - 1), 0.0f, 13.0f),
        testing::level_string("Bnd/W", testing::column_cells(ni, 1, 2, nj - 1), 0.0f, 14.0f)};
    c.cards =
        "HDRIVER_CELLSTRING params.h5 \"Bnd/N\"\nHDRIVER_CELLSTRING params.h5 \"Bnd/E\"\n"
        "HDRIVER_CELLSTRING params.h5 \"Bnd/S\"\nHDRIVER_CELLSTRING params.h5 \"Bnd/W\"\n"
        "HYDRO_TIMESTEP 60.0\nDURATION_RUN 1.0\nDURATION_RAMP 0.0\nSALINITY_IC 20.0\n";
    return c;
}

// Every active cell's equation: acoef 1 on each face, su 1, sp -0.5.
void set_plain_system(Model& m) {
    for (int i = 1; i <= m.grid.NCELLS; ++i) {
        for (int k = 1; k <= m.grid.ncface(i); ++k) m.sys.acoef(i, k) = 1.0f;
        m.sys.su(i) = 1.0f;
        m.sys.sp(i) = -0.5f;
    }
}

TEST(SalinityStep, InflowTakesTheStringSalinityOutflowAndStillWaterPassTheirOwn) {
    testing::TempDir dir;
    Model m;
    testing::start_salinity_case(m, four_sided_basin());
    for (int k = 1; k <= 4; ++k) m.salinity.salbc(k) = 10.0f + static_cast<float>(k);
    struct Case {
        int string, i, j;
        float u, v;
        bool inflow;
    };
    const std::vector<Case> cases = {
        {1, 3, 5, 0.0f, -0.1f, true},      {1, 3, 5, 0.0f, 0.1f, false},
        {1, 3, 5, 0.0f, -1.0e-21f, false},  // within 1e-20 of still water
        {2, 6, 3, -0.1f, 0.0f, true},      {2, 6, 3, 0.1f, 0.0f, false},
        {3, 4, 1, 0.0f, 0.1f, true},       {3, 4, 1, 0.0f, -0.1f, false},
        {4, 1, 4, 0.1f, 0.0f, true},       {4, 1, 4, -0.1f, 0.0f, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(::testing::Message() << "string " << k.string << " u " << k.u << " v " << k.v);
        const int c = cell_at(m, k.i, k.j);
        const SalinityString& s = m.salinity.salstr[static_cast<size_t>(k.string - 1)];
        int face = 0;
        for (int p = 1; p <= s.salstr_ncells; ++p) {
            if (s.salstr_cells(p) == c) face = s.salstr_faces(p);
        }
        ASSERT_GT(face, 0);
        const int ghost = m.grid.nbcell(c, face);
        ASSERT_EQ(m.flow.wetflag(ghost), 1);  // the string's ghosts are wet water
        set_plain_system(m);
        m.flow.u(c) = k.u;
        m.flow.v(c) = k.v;
        m.salinity.sal(c) = 25.0f;
        m.salinity.sal(ghost) = -1.0f;
        apply_salinity_boundaries(m);
        const float sbc = 10.0f + static_cast<float>(k.string);
        EXPECT_EQ(m.sys.acoef(c, face), 0.0f);
        if (k.inflow) {
            EXPECT_EQ(m.salinity.sal(ghost), sbc);
            EXPECT_EQ(m.sys.su(c), 1.0f + sbc);
            EXPECT_EQ(m.sys.sp(c), -1.5f);
        } else {
            EXPECT_EQ(m.salinity.sal(ghost), 25.0f);
            EXPECT_EQ(m.sys.su(c), 1.0f);
            EXPECT_EQ(m.sys.sp(c), -0.5f);
        }
        m.flow.u(c) = 0.0f;
        m.flow.v(c) = 0.0f;
    }
}

TEST(SalinityStep, DryCellKeepsTheSalinityOfTheWaterItHolds) {
    // A dry cell passes no water: its row holds it at its start-of-step value, tied to no
    // neighbour, and its wet neighbours close their faces towards it. Dry cells with wet
    // neighbours of another salinity, with dry ones only, and in a corner.
    testing::TempDir dir;
    SalinityCase c;
    c.grid = testing::make_uniform_grid(5, 5, 10.0f, 20.0f, 2.0f, 0.025f);
    c.cards = "HYDRO_TIMESTEP 60.0\nDURATION_RUN 1.0\n";
    Model m;
    testing::start_salinity_case(m, c);
    for (int i = 1; i <= m.grid.NCELLSD; ++i) m.salinity.sal(i) = static_cast<float>(i);
    m.salinity.sal1 = m.salinity.sal;
    const int corner = cell_at(m, 1, 1), east = cell_at(m, 2, 1), north = cell_at(m, 1, 2);
    const int mid = cell_at(m, 3, 3);
    const std::vector<int> dry = {
        corner, east, north, mid, cell_at(m, 2, 3), cell_at(m, 4, 3), cell_at(m, 3, 2)};
    for (int i : dry) m.flow.wetflag(i) = 0;
    set_plain_system(m);
    apply_salinity_boundaries(m);
    for (int i : dry) {
        SCOPED_TRACE(i);
        for (int k = 1; k <= kMaxFaces; ++k) EXPECT_EQ(m.sys.acoef(i, k), 0.0f);
        EXPECT_EQ(m.sys.su(i), m.salinity.sal1(i));
        EXPECT_EQ(m.sys.sp(i), -1.0f);
    }
    // A wet cell closes its faces towards dry cells only.
    const int wet = cell_at(m, 3, 1);
    EXPECT_EQ(m.sys.acoef(wet, 1), 0.0f);  // (3,2) is dry
    EXPECT_EQ(m.sys.acoef(wet, 2), 1.0f);
    EXPECT_EQ(m.sys.acoef(wet, 4), 0.0f);  // (2,1) is dry

    // A whole step of every scheme leaves the dry cells exactly where they were, whatever the
    // under-relaxation and the wet field do.
    for (const AdvectionScheme scheme :
         {AdvectionScheme::hybrid, AdvectionScheme::exponential, AdvectionScheme::hlpa}) {
        m.sys.ndsch = scheme;
        m.salinity.sal = m.salinity.sal1;
        ::testing::internal::CaptureStdout();
        solve_salinity_step(m);
        ::testing::internal::GetCapturedStdout();
        for (int i : dry) EXPECT_EQ(m.salinity.sal(i), m.salinity.sal1(i));
    }
}

// Iteration numbers of the step's console lines (5X, I10, 2X, E13.4, 1X) after its header.
std::vector<int> iteration_lines(const std::string& console) {
    std::vector<int> its;
    const size_t head = console.find(" Salinity: itersal  ResidueSal\n");
    if (head == std::string::npos) return its;
    const std::regex line("\n {5}( *)(\\d+) {2} {3}0\\.\\d{4}E[-+]\\d\\d (?=\n)");
    const std::string rest = console.substr(head);
    for (auto it = std::sregex_iterator(rest.begin(), rest.end(), line);
         it != std::sregex_iterator(); ++it) {
        if ((*it)[1].length() + (*it)[2].length() == 10) its.push_back(std::stoi((*it)[2]));
    }
    return its;
}

TEST(SalinityStep, IterationLinesAtTheFirstEveryTenthAndTheLast) {
    struct Case {
        int itersal_max;
        float tolsal;
        std::vector<int> lines;
    };
    const std::vector<Case> cases = {
        {30, 99.0f, {1, 1}},  // met at the first iteration: its line twice
        {17, -1.0f, {1, 10, 17}},
        {30, -1.0f, {1, 10, 20, 30}},
        {10, -1.0f, {1, 10}},
    };
    testing::TempDir dir;
    Model m;
    testing::start_salinity_case(m, four_sided_basin());
    for (const Case& k : cases) {
        m.sal_settings.itersal_max = k.itersal_max;
        m.sal_settings.tolsal = k.tolsal;
        ::testing::internal::CaptureStdout();
        solve_salinity_step(m);
        const std::string console = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(iteration_lines(console), k.lines) << console;
    }
}

// A channel with a river in at the west (salinity 30) and the sea at the east (0), a field
// from points (5 in the west, 25 in the east), after a few steps of flow.
void start_channel(Model& m, const std::string& cards) {
    const int ni = 14, nj = 4;
    SalinityCase c;
    c.grid = testing::make_uniform_grid(ni, nj, 20.0f, 20.0f, 2.0f, 0.025f);
    c.params.strings = {
        testing::flux_string("Bnd/River", testing::column_cells(ni, 1, 1, nj), 4.0f, 30.0f),
        testing::level_string("Bnd/Sea", testing::column_cells(ni, ni, 1, nj), 0.0f, 0.0f)};
    c.points = "x y s\n30 40 5.0\n250 40 25.0\n";
    c.cards =
        "QDRIVER_CELLSTRING params.h5 \"Bnd/River\"\nHDRIVER_CELLSTRING params.h5 \"Bnd/Sea\"\n"
        "HYDRO_TIMESTEP 30.0\nDURATION_RUN 1.0\nDURATION_RAMP 0.0\n"
        "TURBULENCE_MODEL CONSTANT\nEDDY_VISCOSITY_CONSTANT 2.0\n"
        "SALINITY_IC_ASCII points.txt\n" +
        cards;
    testing::start_salinity_case(m, c);
    testing::run_salinity_steps(m, 4);
}

// One salinity step from the current level (sal from sal1), returning the field.
Array1<float> step_from_old_level(Model& m) {
    m.salinity.sal = m.salinity.sal1;
    for (SalinityString& s : m.salinity.salstr) s.salstr_itime = 0;
    ::testing::internal::CaptureStdout();
    solve_salinity_step(m);
    ::testing::internal::GetCapturedStdout();
    return m.salinity.sal;
}

bool same_field(const Array1<float>& a, const Array1<float>& b, int n) {
    for (int i = 1; i <= n; ++i) {
        if (a(i) != b(i)) return false;
    }
    return true;
}

TEST(SalinityStep, DiffusionIsTheEddyViscosityWhateverTheFaceCoefficientsHeld) {
    for (const char* scheme : {"HYBRID", "EXPONENTIAL", "HLPA"}) {
        SCOPED_TRACE(scheme);
        testing::TempDir dir;
        Model m;
        start_channel(m, std::string("ADVECTION_SCHEME ") + scheme + "\n");
        const int n = m.grid.NCELLS;
        m.flow.difface.fill(0.0f);
        const Array1<float> plain = step_from_old_level(m);
        m.flow.difface.fill(500.0f);  // as another transport step may leave them
        const Array1<float> after_other = step_from_old_level(m);
        EXPECT_TRUE(same_field(plain, after_other, n));
        // The land ghosts carry their cells' salinity.
        const int c = cell_at(m, 7, 4);
        EXPECT_EQ(m.salinity.sal(m.grid.nbcell(c, 1)), m.salinity.sal(c));
        // ... and the eddy viscosity does act.
        m.flow.visface.fill(50.0f);
        EXPECT_FALSE(same_field(plain, step_from_old_level(m), n));
    }
}

TEST(SalinityStep, OverRelaxationSolvesTheHybridAndExponentialSchemesOnly) {
    struct Case {
        const char* scheme;
        bool sor_differs;
    };
    for (const Case k : {Case{"HYBRID", true}, Case{"EXPONENTIAL", true}, Case{"HLPA", false}}) {
        SCOPED_TRACE(k.scheme);
        testing::TempDir dir;
        Model m;
        start_channel(
            m, std::string("MATRIX_SOLVER GAUSS-SEIDEL-SOR\nADVECTION_SCHEME ") + k.scheme + "\n");
        m.sal_settings.itersal_max = 2;
        const Array1<float> sor = step_from_old_level(m);
        m.sys.nsolv = MatrixSolver::gauss_seidel;
        const Array1<float> gs = step_from_old_level(m);
        EXPECT_EQ(!same_field(sor, gs, m.grid.NCELLS), k.sor_differs);
    }
}

TEST(SalinityStepDeath, NonFiniteSalinityAfterADirectSolveStopsWithTheDivergenceReport) {
    for (const char* scheme : {"HYBRID", "EXPONENTIAL"}) {
        SCOPED_TRACE(scheme);
        testing::TempDir dir;
        Model m;
        start_channel(m, std::string("ADVECTION_SCHEME ") + scheme + "\n");
        const int c = cell_at(m, 5, 2);
        m.salinity.sal1(c) = std::numeric_limits<float>::quiet_NaN();
        EXPECT_EXIT(
            {
                testing::console_to_stderr();
                m.salinity.sal = m.salinity.sal1;
                solve_salinity_step(m);
            },
            ::testing::ExitedWithCode(1), "Divergent in solving Eq\\. 5 near cell ");
        EXPECT_NE(testing::read_text_file(kRunLogName).find("Divergent in solving Eq. 5"),
                  std::string::npos);
    }
}

}  // namespace
}  // namespace zan
