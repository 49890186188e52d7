/*
 * Keeps double-precision mass accounts of each sediment class for tests: what the water and bed of
 * every cell hold, what the boundary strings bring in, and how the layered bed inventory compares
 * with the summed class bed changes. For the open ledger, open_sediment_ledger must run before the
 * first step, add_sediment_ledger_step after every step, and expect_every_class_kept at the end,
 * which compares the final holdings with start plus brought in. The closed ledger has no boundary
 * term: add_step_exchange accumulates the gross exchange and class_imbalance compares suspended
 * mass plus bed change with its start. Per-cell holdings sit in one flat vector at (class - 1) *
 * (NCELLS + 1) + cell, and slot 0 of each class is unused.
 */
#include "support/sediment_ledger.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "flow/convection_schemes.h"
#include "support/salt_ledger.h"

namespace zan::testing {
namespace {

// Dry mass per unit volume of bed, (1 - porosity) * density; for example, porosity 0.4 and 2650
// kg/m3 give 1590 kg/m3.
double bed_density(const Model& m) {
    return (1.0 - static_cast<double>(m.settings.sediment_porosity)) *
           static_cast<double>(m.settings.sediment_density);
}

// Change of the bed inventory of class k in cell i since the start, kg/m2 (several classes: the
// two upper layers and the initial mixture below them).
double cell_bed_class(const Model& m, int i, int k) {
    // With one class, the class's bed change is the whole bed change.
    if (m.settings.nsed == 1) return bed_density(m) * m.sed.bed_change(i);
    // The two upper layers count at their own fractions, and whatever the bed change leaves beyond
    // their thickness counts at the fraction of the deepest layer nlay. Constant offsets cancel,
    // because callers only compare against holdings taken the same way at the start.
    const double d1 = m.sed.dlay(i, 1), d2 = m.sed.dlay(i, 2);
    const double below = m.sed.pbk(i, k, m.sed_settings.nlay);
    return bed_density(m) * (m.sed.pbk(i, k, 1) * d1 + m.sed.pbk(i, k, 2) * d2 +
                             below * (m.sed.bed_change(i) - d1 - d2));
}

// What cell i holds of class k, kg: its water's sediment and its bed's change over maf.
double cell_held(const Model& m, int i, int k) {
    // Water part, matching the storage term: area * h * C / beta_t.
    const double water = static_cast<double>(m.grid.area(i)) * static_cast<double>(m.flow.h(i)) *
                         static_cast<double>(m.sed.Ctk(i, k)) /
                         static_cast<double>(m.sed_settings.beta_t);
    // The bed moves maf times what the water exchanges, so the bed part is divided by maf; with
    // maf 10, a 100 kg bed gain counts as 10 kg.
    return water + static_cast<double>(m.grid.area(i)) * cell_bed_class(m, i, k) /
                       static_cast<double>(m.settings.morph_accel_factor);
}

// Whether the equation held cell c at its boundary concentration: the entry (c, face) of a
// string where the cell's velocity points into the basin.
bool inflow_entry(const Model& m, int c, int face) {
    // Each side code pairs with one cell-centre velocity component and sign, and a zero velocity
    // never counts as inflow. The cell's face flux is not consulted.
    const int s = m.grid.face_side(c, face);
    const float u = m.flow.u(c), v = m.flow.v(c);
    return (s == 1 && v < 0.0f) || (s == 2 && u < 0.0f) || (s == 3 && v > 0.0f) ||
           (s == 4 && u > 0.0f);
}

// The vector is sized NCELLSD + 1 and indexed by cell number, with slot 0 unused. A cell is marked
// when any of its entries on any of the three string kinds is an inflow entry; repeated marks do
// no harm.
void mark_fixed_cells(const Model& m, std::vector<char>& fixed) {
    const BoundaryLists& bl = m.bnd_lists;
    fixed.assign(static_cast<size_t>(m.grid.NCELLSD) + 1, 0);
    auto mark = [&](const std::vector<int>& ptr, int n, const Array1<int>& cell,
                    const Array1<int>& face) {
        // ptr[n] is the end of the last string's entries, and entries run from 1. With no strings
        // (n < 1), no entry is read.
        const int entries = n >= 1 ? ptr[static_cast<size_t>(n)] : 0;
        for (int e = 1; e <= entries; ++e) {
            if (inflow_entry(m, cell(e), face(e))) fixed[static_cast<size_t>(cell(e))] = 1;
        }
    };
    mark(bl.wse_ptr, bl.nwse, bl.wse_cell, bl.wse_face);
    mark(bl.riv_ptr, bl.nriver, bl.riv_cell, bl.riv_face);
    mark(bl.xsh_ptr, bl.nxsh, bl.xsh_cell, bl.xsh_face);
}

// The face diffusion of class k as the sediment step sets it: the suspended share at the face.
void set_class_face_diffusion(Model& m, int k) {
    const CellGrid& g = m.grid;
    FlowState& f = m.flow;
    for (int i = 1; i <= g.NCELLS; ++i) {
        for (int s = 1; s <= g.ncface(i); ++s) {
            const int nb = g.nbcell(i, s);
            // Towards a ghost or dry neighbour, the face takes the cell's own share.
            float share = m.sed.rsk(i, k);
            if (nb <= g.NCELLS && f.wetflag(nb) == 1) {
                const float fx = g.fx(i, s);
                // The share is weighted by fx towards the neighbour; for example, fx 0.25 with a
                // neighbour share of 0.4 and an own share of 0.8 gives 0.25 * 0.4 + 0.75 * 0.8 =
                // 0.7.
                share = fx * m.sed.rsk(nb, k) + (1.0f - fx) * m.sed.rsk(i, k);
            }
            // This overwrites difface on every face of every cell; add_sediment_ledger_step
            // restores the saved copy afterwards.
            f.difface(i, s) = f.visface(i, s) * share / m.settings.schmidt_number;
        }
    }
}

}  // namespace

void open_sediment_ledger(const Model& m, OpenSedimentLedger& ledger) {
    const int nsed = m.settings.nsed;
    const size_t cells = static_cast<size_t>(m.grid.NCELLS) + 1;
    // Resetting the ledger lets a reused object start empty, with fixed_steps back at 0.
    ledger = OpenSedimentLedger{};
    ledger.start.assign(static_cast<size_t>(nsed), 0.0);
    ledger.brought.assign(static_cast<size_t>(nsed), 0.0);
    ledger.gross.assign(static_cast<size_t>(nsed), 0.0);
    ledger.bed_start.assign(static_cast<size_t>(nsed), 0.0);
    ledger.bed_sum.assign(static_cast<size_t>(nsed), 0.0);
    ledger.bed_gross.assign(static_cast<size_t>(nsed), 0.0);
    ledger.held.assign(static_cast<size_t>(nsed) * cells, 0.0);
    for (int k = 1; k <= nsed; ++k) {
        for (int i = 1; i <= m.grid.NCELLS; ++i) {
            const double h = cell_held(m, i, k);
            ledger.held[static_cast<size_t>(k - 1) * cells + static_cast<size_t>(i)] = h;
            ledger.start[static_cast<size_t>(k - 1)] += h;
        }
        ledger.bed_start[static_cast<size_t>(k - 1)] = bed_class_change(m, k);
    }
}

// Must be called once after each step; held always carries the holdings after the previous call.
void add_sediment_ledger_step(Model& m, OpenSedimentLedger& ledger) {
    const CellGrid& g = m.grid;
    const FlowState& f = m.flow;
    const double dt = m.clock.dtime;
    const double maf = m.settings.morph_accel_factor;
    const double bed = bed_density(m);
    const size_t cells = static_cast<size_t>(g.NCELLS) + 1;
    std::vector<char> fixed;
    // Fixed cells are found again each step from the current velocities, so a string cell can
    // switch between fixed and free.
    mark_fixed_cells(m, fixed);
    // These copies are taken before the coefficients are reassembled, and they are written back at
    // the end.
    const Array2<float> acoef = m.sys.acoef;
    const Array1<float> sp = m.sys.sp, su = m.sys.su;
    const Array2<float> difface = m.flow.difface;
    Array1<float> phi = m.sed.phi_work;
    for (int k = 1; k <= m.settings.nsed; ++k) {
        const size_t kk = static_cast<size_t>(k - 1);
        for (int i = 1; i <= g.NCELLS; ++i) {
            const double a = static_cast<double>(g.area(i)) * bed * m.sed.dzbk(i, k);
            ledger.bed_sum[kk] += a;
            ledger.bed_gross[kk] += std::fabs(a);
            // The bed moves maf times the water's exchange, so the water-side gross is the bed
            // change divided by maf.
            ledger.gross[kk] += std::fabs(a) / maf;
            double& held = ledger.held[kk * cells + static_cast<size_t>(i)];
            const double now = cell_held(m, i, k);
            // A fixed cell's whole change this step is set by its boundary concentration, so the
            // change counts as brought in.
            if (fixed[static_cast<size_t>(i)] != 0) {
                ledger.brought[kk] += now - held;
                ++ledger.fixed_steps;
            }
            // Held is updated for every cell, fixed or not, so each call measures one step's
            // change.
            held = now;
        }
        // The coefficients are rebuilt with this class's face diffusion and concentrations, so
        // acoef matches the class's own solve.
        set_class_face_diffusion(m, k);
        for (int i = 1; i <= g.NCELLSD; ++i) phi(i) = m.sed.Ctk(i, k);
        assemble_convection_coefficients(m, phi);
        double in = 0.0;
        for (int n = 1; n <= g.NCELLS; ++n) {
            // Only wet, free cells are balanced. Faces between two such cells are skipped, because
            // their flows cancel inside the basin.
            if (fixed[static_cast<size_t>(n)] != 0 || f.wetflag(n) != 1) continue;
            const double cn = m.sed.Ctk(n, k);
            for (int s = 1; s <= g.ncface(n); ++s) {
                const int nb = g.nbcell(n, s);
                const int side = g.face_side(n, s);
                // The sign of the flux on sides 3 and 4 is flipped so that out is the volume flux
                // leaving n.
                const double out = side == 1 || side == 2 ? f.flux(n, s) : -f.flux(n, s);
                if (nb > g.NCELLS) {
                    in -= out * cn;  // through a string's face, at the cell's own concentration
                } else if (fixed[static_cast<size_t>(nb)] != 0 && f.wetflag(nb) == 1) {
                    in += m.sys.acoef(n, s) * (m.sed.Ctk(nb, k) - cn) - out * cn;
                }
            }
        }
        // The inflow is in kg/s, so it is multiplied by the step length.
        ledger.brought[kk] += in * dt;
    }
    // Restoring the saved system leaves the model's next solve unaffected by this recomputation.
    m.sys.acoef = acoef;
    m.sys.sp = sp;
    m.sys.su = su;
    m.flow.difface = difface;
}

// The result is zero when what the cells hold now equals start plus what the strings brought in.
double open_class_imbalance(const Model& m, const OpenSedimentLedger& ledger, int k) {
    double held = 0.0;
    for (int i = 1; i <= m.grid.NCELLS; ++i) held += cell_held(m, i, k);
    const size_t kk = static_cast<size_t>(k - 1);
    return held - ledger.start[kk] - ledger.brought[kk];
}

double bed_class_drift(const Model& m, const OpenSedimentLedger& ledger, int k) {
    const size_t kk = static_cast<size_t>(k - 1);
    // The result is zero when the layers keep exactly the sum of the class's own bed changes since
    // opening.
    return bed_class_change(m, k) - ledger.bed_start[kk] - ledger.bed_sum[kk];
}

// This equals the water part of cell_held summed over all cells, without the bed part.
double suspended_class_mass(const Model& m, int k) {
    double mass = 0;
    for (int i = 1; i <= m.grid.NCELLS; ++i) {
        mass += static_cast<double>(m.grid.area(i)) * static_cast<double>(m.flow.h(i)) *
                static_cast<double>(m.sed.Ctk(i, k)) / static_cast<double>(m.sed_settings.beta_t);
    }
    return mass;
}

double bed_class_change(const Model& m, int k) {
    double change = 0;
    // The same split as cell_bed_class, summed over cells with area weights.
    if (m.settings.nsed == 1) {
        for (int i = 1; i <= m.grid.NCELLS; ++i)
            change += static_cast<double>(m.grid.area(i)) * m.sed.bed_change(i);
        return bed_density(m) * change;
    }
    const int nlay = m.sed_settings.nlay;
    for (int i = 1; i <= m.grid.NCELLS; ++i) {
        const double d1 = m.sed.dlay(i, 1), d2 = m.sed.dlay(i, 2);
        const double below = m.sed.pbk(i, k, nlay);  // untouched: the initial mixture
        change += static_cast<double>(m.grid.area(i)) *
                  (m.sed.pbk(i, k, 1) * d1 + m.sed.pbk(i, k, 2) * d2 +
                   below * (m.sed.bed_change(i) - d1 - d2));
    }
    return bed_density(m) * change;
}

void add_step_exchange(const Model& m, SedimentLedger& ledger) {
    const double bed = bed_density(m);
    // The first call sizes both vectors, and start stays 0, which is the mass of clear water.
    if (ledger.gross.empty()) {
        ledger.start.assign(static_cast<size_t>(m.settings.nsed), 0.0);
        ledger.gross.assign(static_cast<size_t>(m.settings.nsed), 0.0);
    }
    for (int k = 1; k <= m.settings.nsed; ++k) {
        double step = 0;
        for (int i = 1; i <= m.grid.NCELLS; ++i) {
            step += static_cast<double>(m.grid.area(i)) * std::fabs(m.sed.dzbk(i, k));
        }
        // This counts unsigned bed mass, not divided by the morphological factor.
        ledger.gross[static_cast<size_t>(k - 1)] += bed * step;
    }
}

double class_imbalance(const Model& m, const SedimentLedger& ledger, int k) {
    return suspended_class_mass(m, k) + bed_class_change(m, k) -
           ledger.start[static_cast<size_t>(k - 1)];
}

void expect_every_class_kept(const Model& m, const OpenSedimentLedger& ledger, double tolerance) {
    for (int k = 1; k <= m.settings.nsed; ++k) {
        SCOPED_TRACE(k);
        const size_t kk = static_cast<size_t>(k - 1);
        const double gross = ledger.gross[kk];
        const double imbalance = open_class_imbalance(m, ledger, k);
        // A zero gross would make the tolerance zero and the recorded ratio meaningless.
        EXPECT_GT(gross, 0.0);
        EXPECT_LT(std::fabs(imbalance), tolerance * gross)
            << "class " << k << " gained " << imbalance << " kg of a gross exchange " << gross
            << " kg (brought in " << ledger.brought[kk] << " kg)";
        const double drift = bed_class_drift(m, ledger, k);
        // The bed drift is bounded by the bed's own unsigned sum, not by the water-side gross.
        EXPECT_LT(std::fabs(drift), tolerance * ledger.bed_gross[kk])
            << "the bed holds " << drift << " kg of class " << k
            << " beyond the sum of its bed changes " << ledger.bed_sum[kk] << " kg (gross "
            << ledger.bed_gross[kk] << " kg)";
        ::testing::Test::RecordProperty("imbalance_of_gross_" + std::to_string(k),
                                        short_real(imbalance / gross));
        ::testing::Test::RecordProperty("bed_drift_of_gross_" + std::to_string(k),
                                        short_real(drift / ledger.bed_gross[kk]));
    }
}

}  // namespace zan::testing
