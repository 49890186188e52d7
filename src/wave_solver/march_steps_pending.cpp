// Structure, set-up, mound and reflection steps of the march: not in this build yet, so they
// leave the marched field as it is.
#include "wave_solver/march_steps.h"

namespace zan {

void allocate_march_work(MarchWork& work) {
    work.smooth_w.resize(wave_line_size - 1, 0.0f);
    work.smooth_d.resize(wave_line_size - 1, 0.0f);
    work.bwd_entry.resize(2 * wave_line_size, 0);
    work.bwd_row.resize(2 * wave_line_size, 0);
    work.bwd_coef.resize(2 * wave_line_size, 0.0f);
    work.bwd_angle.resize(2 * wave_line_size, 0.0f);
}
void apply_column_structures(Model&, int) {}
void compute_column_setup_and_runup(Model&, MarchWork&, int) {}
void apply_bottom_mounds(Model&, int) {}
void capture_backward_reflection(Model&, int) {}
void run_backward_reflection_sweep(Model&, MarchWork&, int) {}

}  // namespace zan
