// Convection schemes. The coefficient a of a face of cell i links phi(i) to its neighbour for
// the flux F through the face (m3/s, positive towards +x on east and west faces and towards +y
// on north and south faces) and the diffusive conductance D = difface * hface * dgeo (m3/s):
//   hybrid       a = D max(0, 1 - |F/D|/2) + max(0, -F) (north/east) or max(0, F) (south/west)
//   exponential  the exact steady 1D solution with Peclet number P = F/D
//   HLPA         upwind, with the hybrid linear/parabolic face value entering su as a deferred
//                correction (simple cells between active cells only)
// Simple cells take slots 1..4 as the north, east, south and west faces; joint cells go by
// face_side.
#include "flow/convection_schemes.h"

#include <cmath>

#include "flow/face_directions.h"
#include "run/model.h"

namespace zan {

// The first term is the diffusion part, which falls linearly to zero once |F| reaches 2D. The
// second term is the upwind part. eps keeps the ratio finite when D is 0, and then only the upwind
// part remains. For example, F = 2 and D = 1 give a diffusion part of 0, so a = 0 on a north/east
// face and 2 on a south/west face.
float hybrid_coefficient(float flux, float diff, bool north_east, float eps) {
    const float a = diff * std::max(0.0f, 1.0f - 0.5f * std::fabs(flux / (diff + eps)));
    return a + (north_east ? std::max(0.0f, -flux) : std::max(0.0f, flux));
}

// With P = 1, F = 1 and D = 1, e is about 2.718. A north/east face gets 1/1.718, about 0.582, and
// a south/west face gets 2.718/1.718, about 1.582. The two always differ by F.
float exponential_coefficient(float flux, float diff, bool north_east) {
    if (flux == 0.0f && diff == 0.0f) return 0.0f;  // no transport through the face
    // If D is 0 and F is not, the float division gives ±infinity. That lands in one of the two
    // branches below and yields the upwind value.
    const float p = flux / diff;
    // For large |P| the exact forms tend to their upwind limits: F/(e-1) goes to 0 and F e/(e-1)
    // goes to F. The limits are returned without evaluating the exponential.
    if (p > 50.0f) return north_east ? 0.0f : flux;
    // For negative P, e goes to 0, so F/(e-1) goes to -F and F e/(e-1) goes to 0.
    if (p < -50.0f) return north_east ? -flux : 0.0f;
    // Near P = 0 both forms tend to D, and e - 1 would lose precision or divide by almost zero.
    if (p >= -0.001f && p < 0.001f) return diff;
    const float e = static_cast<float>(std::exp(static_cast<double>(p)));
    return north_east ? flux / (e - 1.0f) : (flux * e) / (e - 1.0f);
}

namespace {

// Diffusive conductance of the face, in m3/s, used as D by both rules.
inline float conductance(const FlowState& f, const CellGrid& g, int i, int k) {
    return f.difface(i, k) * f.hface(i, k) * g.dgeo(i, k);
}

enum class FaceRule { hybrid, exponential };

// Values outside the two enumerators fall through to 0.
inline float face_coefficient(FaceRule rule, float flux, float diff, bool north_east, float eps) {
    switch (rule) {
        case FaceRule::hybrid:
            return hybrid_coefficient(flux, diff, north_east, eps);
        case FaceRule::exponential:
            return exponential_coefficient(flux, diff, north_east);
    }
    return 0.0f;
}

void assemble_simple_cells(Model& model, FaceRule rule) {
    const CellGrid& g = model.grid;
    const FlowState& f = model.flow;
    LinearSystem& sys = model.sys;
    const float eps = model.settings.eps;
    // Slots 1 and 2 (north, east) take the north/east form, and slots 3 and 4 take the other form.
    for (int n = 1; n <= g.nsimple; ++n) {
        const int i = g.simple_cells(n);
        for (int k = 1; k <= 4; ++k) {
            sys.acoef(i, k) =
                face_coefficient(rule, f.flux(i, k), conductance(f, g, i, k), k <= 2, eps);
        }
        sys.sp(i) = 0.0f;
        sys.su(i) = 0.0f;
    }
}

void assemble_joint_cells(Model& model, FaceRule rule) {
    const CellGrid& g = model.grid;
    const FlowState& f = model.flow;
    LinearSystem& sys = model.sys;
    const float eps = model.settings.eps;
    for (int n = 1; n <= g.njoint; ++n) {
        const int i = g.joint_cells(n);
        // Every used slot is cleared first, so a slot whose face_side lies outside 1..4 is skipped
        // below and keeps 0.
        for (int k = 1; k <= g.ncface(i); ++k) sys.acoef(i, k) = 0.0f;
        for (int k = 1; k <= g.ncface(i); ++k) {
            const int side = g.face_side(i, k);
            if (side < 1 || side > 4) continue;
            sys.acoef(i, k) =
                face_coefficient(rule, f.flux(i, k), conductance(f, g, i, k), side <= 2, eps);
        }
        sys.sp(i) = 0.0f;
        sys.su(i) = 0.0f;
    }
}

}  // namespace

void assemble_hybrid_coefficients(Model& model) {
    assemble_simple_cells(model, FaceRule::hybrid);
    assemble_joint_cells(model, FaceRule::hybrid);
}

void assemble_exponential_coefficients(Model& model) {
    assemble_simple_cells(model, FaceRule::exponential);
    assemble_joint_cells(model, FaceRule::exponential);
}

void assemble_hlpa_coefficients(Model& model, const Array1<float>& phi) {
    const CellGrid& g = model.grid;
    const FlowState& f = model.flow;
    LinearSystem& sys = model.sys;
    const float eps = model.settings.eps;

    for (int n = 1; n <= g.nsimple; ++n) {
        const int b = g.simple_cells(n);
        float correction_sum = 0.0f;
        for (int k = 1; k <= 4; ++k) {
            const bool north_east = k <= 2;
            const float flux = f.flux(b, k);
            const float diff = conductance(f, g, b, k);
            const int c = g.nbcell(b, k);
            // A neighbour outside 1..NCELLS gets the hybrid coefficient and adds no correction to
            // su.
            if (c > g.NCELLS || c < 1) {
                sys.acoef(b, k) = hybrid_coefficient(flux, diff, north_east, eps);
                continue;
            }
            //   far-upwind   upwind   downwind          on a north/east face, F >= 0:
            //      UU    ->    U   ->    W                 UU = nb(B, opposite), U = B, W = C
            const bool upwind_is_b = north_east ? flux >= 0.0f : flux < 0.0f;
            // Take a north face (k = 1) with F >= 0. Then up = b, down = c, and far = nbcell(b,
            // 3), the south neighbour. With F < 0, up = c, down = b, and far = nbcell(c, 1), the
            // cell north of c.
            const int up = upwind_is_b ? b : c;
            const int down = upwind_is_b ? c : b;
            const int far =
                upwind_is_b ? g.nbcell(b, kOppositeSide[static_cast<size_t>(k)]) : g.nbcell(c, k);
            // The implicit part is pure upwind plus the full conductance. The higher-order face
            // value enters only through su.
            sys.acoef(b, k) =
                north_east ? diff + std::max(0.0f, -flux) : diff + std::max(0.0f, flux);

            const float pu = phi(up);
            const float pw = phi(down);
            // A far-upwind index below 1 sets puu = pu, which makes the correction 0.
            const float puu = far >= 1 ? phi(far) : pu;
            float corr = 0.0f;
            // This test holds exactly when (pu - puu)/(pw - puu) lies strictly between 0 and 1,
            // the monotone range. When pw equals puu the left side is 0, so the test fails and the
            // division below is never reached.
            if (std::fabs(pw - puu) > std::fabs(pw - 2.0f * pu + puu)) {
                // Example: puu = 0, pu = 1, pw = 2 and F = 3 give 3 * 1 * 1 / 2 = 1.5.
                corr = ((flux * (pw - pu)) * (pu - puu)) / (pw - puu);
            }
            // North/east faces subtract and south/west faces add, matching the signs of F on the
            // two kinds of face.
            correction_sum = north_east ? correction_sum - corr : correction_sum + corr;
        }
        sys.sp(b) = 0.0f;
        sys.su(b) = correction_sum;
    }
    // Joint cells get the exponential rule and no deferred correction.
    assemble_joint_cells(model, FaceRule::exponential);
}

bool convection_coefficients_use_field(AdvectionScheme scheme) {
    switch (scheme) {
        case AdvectionScheme::hybrid:
        case AdvectionScheme::exponential:
            return false;
        case AdvectionScheme::hlpa:
            return true;
    }
    // Reached only for values outside the listed enumerators.
    return true;
}

void keep_convection_coefficients(Model& model) {
    const CellGrid& g = model.grid;
    LinearSystem& sys = model.sys;
    // The kept array is resized, filled with zeros, only when its extents differ from acoef.
    // Otherwise its entries from earlier calls are overwritten slot by slot.
    if (sys.acoef_kept.extent1() != sys.acoef.extent1() ||
        sys.acoef_kept.extent2() != sys.acoef.extent2())
        sys.acoef_kept.resize(sys.acoef.extent1(), sys.acoef.extent2(), 0.0f);
    for (int k = 1; k <= 4; ++k) {
        for (int n = 1; n <= g.nsimple; ++n) {
            const int i = g.simple_cells(n);
            sys.acoef_kept(i, k) = sys.acoef(i, k);
        }
    }
    for (int n = 1; n <= g.njoint; ++n) {
        const int i = g.joint_cells(n);
        for (int k = 1; k <= g.ncface(i); ++k) sys.acoef_kept(i, k) = sys.acoef(i, k);
    }
}

void restore_convection_coefficients(Model& model) {
    const CellGrid& g = model.grid;
    LinearSystem& sys = model.sys;
    for (int k = 1; k <= 4; ++k) {
        for (int n = 1; n <= g.nsimple; ++n) {
            const int i = g.simple_cells(n);
            sys.acoef(i, k) = sys.acoef_kept(i, k);
        }
    }
    // su is reset to 0 as well. Any deferred correction an assembly had written there is not kept.
    for (int n = 1; n <= g.nsimple; ++n) {
        const int i = g.simple_cells(n);
        sys.sp(i) = 0.0f;
        sys.su(i) = 0.0f;
    }
    for (int n = 1; n <= g.njoint; ++n) {
        const int i = g.joint_cells(n);
        for (int k = 1; k <= g.ncface(i); ++k) sys.acoef(i, k) = sys.acoef_kept(i, k);
        sys.sp(i) = 0.0f;
        sys.su(i) = 0.0f;
    }
}

float kept_dry_concentration(const Model& model, int i, int ks) {
    const FlowState& f = model.flow;
    const float c1 = model.sed.Ctk1(i, ks);
    // The test also returns c1 when h is not greater than 0 or is NaN, since the negated
    // comparison catches both.
    if (f.h(i) == f.h_old(i) || !(f.h(i) > 0.0f)) return c1;
    // h_old * Ctk1 is conserved. For example, h_old = 0.2, h = 0.1 and Ctk1 = 2 give 4.
    return f.h_old(i) * c1 / f.h(i);
}

void mask_dry_sediment_coefficients(Model& model, int ks) {
    const CellGrid& g = model.grid;
    const FlowState& f = model.flow;
    const BoundaryLists& bl = model.bnd_lists;
    SedimentState& sed = model.sed;
    LinearSystem& sys = model.sys;

    for (int i = 1; i <= g.NCELLS; ++i) {
        if (f.wetflag(i) == 0) {
            // A dry cell passes no water and keeps the sediment of the water it holds.
            sed.Ctk(i, ks) = kept_dry_concentration(model, i, ks);
            for (int k = 1; k <= kMaxFaces; ++k) sys.acoef(i, k) = 0.0f;
            // With every neighbour link at 0, the row keeps only sp = -1 and su, which holds the
            // cell at the kept concentration.
            sys.sp(i) = -1.0f;
            sys.su(i) = sed.Ctk(i, ks);
        } else {
            for (int k = 1; k <= g.ncface(i); ++k) {
                const int n = g.nbcell(i, k);
                // Only the wet cell's own link is closed here; the dry side already had all its
                // slots cleared above.
                if (n >= 1 && f.wetflag(n) == 0) sys.acoef(i, k) = 0.0f;
            }
        }
    }
    // Runs after the wet/dry pass, so land faces are closed whatever the wetness of their cells.
    for (int k = 1; k <= bl.nland; ++k) sys.acoef(bl.land_cell(k), bl.land_face(k)) = 0.0f;

    // An inflow entry holds its cell at the given concentration; any other closes its face.
    auto fix_entry = [&](int c, int face, bool river) {
        const int s = g.face_side(c, face);
        // A face is inflow when the cell's own velocity points into the cell through it. On a
        // north face (side 1) that means v < 0, and on a west face (side 4) it means u > 0.
        const bool inflow = (s == 1 && f.v(c) < 0.0f) || (s == 2 && f.u(c) < 0.0f) ||
                            (s == 3 && f.v(c) > 0.0f) || (s == 4 && f.u(c) > 0.0f);
        if (!inflow) {
            sys.acoef(c, face) = 0.0f;
            return;
        }
        // Runs after the dry masking, so an inflow boundary cell is fixed here even if it was
        // masked as dry. Where a cell appears in several lists, the last list processed decides
        // its row.
        for (int k = 1; k <= kMaxFaces; ++k) sys.acoef(c, k) = 0.0f;
        sys.sp(c) = -1.0f;
        const bool clear_water =
            river && model.settings.sediment_river_bc != SedimentRiverBc::equilibrium;
        sys.su(c) = clear_water ? 0.0f : sed.Ctkstar(c, ks);
    };
    // The pointer array's entry at index nwse is taken as the number of entries, and no strings
    // give 0 entries.
    const int nwse_entries = bl.nwse >= 1 ? bl.wse_ptr[static_cast<size_t>(bl.nwse)] : 0;
    for (int e = 1; e <= nwse_entries; ++e) fix_entry(bl.wse_cell(e), bl.wse_face(e), false);
    const int nriv_entries = bl.nriver >= 1 ? bl.riv_ptr[static_cast<size_t>(bl.nriver)] : 0;
    for (int e = 1; e <= nriv_entries; ++e) fix_entry(bl.riv_cell(e), bl.riv_face(e), true);
    const int nxsh_entries = bl.nxsh >= 1 ? bl.xsh_ptr[static_cast<size_t>(bl.nxsh)] : 0;
    for (int e = 1; e <= nxsh_entries; ++e) fix_entry(bl.xsh_cell(e), bl.xsh_face(e), false);
}

void assemble_convection_coefficients(Model& model, const Array1<float>& phi) {
    // phi is read only by the HLPA branch. A scheme value outside the three cases leaves the
    // system unchanged.
    switch (model.sys.ndsch) {
        case AdvectionScheme::hybrid:
            assemble_hybrid_coefficients(model);
            break;
        case AdvectionScheme::exponential:
            assemble_exponential_coefficients(model);
            break;
        case AdvectionScheme::hlpa:
            assemble_hlpa_coefficients(model, phi);
            break;
    }
}

}  // namespace zan
