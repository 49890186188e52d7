// Free-format (list-directed) input: the one reader of every plain-text input file.
//
// A file is a sequence of records (lines). A list read starts at the start of a new record and
// takes items one after another: items are separated by blanks, tabs, commas or the end of a
// record, and a list that needs more items than its record holds goes on over the following
// records (blank records are passed over). A text item ends at the first blank, comma or slash
// unless it is quoted ('...' or "...", a doubled quote inside stands for one quote). Two commas in
// a row give a null item, and a slash outside quotes ends the list: in both cases the value being
// read keeps its previous value. Numbers are written in any ordinary decimal or exponent form
// (E or D exponent); an integer has no decimal point. When a list read ends, the rest of its last
// record is dropped. The reader tells the end of the file from a value that cannot be read and
// keeps the file name and line of either for the message.
#pragma once

#include <istream>
#include <memory>
#include <string>
#include <vector>

namespace zan {

enum class FreeRead {
    ok,           // the value was read
    kept,         // null item or end of list (slash): the value keeps its previous value
    end_of_file,  // the file ended before the item
    bad_value     // the item cannot be read as the value asked for
};

struct FreeReader {
    std::string file_name;             // as opened, for messages
    std::unique_ptr<std::istream> in;  // the file or an in-memory text
    std::string record;                // current record (line end and carriage return removed)
    int line = 0;                      // line number of the current record, 0 before the first
    size_t pos = 0;                    // next character of the current record
    bool have_record = false;          // record holds a record read from the file
    bool new_list = false;             // the next item starts a new list read
    bool stepped_back = false;         // the next list read starts again at the current record
    bool list_ended = false;           // a slash ended the current list
    bool at_end = false;               // the file has no further record
    std::string error_item;            // the last item that could not be read
    std::string error_kind;            // what it should have been ("an integer", ...)
    bool error_out_of_range = false;   // the item was a real number too large for its type
    int error_line = 0;                // line of the last error (bad value or end of file)
    std::string layout_note;           // where a row of a row-by-row field first ran short
};

// Opens a file by name for reading; false when it cannot be opened or is a directory.
bool open_free_file(FreeReader& r, const std::string& path);
// Reads from a text held in memory (lines separated by line ends); name is used in messages.
void open_free_text(FreeReader& r, const std::string& name, const std::string& text);
void close_free_reader(FreeReader& r);

// Starts a list read: its first item is taken from the next record (or from the start of the
// current record after step_back_record).
void start_free_list(FreeReader& r);
// Lets the next list read (or record read) start again at the start of the current record.
void step_back_record(FreeReader& r);

FreeRead read_free_text(FreeReader& r, std::string& value);
FreeRead read_free_int(FreeReader& r, int& value);
FreeRead read_free_real(FreeReader& r, float& value);
FreeRead read_free_real(FreeReader& r, double& value);

// Reads the next record (or the current one after step_back_record) whole, as text.
FreeRead read_free_record(FreeReader& r, std::string& text);

// Message lines of the last failed read, naming what was read, the file and the line:
//   "ERROR: Cannot read <what>: "x" is not a real number" / "...: the file ends before it"
//   "       File <name>, line <n>"
std::vector<std::string> free_read_error_lines(const FreeReader& r, FreeRead status,
                                               const std::string& what);

}  // namespace zan
