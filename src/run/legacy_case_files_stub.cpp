// Placeholder of the legacy case-file writer: this build writes no legacy case files.
#include "run/legacy_case_files.h"

namespace zan {

void write_legacy_case_files(Model& /*model*/) {}

}  // namespace zan
