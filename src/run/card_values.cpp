// Reading a card's values: numbers, texts and words from the card's free-format list, the three
// word tests (ON/OFF switch, ON prefix, choice) and the stops for values the reader refuses.
#include "run/card_values.h"

#include "base/console.h"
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

int numbers_left_on_record(const FreeReader& r) {
    if (r.list_ended || r.pos >= r.record.size()) return 0;
    FreeReader rest;
    open_free_text(rest, r.file_name, r.record.substr(r.pos));
    start_free_list(rest);
    int n = 0;
    for (;;) {
        double v = 0;
        const FreeRead st = read_free_real(rest, v);
        if (st == FreeRead::ok) {
            ++n;
        } else if (st != FreeRead::kept || rest.list_ended) {
            return n;
        }
    }
}

void card_real(CardRead& cr, float& field) {
    check_read(cr, read_free_real(cr.file, field));
}
void card_real(CardRead& cr, double& field) {
    check_read(cr, read_free_real(cr.file, field));
}
void card_int(CardRead& cr, int& field) {
    check_read(cr, read_free_int(cr.file, field));
}
namespace {

// The unquoted word of the record that holds a slash, from `start` to the next blank or comma.
std::string word_at(const std::string& record, size_t start) {
    size_t end = start;
    while (end < record.size() && record[end] != ' ' && record[end] != '\t' && record[end] != ',') {
        ++end;
    }
    return record.substr(start, end - start);
}

// A file name or dataset path written with a slash outside quotes: the slash ends the card's
// list, so the card keeps the part before it ("Grid" of Grid/Datasets/Depth) or nothing (an
// absolute path). A warning names what was written and what was read; the run goes on with it.
void warn_unquoted_slash(const CardRead& cr, size_t before, int line_before,
                         const std::string& value, FreeRead status) {
    const FreeReader& r = cr.file;
    const std::string& rec = r.record;
    std::string written;
    if (status == FreeRead::ok && r.pos < rec.size() && rec[r.pos] == '/' &&
        r.pos >= value.size() && rec.compare(r.pos - value.size(), value.size(), value) == 0 &&
        !value.empty()) {
        written = word_at(rec, r.pos - value.size());
    } else if (status == FreeRead::kept && r.list_ended && r.line == line_before) {
        size_t k = before;
        while (k < rec.size() && (rec[k] == ' ' || rec[k] == '\t')) ++k;
        if (k + 1 < rec.size() && rec[k] == '/' && rec[k + 1] != ' ' && rec[k + 1] != ',') {
            written = word_at(rec, k);
        }
    }
    if (written.empty()) return;
    const std::string read = status == FreeRead::ok ? value : std::string();
    write_console_and_log(
        {free_line("WARNING: " + r.file_name + ", line ", r.line,
                   ": " + cr.card + " reads \"" + read + "\" from " + written +
                       ": a slash outside quotes ends the card"),
         free_line("         Quote a file name or dataset path that holds a slash: \"" + written +
                   "\"")});
}

}  // namespace

void card_text(CardRead& cr, std::string& field) {
    const size_t before = cr.file.pos;
    const int line_before = cr.file.line;
    const FreeRead st = read_free_text(cr.file, field);
    check_read(cr, st);
    warn_unquoted_slash(cr, before, line_before, field, st);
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
