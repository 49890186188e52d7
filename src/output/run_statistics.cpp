// Run statistics over the window of GLOBAL_STATISTICS (hours), sampled when the model time is an
// exact multiple of the sampling interval (tested in seconds): per active cell the largest current
// speed (m/s) and water level (m), the signed velocity component of largest magnitude, the
// velocity sums (for the mean current), the wet time (hours) and, with sediment, the peak,
// positive, negative, net and gross sums of the total-load transport (m2/s). At the end of the run
// they go to the solution file under the simulation label, every cell written.
#include <cmath>

#include "base/console.h"
#include "base/free_format.h"
#include "output/output_services.h"
#include "output/solution_file.h"

namespace zan {
namespace {

// Keeps the value of larger magnitude; a tie keeps the old one.
inline void keep_peak(float& peak, float value) {
    if (std::fabs(value) > std::fabs(peak)) peak = value;
}

}  // namespace

// Sizes every accumulator to NCELLSD and sets it and stat_samples to 0. Called once by the
// card-mode start-up when stat_on.
void init_global_statistics(Model& model) {
    GlobalStatistics& st = model.stats;
    const int n = model.grid.NCELLSD;
    st.stat_samples = 0;
    for (Array1<float>* a :
         {&st.stat_uvmag_max, &st.stat_wse_max, &st.stat_u_peak, &st.stat_v_peak, &st.stat_u_sum,
          &st.stat_v_sum, &st.stat_wet_hours, &st.stat_qx_peak, &st.stat_qy_peak, &st.stat_qx_pos,
          &st.stat_qy_pos, &st.stat_qx_neg, &st.stat_qy_neg, &st.stat_qx_net, &st.stat_qy_net,
          &st.stat_qx_gross, &st.stat_qy_gross})
        a->resize(n, 0.0f);
}

// Takes one sample of the flow (and sediment) fields of the active cells when the model time
// (t_h = time / 3600, hours, single precision) lies in [stat_start, stat_end] and is a multiple of
// stat_interval. Reads FlowState u, v, uv, zs, the wet flag at output and SedimentState qx, qy;
// writes GlobalStatistics. Called by the time loop after every step when stat_on.
void accumulate_global_statistics(Model& model) {
    const RunSettings& s = model.settings;
    const float t_h = model.clock.time / 3600.0f;
    if (t_h < s.stat_start || t_h > s.stat_end) return;
    // The multiple is tested on the model time in seconds, which steps of whole seconds hold
    // exactly: in hours an interval such as 0.1 h has no exact value and its multiples would be
    // missed at random.
    const float r = std::fmod(model.clock.time, s.stat_interval * 3600.0f);
    if (r > 1.0e-10f) return;

    GlobalStatistics& st = model.stats;
    const FlowState& f = model.flow;
    const bool first = st.stat_samples == 0;
    ++st.stat_samples;
    const int n = model.grid.NCELLS;
    for (int i = 1; i <= n; ++i) {
        st.stat_uvmag_max(i) = std::max(st.stat_uvmag_max(i), f.uv(i));
        st.stat_wse_max(i) = first ? f.zs(i) : std::max(st.stat_wse_max(i), f.zs(i));
        keep_peak(st.stat_u_peak(i), f.u(i));
        keep_peak(st.stat_v_peak(i), f.v(i));
        st.stat_u_sum(i) += f.u(i);
        st.stat_v_sum(i) += f.v(i);
        if (wet_at_output(model, i)) st.stat_wet_hours(i) += s.stat_interval;
    }
    if (!s.calc_sediment) return;
    const SedimentState& sed = model.sed;
    for (int i = 1; i <= n; ++i) {
        const float qx = sed.qx(i);
        const float qy = sed.qy(i);
        keep_peak(st.stat_qx_peak(i), qx);
        keep_peak(st.stat_qy_peak(i), qy);
        if (qx > 0) {
            st.stat_qx_pos(i) += qx;
        } else {
            st.stat_qx_neg(i) += qx;
        }
        if (qy > 0) {
            st.stat_qy_pos(i) += qy;
        } else {
            st.stat_qy_neg(i) += qy;
        }
        st.stat_qx_net(i) += qx;
        st.stat_qy_net(i) += qy;
        st.stat_qx_gross(i) += std::fabs(qx);
        st.stat_qy_gross(i) += std::fabs(qy);
    }
}

// Writes the statistics to the solution file at the time of the last computed step, every cell
// written (dry ones too), and a run-log line with the number of samples; with no sample nothing
// is written but that line. Reads GlobalStatistics; called once after the time loop when stat_on.
void write_final_statistics(Model& model) {
    GlobalStatistics& st = model.stats;
    append_run_log(free_line("Run statistics: ", st.stat_samples, " samples taken"));
    if (st.stat_samples == 0 || st.stat_uvmag_max.size() < model.grid.NCELLSD) return;

    const OutputWork& w = model.output_work;
    const double t_h = output_time_hours(w.has_step_time ? w.last_step_time : model.clock.time);
    const std::string label = output_label(model);
    write_scalar_output_step(model, t_h, label, "Max_Current_Magnitude", true,
                             st.stat_uvmag_max.data());
    write_scalar_output_step(model, t_h, label, "Max_Water_Elevation", true,
                             st.stat_wse_max.data());
    write_vector_output_step(model, t_h, label, "Peak_Current_Velocity", true,
                             st.stat_u_peak.data(), st.stat_v_peak.data());

    Array1<float>& mx = model.output_work.cell_x;
    Array1<float>& my = model.output_work.cell_y;
    const int n = model.grid.NCELLSD;
    if (mx.size() != n) mx.resize(n);
    if (my.size() != n) my.resize(n);
    const float samples = static_cast<float>(st.stat_samples);
    for (int i = 1; i <= n; ++i) {
        mx(i) = st.stat_u_sum(i) / samples;
        my(i) = st.stat_v_sum(i) / samples;
    }
    write_vector_output_step(model, t_h, label, "Mean_Current_Velocity", true, mx.data(),
                             my.data());
    write_scalar_output_step(model, t_h, label, "Wet_Hours", true, st.stat_wet_hours.data());

    if (!model.settings.calc_sediment) return;
    write_vector_output_step(model, t_h, label, "Peak_Total_Transport", true,
                             st.stat_qx_peak.data(), st.stat_qy_peak.data());
    write_vector_output_step(model, t_h, label, "Net_Total_Transport", true, st.stat_qx_net.data(),
                             st.stat_qy_net.data());
    write_vector_output_step(model, t_h, label, "Gross_Total_Transport", true,
                             st.stat_qx_gross.data(), st.stat_qy_gross.data());
    write_vector_output_step(model, t_h, label, "Positive_Total_Transport", true,
                             st.stat_qx_pos.data(), st.stat_qy_pos.data());
    write_vector_output_step(model, t_h, label, "Negative_Total_Transport", true,
                             st.stat_qx_neg.data(), st.stat_qy_neg.data());
}

}  // namespace zan
