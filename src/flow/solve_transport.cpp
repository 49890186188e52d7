// Solve driver (placeholder).
#include "flow/solve_transport.h"

#include "run/model.h"

namespace zan {
void solve_transport_equation(Model&, Array1<float>&, int) {}
}  // namespace zan
