// Working state of the card reader and the value readers and word tests that every card shares.
// Internal to the card reader (src/run/card_*.cpp).
#pragma once

#include <array>
#include <string>
#include <vector>

#include "base/free_reader.h"

namespace zan {

struct Model;

// Lives only while read_card_file runs.
struct CardRead {
    FreeReader file;                       // the card file
    std::string card;                      // keyword of the card being read
    std::array<bool, 5> series_created{};  // TIME_SERIES_1..4 read
    std::string sed_diam_card;             // card that created sed_diam (empty: none yet)
    std::string sed_frac_card;             // card that created sed_frac
    std::string sed_wfall_card;            // card that created sed_wfall
    std::string constant_wave_card;        // first CONSTANT_WAVE_* card (empty: none)
    bool hiding_card_given = false;        // a HIDING_EXPOSURE_COEFFICIENT card was read
    bool wind_curve_read = false;
    bool obs_block_read = false;
    bool params_file_given = false;
};

// Value readers of the current card: each reads the next item of the card's list into the field;
// a null item or a slash leaves the field as it was. A value that cannot be read, or the end of
// the file before it, stops the run naming the card, the file and the line.
void card_real(CardRead& cr, float& field);
void card_real(CardRead& cr, double& field);
void card_int(CardRead& cr, int& field);
void card_text(CardRead& cr, std::string& field);
void skip_card_text(CardRead& cr);  // a file-name token that the card reads and does not keep

// Numbers left on the card's current record after the last value read (up to a word, a slash or
// the record's end): values of a list beyond its count.
int numbers_left_on_record(const FreeReader& r);

// Word of a switch or choice card; false (word untouched) for a null item or a slash.
bool card_word(CardRead& cr, std::string& word);
// ON/OFF switch: "ON" sets the switch, a word beginning "OFF" clears it, any other word leaves it.
void card_switch(CardRead& cr, bool& field);
// ON prefix: the word begins with "ON".
bool word_begins_on(const std::string& word);

// A card that would create its list a second time.
[[noreturn]] void stop_list_exists(const CardRead& cr, const std::string& list);
// A value on a card that the model cannot use: the message, then "Please check card: <card>"
// (console and run log).
[[noreturn]] void stop_on_card(const std::string& message, const std::string& card);

// Stops the run when a card that the wind curve's reading uses (GRID_ANGLE, ANEMOMETER_HEIGHT)
// comes after WIND_INPUT_CURVE, naming both cards.
[[noreturn]] void stop_after_wind_curve(const std::string& card);

// The card families; each returns false when the current card is not one of its keywords.
bool read_grid_time_output_card(Model& model, CardRead& cr);
bool read_flow_boundary_card(Model& model, CardRead& cr);
bool read_sediment_salinity_card(Model& model, CardRead& cr);

// The block of tidal constituents, from its TIDAL_CONSTITUENTS_BEGIN record (the current one).
void read_tidal_constituents(Model& model, CardRead& cr);
// After the last card: every per-class sediment list given has nsed entries (sediment on).
void check_sediment_lists(Model& model, const CardRead& cr);
// After the list check: the sediment values the formulas divide by or take roots of, the
// datasets the sediment set-up needs, and constant waves in a coupled run (sediment on).
void check_sediment_values(Model& model, const CardRead& cr);
// After the last card: the constant initial salinity lies in 0 to 45 (salinity on).
void check_salinity_values(const Model& model);

}  // namespace zan
