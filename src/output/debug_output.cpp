// Debug datasets: after every outer iteration the main fields go into the solution file under
// an iteration count (maxit * ntime + iter) in place of the time, so the convergence of a step
// can be followed: water level (m), current speed (m/s), eddy viscosity (m2/s), with waves the
// height (m), period (s), height vector and radiation-stress forcing, the current velocity and,
// with a wind curve, the wind stress. Dry and inactive cells read -999.
#include "output/output_services.h"
#include "output/solution_file.h"

namespace zan {

// Appends one step of each debug dataset; nothing on a grid with joint cells. Reads FlowClock
// maxit, ntime, iter and the flow and wave fields. Called by the time loop with debug_mode.
void write_debug_output(Model& model) {
    const CellGrid& g = model.grid;
    if (g.nsimple != g.NCELLS) return;
    const FlowClock& c = model.clock;
    const double t = static_cast<double>(c.maxit) * c.ntime + c.iter;
    const std::string label = output_label(model);
    const FlowState& f = model.flow;
    write_scalar_output_step(model, t, label, "Water_Elevation_Debug", false, f.zs.data());
    write_scalar_output_step(model, t, label, "Current_Magnitude_Debug", false, f.uv.data());
    write_scalar_output_step(model, t, label, "Eddy_Viscosity_Debug", false, f.vis.data());

    const WaveFieldsOnCells& w = model.wave_cells;
    const int n = g.NCELLSD;
    if (model.run.waves_on && w.waveh.size() >= n && w.wavet.size() >= n &&
        w.waveangle.size() >= n) {
        OutputWork& work = model.output_work;
        if (work.cell_x.size() != n) work.cell_x.resize(n);
        if (work.cell_y.size() != n) work.cell_y.resize(n);
        Array1<float>& a = work.cell_x;
        Array1<float>& b = work.cell_y;
        write_scalar_output_step(model, t, label, "Wave_Height_Debug", false, w.waveh.data());
        write_scalar_output_step(model, t, label, "Wave_Period_Debug", false, w.wavet.data());
        // The height vector goes to a debug dataset of its own: the regular "Wave_Height_Vec"
        // holds only steps at output times in hours.
        form_wave_height_vector(model, a, b);
        write_vector_output_step(model, t, label, "Wave_Height_Vec_Debug", false, a.data(),
                                 b.data());
        form_radiation_stress_magnitude(model, a);
        write_scalar_output_step(model, t, label, "Wave_Rad_Str_Mag_Debug", false, a.data());
        write_vector_output_step(model, t, label, "Wave_Rad_Stress_Debug", false, w.wavestrx.data(),
                                 w.wavestry.data());
    }
    write_vector_output_step(model, t, label, "Current_Velocity_Debug", false, f.u.data(),
                             f.v.data());
    if (model.settings.wind_curve_on)
        write_vector_output_step(model, t, label, "Wind_Stress_Debug", false, f.wstressx.data(),
                                 f.wstressy.data());
}

}  // namespace zan
