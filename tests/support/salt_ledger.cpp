/*
 * Tallies a run's salt in double precision from the model's state to test that salinity is
 * conserved and stays in bounds. open_salt_ledger records the held salt and the bed before the
 * first step. add_salt_step must then follow every step: it adds each string face's salt flux and
 * the salt of water a moved bed displaced. salt_imbalance compares the held salt with these
 * totals. SaltWatch wraps the ledger with per-cell bounds, wet flags and dry-cell salinities, and
 * expect_salt_kept turns them into test expectations.
 */
#include "support/salt_ledger.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <gtest/gtest.h>

#include "flow/convection_schemes.h"

namespace zan::testing {
namespace {

// Volume flux out of cell c through face slot k, m3/s.
double outward_flux(const Model& m, int c, int k) {
    const int side = m.grid.face_side(c, k);
    const double q = m.flow.flux(c, k);
    // Sides 1 and 2 keep the stored flux's sign and any other side flips it, so a positive flux
    // leaves through north and east faces and enters through south and west ones.
    return side == 1 || side == 2 ? q : -q;
}

// The face coefficient the scheme gives a face towards a ghost cell (HLPA takes the hybrid one
// there).
double ghost_face_coefficient(const Model& m, int c, int k) {
    const FlowState& f = m.flow;
    const float flux = f.flux(c, k);
    const float diff = f.difface(c, k) * f.hface(c, k) * m.grid.dgeo(c, k);
    const bool north_east = m.grid.face_side(c, k) <= 2;
    if (m.sys.ndsch == AdvectionScheme::exponential) {
        // Below a Peclet number of 0.001 the salinity equation splits the face D -+ F/2.
        if (diff != 0.0f && flux / diff >= -0.001f && flux / diff < 0.001f)
            return north_east ? diff - 0.5f * flux : diff + 0.5f * flux;
        return exponential_coefficient(flux, diff, north_east);
    }
    // Every scheme other than exponential, HLPA included, takes the hybrid coefficient here.
    return hybrid_coefficient(flux, diff, north_east, m.settings.eps);
}

// Whether the water flows in through face slot k of string cell c, by the cell's velocity.
bool flows_in(const Model& m, int c, int k) {
    const float tiny = m.settings.tiny;
    // A north face lets water in when v points south by more than tiny, an east face when u points
    // west, and so on. Within ±tiny nothing counts as inflow.
    switch (m.grid.face_side(c, k)) {
        case 1:
            return m.flow.v(c) < -tiny;
        case 2:
            return m.flow.u(c) < -tiny;
        case 3:
            return m.flow.v(c) > tiny;
        case 4:
            return m.flow.u(c) > tiny;
        default:
            return false;
    }
}

}  // namespace

double held_salt(const Model& m) {
    double salt = 0.0;
    for (int i = 1; i <= m.grid.NCELLS; ++i) {
        // A negative held depth counts as no water rather than as negative salt.
        salt += static_cast<double>(m.grid.area(i)) *
                std::max(0.0, static_cast<double>(m.flow.h_held(i))) *
                static_cast<double>(m.salinity.sal(i));
    }
    return salt;
}

void open_salt_ledger(const Model& m, SaltLedger& ledger) {
    // Resets every total and the step count.
    ledger = SaltLedger{};
    ledger.start = held_salt(m);
    // Slot 0 is unused, so bed[i] matches 1-based cell i.
    ledger.bed.assign(static_cast<size_t>(m.grid.NCELLS) + 1, 0.0f);
    for (int i = 1; i <= m.grid.NCELLS; ++i) ledger.bed[static_cast<size_t>(i)] = m.grid.zb(i);
}

void add_salt_step(const Model& m, SaltLedger& ledger) {
    const SalinityState& st = m.salinity;
    const double dt = m.clock.dtime;
    for (size_t k = 0; k < st.salstr.size(); ++k) {
        const SalinityString& s = st.salstr[k];
        // Vector entry k holds string k + 1 in the 1-based salbc.
        const double sbc = st.salbc(static_cast<int>(k) + 1);
        for (int p = 1; p <= s.salstr_ncells; ++p) {
            const int c = s.salstr_cells(p);
            if (c == 0 || m.flow.wetflag(c) != 1) continue;  // a dry cell passes nothing
            const int face = s.salstr_faces(p);
            const double sc = st.sal(c);
            double out = outward_flux(m, c, face) * sc;
            // Outflow F = 0.2 with S(c) = 30 gives 6. Inflow F = -0.2 with a = 0.5 and S_b = 35
            // gives -6 + 0.5 × (30 - 35) = -8.5, so 8.5 psu m3/s flows in.
            if (flows_in(m, c, face)) out += ghost_face_coefficient(m, c, face) * (sc - sbc);
            ledger.net_in -= out * dt;
            // Gross adds the magnitude, so inflow and outflow both raise it.
            ledger.gross += std::fabs(out) * dt;
        }
    }
    // A wet cell held p/grav - zb over the bed of the start of the step and now holds it over the
    // moved bed.
    for (int i = 1; i <= m.grid.NCELLS; ++i) {
        float& before = ledger.bed[static_cast<size_t>(i)];
        const double rise = static_cast<double>(m.grid.zb(i)) - before;
        // Updated even for dry cells, so the next step's rise is measured from this bed.
        before = m.grid.zb(i);
        if (m.flow.wetflag(i) != 1 || rise == 0.0) continue;
        const double now = std::max(0.0, static_cast<double>(m.flow.h_held(i)));
        const double over_old_bed = std::max(0.0, static_cast<double>(m.flow.h_held(i)) + rise);
        // Held 0.5 m over a bed that rose 0.1 m gives (0.6 - 0.5) × area × salinity. A falling bed
        // gives a negative share.
        ledger.by_bed += static_cast<double>(m.grid.area(i)) * (over_old_bed - now) *
                         static_cast<double>(st.sal(i));
    }
    ++ledger.steps;
}

double salt_imbalance(const Model& m, const SaltLedger& ledger) {
    // Start 1000, net_in 50, by_bed 10 and held 1040 give 1040 - 1000 - 50 + 10 = 0.
    return held_salt(m) - ledger.start - ledger.net_in + ledger.by_bed;
}

std::string short_real(double x) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3g", x);
    return text;
}

}  // namespace zan::testing

