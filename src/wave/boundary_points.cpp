// Multi-point boundary input: mean spectrum, per-row energy factors and direction offsets.
//
// A point's energy is Sum_window Sum_f S(f, b) and its mean direction atan2 of the sums of
// S sin(theta) and S cos(theta). Energies are normalised by their mean over the points and
// directions become offsets in bins from the record's mean direction. A boundary row takes the
// values of a point within 5 m, otherwise the inverse-squared-distance mean of all points and of
// two extra points at the ends of column 1 (each a copy of a record point).
//
//   column 1, input orientation:   (x0 - s sin az, y0 + s cos az), s = lower edge of the row
//        extra point npts + 2  o  (far end, s = Ly)
//                              |  rows nj .. 1
//        extra point npts + 1  o  (x0, y0)
#include "wave/boundary_points.h"

#include <cmath>

#include "base/console.h"
#include "base/free_format.h"
#include "wave/bin_shift.h"
#include "wave/case_spectrum.h"

namespace zan {
namespace {

struct PointSums {
    float energy = 0;
    float sin_sum = 0;
    float cos_sum = 0;
};

PointSums window_sums(const Array2<float>& s, const WaveSpectralBins& bins) {
    PointSums t;
    for (int b = bins.idir_first; b <= bins.idir_last; ++b) {
        for (int f = 1; f <= bins.nf; ++f) {
            t.energy += s(f, b);
            t.sin_sum += s(f, b) * bins.sinth(b);
            t.cos_sum += s(f, b) * bins.costh(b);
        }
    }
    return t;
}

void keep_point(WaveInputSpectrum& in, int p, const PointSums& t) {
    in.point_energy(p) = t.energy;
    in.point_dir(p) = std::atan2(t.sin_sum, t.cos_sum);
    in.points_sin_sum += t.sin_sum;
    in.points_cos_sum += t.cos_sum;
}

float squared_distance(float x1, float y1, float x2, float y2) {
    const float dx = x1 - x2, dy = y1 - y2;
    return dx * dx + dy * dy;
}

// Rows of input column 1 whose centres lie beyond the span of the record's points along the
// boundary, each point standing for the boundary up to half the mean spacing of the points on
// either side of it: such rows take the energy and direction of the nearest end point, whatever
// the coarse grid had there. Warned of once per run (console and run log), with the counts below
// the first point and above the last. s is the distance along column 1 from the grid's origin.
void warn_of_rows_beyond_points(Model& m, float sin_az, float cos_az) {
    const WaveInputSpectrum& in = m.wave_input;
    const WaveGrid& g = m.wave_grid;
    if (in.npts < 2 || m.wave_files.points_span_told) return;
    float lo = 0, hi = 0;
    for (int p = 1; p <= in.npts; ++p) {
        const float s = -(in.point_x(p) - g.x0) * sin_az + (in.point_y(p) - g.y0) * cos_az;
        if (p == 1 || s < lo) lo = s;
        if (p == 1 || s > hi) hi = s;
    }
    const float half_spacing = 0.5f * (hi - lo) / static_cast<float>(in.npts - 1);
    int below = 0, above = 0;
    float s = 0;
    for (int j = 1; j <= g.nj; ++j) {
        const float centre = s + 0.5f * g.dy_cells(j);
        s += g.dy_cells(j);
        if (centre < lo - half_spacing) ++below;
        if (centre > hi + half_spacing) ++above;
    }
    if (below + above == 0) return;
    m.wave_files.points_span_told = true;
    write_console_and_log(
        {free_line("WARNING: Spectrum file ", m.wave_files.spectrum.file_name, ": ", below + above,
                   " of the ", g.nj, " boundary rows lie beyond the span of its ", in.npts,
                   " boundary points"),
         free_line("         Along the boundary (input column 1, from the grid's origin) the "
                   "points lie from ",
                   lo, " to ", hi, " m and the rows from 0.0 to ", s, " m: the ", below,
                   " rows below the first point and the ", above,
                   " above the last take the spectrum of the nearest end point")});
}

}  // namespace

void start_boundary_points(Model& m) {
    WaveInputSpectrum& in = m.wave_input;
    in.points_sin_sum = 0;
    in.points_cos_sum = 0;
    keep_point(in, 1, window_sums(in.spec_in, m.wave_bins));
}

void add_boundary_point(Model& m, int p) {
    WaveInputSpectrum& in = m.wave_input;
    const WaveSpectralBins& bins = m.wave_bins;
    if (direction_mode(m.wave_case.dir_mode) == DirectionMode::regrouped)
        regroup_direction_bins(in.point_spec, bins.nf, bins.idir_last);
    for (int b = bins.idir_first; b <= bins.idir_last; ++b)
        for (int f = 1; f <= bins.nf; ++f) in.spec_in(f, b) += in.point_spec(f, b);
    keep_point(in, p, window_sums(in.point_spec, bins));
}

void finish_boundary_points(Model& m) {
    WaveInputSpectrum& in = m.wave_input;
    WaveSpectralBins& bins = m.wave_bins;
    WaveCase& c = m.wave_case;
    WaveGrid& g = m.wave_grid;
    WaveBoundaryRows& rows = m.wave_rows;
    const int npts = in.npts > 1 ? in.npts : 1;
    const float count = static_cast<float>(npts);

    const float dir_all = std::atan2(in.points_sin_sum, in.points_cos_sum);
    for (int b = bins.idir_first; b <= bins.idir_last; ++b)
        for (int f = 1; f <= bins.nf; ++f) in.spec_in(f, b) /= count;
    float hs_sum = 0, e_sum = 0;
    for (int p = 1; p <= npts; ++p) {
        in.point_dir(p) = (in.point_dir(p) - dir_all) / bins.dtheta;
        hs_sum += in.point_hs(p);
        e_sum += in.point_energy(p);
    }
    g.hs_cap = hs_sum / count;
    const float e_mean = e_sum / count;
    for (int p = 1; p <= npts; ++p)  // points without energy share it evenly
        in.point_energy(p) = e_mean > 0 ? in.point_energy(p) / e_mean : 1.0f;

    // Extra points at both ends of column 1; each copies point 1, or the last later point that
    // lies nearer to it than point 1 does.
    const float az = g.azimuth * c.wave_deg2rad;
    const float sin_az = std::sin(az), cos_az = std::cos(az);
    float ly = 0;
    for (int j = 1; j <= g.nj; ++j) ly += g.dy_cells(j);
    const float ex[2] = {g.x0, g.x0 - ly * sin_az};
    const float ey[2] = {g.y0, g.y0 + ly * cos_az};
    for (int e = 0; e < 2; ++e) {
        const int k = npts + 1 + e;
        const float d1 = squared_distance(in.point_x(1), in.point_y(1), ex[e], ey[e]);
        int from = 1;
        for (int p = 2; p <= npts; ++p)
            if (squared_distance(in.point_x(p), in.point_y(p), ex[e], ey[e]) < d1) from = p;
        in.point_energy(k) = in.point_energy(from);
        in.point_dir(k) = in.point_dir(from);
    }

    warn_of_rows_beyond_points(m, sin_az, cos_az);

    // Boundary rows: a point within 5 m decides, else the inverse-squared-distance mean.
    float s = 0;
    for (int j = 1; j <= g.nj; ++j) {
        const float rx = g.x0 - s * sin_az, ry = g.y0 + s * cos_az;
        s += g.dy_cells(j);
        int near = 0;
        float we = 0, wd = 0, w = 0;
        for (int k = 1; k <= npts + 2; ++k) {
            const float px = k <= npts ? in.point_x(k) : ex[k - npts - 1];
            const float py = k <= npts ? in.point_y(k) : ey[k - npts - 1];
            const float d2 = squared_distance(px, py, rx, ry);
            if (d2 < 25.0f) near = k;
            if (near == 0) {
                we += in.point_energy(k) / d2;
                wd += in.point_dir(k) / d2;
                w += 1.0f / d2;
            }
        }
        if (near > 0) {
            rows.bnd_factor(j) = in.point_energy(near);
            rows.bnd_shift(j) = in.point_dir(near);
        } else {
            rows.bnd_factor(j) = we / w;
            rows.bnd_shift(j) = wd / w;
        }
    }

    // Turn between the grid that wrote the record and this one.
    float turn = in.spec_angle - g.azimuth;
    c.wind_dir += turn;
    if (turn > 360.0f) {
        turn -= 360.0f;
    } else if (turn < -360.0f) {
        turn += 360.0f;
    }
    const int bins_of_half_turn =
        direction_mode(c.dir_mode) == DirectionMode::regrouped ? bins.idir_last + 1 : in.nd + 1;
    const float rot = static_cast<float>(bins_of_half_turn) * turn / 180.0f;
    if (std::fabs(rot) >= 0.01f) {
        write_console({free_line(" "),
                       free_line("Child Grid total rotation bin(s) = ", std::lround(rot)),
                       free_line(" ")});
        const std::ptrdiff_t stride = in.spec_in.extent1();
        for (int f = 1; f <= bins.nf; ++f)
            shift_spectrum_bins(&in.spec_in(f, 1), stride, bins.idir_first, bins.idir_last, rot);
    }
}

}  // namespace zan
