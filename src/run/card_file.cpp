// Card file reader (record loop to follow).
#include "run/card_file.h"

#include "run/model.h"

namespace zan {

void read_card_file(Model&) {}

}  // namespace zan
