// Creation of the wave fields on the flow cells: one REAL per cell for every field, with the
// start values a run without wave results must see (no forcing, no height, no dissipation, and
// periods of 1 s so that nothing divides by a zero period).
#include "coupling/wave_fields.h"

namespace zan {

// Reads nothing; writes every array of w. Called by setup_wave_coupling and init_sediment.
void create_wave_fields_on_cells(WaveFieldsOnCells& w, int ncellsd) {
    Array1<float>* zero_fields[] = {
        &w.wavestrx,        &w.wavestry,        &w.waveh,         &w.waveangle,
        &w.wavebreak,       &w.wavediss,        &w.wavestrx_old,  &w.wavestrx_new,
        &w.wavestry_old,    &w.wavestry_new,    &w.waveh_old,     &w.waveh_new,
        &w.waveangle_old,   &w.waveangle_new,   &w.wavebreak_old, &w.wavebreak_new,
        &w.wavediss_old,    &w.wavediss_new,    &w.waveob,        &w.wavelen,
        &w.wavestrx_ramped, &w.wavestry_ramped, &w.wavecur_speed};
    for (Array1<float>* a : zero_fields) a->resize(ncellsd, 0.0f);
    Array1<float>* period_fields[] = {&w.wavet, &w.wavet_old, &w.wavet_new};
    for (Array1<float>* a : period_fields) a->resize(ncellsd, 1.0f);
}

}  // namespace zan
