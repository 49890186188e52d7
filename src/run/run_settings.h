// RunSettings: the flow model's settings from the card file (or the legacy parameter file).
// Every field starts at zero/false/blank; the card reader sets the defaults before the first card.
#pragma once

namespace zan {

struct RunSettings {
    // Filled card by card by the card reader.
};

}  // namespace zan