namespace zan::testing {

void open_salt_watch(const Model& m, float lo, float hi, SaltWatch& w) {
    const int n = m.grid.NCELLS;
    w = SaltWatch{};
    w.lo = lo;
    w.hi = hi;
    w.wet.assign(static_cast<size_t>(n) + 1, 0);
    w.sal_dry.assign(static_cast<size_t>(n) + 1, 0.0f);
    for (int i = 1; i <= n; ++i) {
        w.lo = std::min(w.lo, m.salinity.sal(i));
        // Widened to the initial field, so the start is never out of bounds.
        w.hi = std::max(w.hi, m.salinity.sal(i));
        w.wet[static_cast<size_t>(i)] = m.flow.wetflag(i);
        w.sal_dry[static_cast<size_t>(i)] = m.salinity.sal(i);
    }
    open_salt_ledger(m, w.ledger);
}

void add_salt_watch_step(const Model& m, SaltWatch& w) {
    add_salt_step(m, w.ledger);
    for (int i = 1; i <= m.grid.NCELLS; ++i) {
        // Both start at 0 and only grow, so a cell inside the range adds nothing.
        w.below = std::max(w.below, w.lo - m.salinity.sal(i));
        w.above = std::max(w.above, m.salinity.sal(i) - w.hi);
        int& was = w.wet[static_cast<size_t>(i)];
        const float sal = m.salinity.sal(i);
        float& kept = w.sal_dry[static_cast<size_t>(i)];
        // A cell dry before and after the step must keep, to the bit, the salinity it had at the
        // end of the previous step.
        if (was == 0 && m.flow.wetflag(i) == 0) {
            ++w.dry_steps;
            if (sal != kept) {
                ++w.dry_changes;
                w.dry_change = std::max(w.dry_change, std::fabs(sal - kept));
            }
        }
        // Stored every step, so the next step compares against this one.
        kept = sal;
        w.wetted += was == 0 && m.flow.wetflag(i) == 1;
        w.dried += was == 1 && m.flow.wetflag(i) == 0;
        was = m.flow.wetflag(i);
    }
    w.drift = std::max(w.drift, std::fabs(salt_imbalance(m, w.ledger)));
}

void expect_salt_kept(const Model& m, const SaltWatch& w, bool open, double min_gross,
                      float bound_share) {
    // With bound_share 1e-4 and a range of 0 to 35 psu, the tolerance is 0.0035 psu.
    const float tolerance = bound_share * (w.hi - w.lo);
    EXPECT_LE(w.below, tolerance) << "a cell fell " << w.below << " below " << w.lo;
    EXPECT_LE(w.above, tolerance) << "a cell rose " << w.above << " above " << w.hi;
    ::testing::Test::RecordProperty("beyond_bounds", short_real(std::max(w.below, w.above)));
    EXPECT_EQ(w.dry_changes, 0) << "of " << w.dry_steps
                                << " steps of cells that stayed dry, by up to " << w.dry_change
                                << " psu";
    const SaltLedger& ledger = w.ledger;
    const double imbalance = salt_imbalance(m, ledger);
    if (open) {
        // An open basin must exchange more than min_gross times its starting salt, and its
        // imbalance is judged against that gross exchange.
        EXPECT_GT(ledger.gross, min_gross * ledger.start);
        EXPECT_LT(std::fabs(imbalance), 1e-4 * ledger.gross)
            << "salt gained " << imbalance << " psu m3 of a gross exchange " << ledger.gross;
        ::testing::Test::RecordProperty("salt_imbalance_of_gross",
                                        short_real(imbalance / ledger.gross));
    } else {
        EXPECT_DOUBLE_EQ(ledger.gross, 0.0);
        // drift is the largest imbalance after any step, not just the last one.
        EXPECT_LT(w.drift, 1e-5 * ledger.start)
            << "salt changed by " << w.drift << " psu m3 of " << ledger.start;
        ::testing::Test::RecordProperty("salt_drift_of_held", short_real(w.drift / ledger.start));
    }
}

}  // namespace zan::testing
