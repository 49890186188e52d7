#include "support/sediment_ledger.h"

#include <cmath>

namespace zan::testing {
namespace {

double bed_density(const Model& m) {
    return (1.0 - static_cast<double>(m.settings.sediment_porosity)) *
           static_cast<double>(m.settings.sediment_density);
}

}  // namespace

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
    if (ledger.gross.empty()) {
        ledger.start.assign(static_cast<size_t>(m.settings.nsed), 0.0);
        ledger.gross.assign(static_cast<size_t>(m.settings.nsed), 0.0);
    }
    for (int k = 1; k <= m.settings.nsed; ++k) {
        double step = 0;
        for (int i = 1; i <= m.grid.NCELLS; ++i) {
            step += static_cast<double>(m.grid.area(i)) * std::fabs(m.sed.dzbk(i, k));
        }
        ledger.gross[static_cast<size_t>(k - 1)] += bed * step;
    }
}

double class_imbalance(const Model& m, const SedimentLedger& ledger, int k) {
    return suspended_class_mass(m, k) + bed_class_change(m, k) -
           ledger.start[static_cast<size_t>(k - 1)];
}

}  // namespace zan::testing
