// Defaults of the sediment and salinity settings, set by the card reader before the first card so
// that a card file without sediment or salinity cards runs with these values.
#include "transport/transport_settings.h"

#include "run/model.h"

namespace zan {

// Reads nothing; writes the sediment fields of RunSettings and SedimentSettings.
// Called by read_card_file before the first card.
void set_sediment_defaults(Model& model) {
    RunSettings& s = model.settings;
    SedimentSettings& ss = model.sed_settings;
    s.sediment_porosity = 0.4f;
    s.sediment_density = 2650.0f;
    s.calc_sediment = false;
    s.use_avalanching = false;
    ss.maxitsed = 15;
    s.use_bedslope = true;
    s.single_size = true;
    s.bed_load_scale_factor = 1.0f;
    s.susp_load_scale_factor = 1.0f;
    s.calc_morph_during_ramp = false;
    s.transport_grain = false;
    s.morph_accel_factor = 1.0f;
    ss.lt_dataset_on = false;
    s.slope_coefficient = 1.0f;
    s.nsed = 1;
    s.adaptation_length_total = 10.0f;
    ss.nlay = 1;
    ss.beta_t = 0.7f;
    s.schmidt_number = 1.0f;
    ss.tolctk = 1.0e-8f;
    s.repose_angle = 30.0f;
    ss.tolzb = 1.0e-8f;
    s.avalanche_maximum_iterations = 200;
    s.sediment_river_bc = SedimentRiverBc::equilibrium;
    ss.dlay_min = 0.01f;
    s.transport_capacity = TransportCapacity::default_formula;
    s.constant_wave_height = 0.08f;
    ss.ifallvel = FallVelocityFormula::soulsby;
    s.constant_wave_period = 1.5f;
    s.a_coefficient_watanabe = 0.5f;
    s.sed_frac_given = false;
    s.constant_waves = false;
    s.constant_wave_direction = 0.0f;
}

// Reads nothing; writes the salinity fields of RunSettings and SalinitySettings. The initial
// salinity is the constant salinity_ic unless a SALINITY_IC_ASCII card names a points file.
// Called by read_card_file before the first card, after set_sediment_defaults.
void set_salinity_defaults(Model& model) {
    model.sal_settings.itersal_max = 30;
    model.sal_settings.tolsal = 1.0e-5f;
    model.settings.calc_salinity = false;
    model.settings.nsal_strings = 0;
    model.settings.salinity_ic = 30.0f;
    model.settings.sal_ic_constant = true;
}

}  // namespace zan
