// Reading a card's values: numbers, texts and words from the card's free-format list, the three
// word tests (ON/OFF switch, ON prefix, choice) and the stops for values the reader refuses.
#include "run/card_values.h"

#include "base/free_format.h"
#include "base/stop.h"
#include "run/card_file.h"

namespace zan {
namespace {

void check_read(CardRead& cr, FreeRead status) {
    if (status == FreeRead::ok || status == FreeRead::kept) return;
    stop_program(free_read_error_lines(cr.file, status, "card " + cr.card), StopLog::console_only,
                 StopWait::no_wait);
}

}  // namespace

void card_real(CardRead& cr, float& field) {
    check_read(cr, read_free_real(cr.file, field));
}
void card_real(CardRead& cr, double& field) {
    check_read(cr, read_free_real(cr.file, field));
}
void card_int(CardRead& cr, int& field) {
    check_read(cr, read_free_int(cr.file, field));
}
void card_text(CardRead& cr, std::string& field) {
    check_read(cr, read_free_text(cr.file, field));
}
void skip_card_text(CardRead& cr) {
    std::string name;
    card_text(cr, name);
}

bool card_word(CardRead& cr, std::string& word) {
    std::string w;
    const FreeRead st = read_free_text(cr.file, w);
    check_read(cr, st);
    if (st != FreeRead::ok) return false;
    word = w;
    return true;
}

void card_switch(CardRead& cr, bool& field) {
    std::string word;
    if (!card_word(cr, word)) return;
    if (word == "ON") {
        field = true;
    } else if (word.compare(0, 3, "OFF") == 0) {
        field = false;
    }
}

std::string to_upper_case(const std::string& text) {
    std::string up = text;
    for (char& c : up) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return up;
}

bool word_begins_on(const std::string& word) {
    return word.compare(0, 2, "ON") == 0;
}

void stop_list_exists(const CardRead& cr, const std::string& list) {
    stop_program({free_line("ERROR: The list " + list + " exists already: card " + cr.card +
                            " can be given only once"),
                  free_line("       File " + cr.file.file_name + ", line ", cr.file.line)},
                 StopLog::console_only, StopWait::no_wait);
}

void stop_on_card(const std::string& message, const std::string& card) {
    stop_program({free_line(message), free_line("      Please check card: " + card)},
                 StopLog::console_and_log, StopWait::no_wait);
}

void stop_after_wind_curve(const std::string& card) {
    stop_on_card("ERROR: " + card + " must stand before WIND_INPUT_CURVE, which uses it when it " +
                     "reads the curve",
                 card + " and WIND_INPUT_CURVE");
}

}  // namespace zan
