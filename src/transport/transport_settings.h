// Sediment and salinity settings that no card sets: iteration limits, tolerances and bed-layer
// bounds of the transport equations, set before the cards are read.
#pragma once

#include <array>
#include <string>

namespace zan {

struct Model;

// Fall velocity of a grain-size class that no card gave.
enum class FallVelocityFormula { soulsby = 1, wu_wang = 2 };

struct SedimentSettings {
    FallVelocityFormula ifallvel = FallVelocityFormula::soulsby;  // (Soulsby)
    float beta_t = 0;            // total-load correction factor of the transient term (0.7)
    int maxitsed = 0;            // sediment iterations per step (15)
    float tolctk = 0;            // tolerance of the concentration residual (1.0e-8)
    float tolzb = 0;             // tolerance of the bed-change residual (1.0e-8)
    int nlay = 0;                // bed layers (1)
    bool lt_dataset_on = false;  // adaptation length from a dataset
    float dlay_min = 0;          // m, least thickness of the mixing layer (0.01)
    float sgm1 = 0;              // submerged specific gravity (rhos - rho) / rho, set-up
    // Label of each class, "01" to "10", appended to the per-class output dataset names.
    std::array<std::string, 10> class_label{};
};

// Largest salinity of coastal water (hypersaline lagoons); inputs lie in 0 to this.
constexpr float kLargestSalinity = 45.0f;
inline bool salinity_in_range(float v) {
    return v >= 0.0f && v <= kLargestSalinity;
}

struct SalinitySettings {
    int itersal_max = 0;  // most iterations of one salinity solve (30)
    float tolsal = 0;     // residual at which a salinity solve stops (1.0e-5)
};

// Sediment defaults of RunSettings and SedimentSettings, before the first card.
void set_sediment_defaults(Model& model);
// Salinity defaults of RunSettings and SalinitySettings, before the first card.
void set_salinity_defaults(Model& model);

}  // namespace zan
