// The capacity formula of the run, chosen once by the card TRANSPORT_CAPACITY.
#include "transport/transport_capacity.h"

namespace zan {

// Reads transport_capacity; the formula reads and writes what it says. Called by the sediment
// step once per step.
void compute_transport_capacity(Model& model) {
    switch (model.settings.transport_capacity) {
        case TransportCapacity::default_formula:
            compute_capacity_default(model);
            break;
        case TransportCapacity::van_rijn:
            compute_capacity_van_rijn(model);
            break;
        case TransportCapacity::watanabe:
            compute_capacity_watanabe(model);
            break;
    }
}

}  // namespace zan
