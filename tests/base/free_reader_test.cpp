// Free-format reader: separators, null items, the slash, quotes, continuation over records,
// number forms, and the end of the file told from a bad value.
#include "base/free_reader.h"

#include <gtest/gtest.h>

#include <cmath>

#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace zan {
namespace {

// The text is opened under the name "input.txt", which is the name the error lines below report.
FreeReader reader_of(const std::string& text) {
    FreeReader r;
    open_free_text(r, "input.txt", text);
    return r;
}

// The \r before the last \n does not spoil the item "6", and a blank before a comma does not make
// an extra item.
TEST(FreeReader, ItemsAreSeparatedByBlanksTabsCommasAndLineEnds) {
    FreeReader r = reader_of("1 2,3\t4 ,  5\n6\r\n");
    start_free_list(r);
    std::vector<int> got;
    for (int k = 0; k < 6; ++k) {
        int v = -1;
        ASSERT_EQ(read_free_int(r, v), FreeRead::ok) << k;
        got.push_back(v);
    }
    EXPECT_EQ(got, (std::vector<int>{1, 2, 3, 4, 5, 6}));
}

// An empty item between two commas returns kept and leaves its target as it was, so b stays 42.
TEST(FreeReader, NullItemKeepsThePreviousValue) {
    FreeReader r = reader_of("1,,3\n,7\n");
    start_free_list(r);
    int a = 0, b = 42, c = 0;
    EXPECT_EQ(read_free_int(r, a), FreeRead::ok);
    EXPECT_EQ(read_free_int(r, b), FreeRead::kept);
    EXPECT_EQ(read_free_int(r, c), FreeRead::ok);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 42);
    EXPECT_EQ(c, 3);
    start_free_list(r);  // a comma first on the record is a null first item
    int d = 9, e = 0;
    EXPECT_EQ(read_free_int(r, d), FreeRead::kept);
    EXPECT_EQ(read_free_int(r, e), FreeRead::ok);
    EXPECT_EQ(d, 9);
    EXPECT_EQ(e, 7);
}

// After the slash, every read in the same list returns kept and leaves its target alone. The rest
// of that record, " 3 4", is never read.
TEST(FreeReader, SlashEndsTheListAndLeavesTheRestUnread) {
    FreeReader r = reader_of("1 2/ 3 4\n5\n");
    start_free_list(r);
    int a = 0, b = 0, c = -1, d = -1;
    EXPECT_EQ(read_free_int(r, a), FreeRead::ok);
    EXPECT_EQ(read_free_int(r, b), FreeRead::ok);
    EXPECT_EQ(read_free_int(r, c), FreeRead::kept);
    EXPECT_EQ(read_free_int(r, d), FreeRead::kept);  // the list stays ended
    EXPECT_EQ(c, -1);
    EXPECT_EQ(d, -1);
    start_free_list(r);  // the next list starts at the next record
    EXPECT_EQ(read_free_int(r, a), FreeRead::ok);
    EXPECT_EQ(a, 5);
}

// Single or double quotes enclose text, and a doubled quote inside stands for one quote character.
// An unquoted word ends at a slash, so 'a''b' after it is never reached.
TEST(FreeReader, QuotedTextHoldsBlanksCommasAndSlashes) {
    FreeReader r = reader_of("'Datasets/Depth, final' \"it\"\"s\" plain/rest 'a''b'\n");
    start_free_list(r);
    std::string a, b, c, d = "unchanged";
    EXPECT_EQ(read_free_text(r, a), FreeRead::ok);
    EXPECT_EQ(read_free_text(r, b), FreeRead::ok);
    EXPECT_EQ(read_free_text(r, c), FreeRead::ok);
    EXPECT_EQ(read_free_text(r, d), FreeRead::kept);  // the slash after "plain" ends the list
    EXPECT_EQ(a, "Datasets/Depth, final");
    EXPECT_EQ(b, "it\"s");
    EXPECT_EQ(c, "plain");
    EXPECT_EQ(d, "unchanged");
}

TEST(FreeReader, UnterminatedQuoteIsABadValueNamingTheLine) {
    FreeReader r = reader_of("\n'no end\n");
    start_free_list(r);
    std::string a;
    const FreeRead st = read_free_text(r, a);
    ASSERT_EQ(st, FreeRead::bad_value);
    const auto lines = free_read_error_lines(r, st, "the path");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("'no end"), std::string::npos);
    EXPECT_EQ(lines[1], "        File input.txt, line 2");
}

// A list that needs more items than one record holds goes on through later records, passing over
// empty and blank ones. Here 1.5 comes from record 1, 2.5 from record 4 and 3.5 from record 5, so
// r.line ends at 5.
TEST(FreeReader, ListContinuesOverFollowingAndBlankRecords) {
    FreeReader r = reader_of("KEY 3 1.5\n\n   \n 2.5\n 3.5 ignored\nNEXT\n");
    start_free_list(r);
    std::string key;
    int n = 0;
    double t[3] = {};
    EXPECT_EQ(read_free_text(r, key), FreeRead::ok);
    EXPECT_EQ(read_free_int(r, n), FreeRead::ok);
    for (double& v : t) EXPECT_EQ(read_free_real(r, v), FreeRead::ok);
    EXPECT_EQ(n, 3);
    EXPECT_DOUBLE_EQ(t[0], 1.5);
    EXPECT_DOUBLE_EQ(t[1], 2.5);
    EXPECT_DOUBLE_EQ(t[2], 3.5);
    EXPECT_EQ(r.line, 5);
    start_free_list(r);  // the rest of record 5 was dropped
    EXPECT_EQ(read_free_text(r, key), FreeRead::ok);
    EXPECT_EQ(key, "NEXT");
}

// After step_back_record, the record just read can be read again, either as a new list or whole by
// read_free_record. read_free_record returns the text without its line end and gives end_of_file
// after the last record.
TEST(FreeReader, StepBackReadsTheSameRecordAgain) {
    FreeReader r = reader_of("WORD 12\nOTHER\n");
    start_free_list(r);
    std::string w;
    ASSERT_EQ(read_free_text(r, w), FreeRead::ok);
    step_back_record(r);
    start_free_list(r);
    int n = 0;
    EXPECT_EQ(read_free_text(r, w), FreeRead::ok);
    EXPECT_EQ(read_free_int(r, n), FreeRead::ok);
    EXPECT_EQ(w, "WORD");
    EXPECT_EQ(n, 12);
    step_back_record(r);
    std::string line;
    EXPECT_EQ(read_free_record(r, line), FreeRead::ok);
    EXPECT_EQ(line, "WORD 12");
    EXPECT_EQ(read_free_record(r, line), FreeRead::ok);
    EXPECT_EQ(line, "OTHER");
    EXPECT_EQ(read_free_record(r, line), FreeRead::end_of_file);
}

// The text of one item, whether it must parse, and the value it must give when it does.
struct RealCase {
    const char* text;
    bool good;
    double value;
};

// Accepted forms are a leading or trailing point, an exponent with e, E or d, and a leading plus.
// Refused items (inf, nan, hex, quoted text, a bare exponent letter, a doubled sign, and 1e999
// beyond the double range) return bad_value and leave v at -7.
TEST(FreeReader, RealsInOrdinaryDecimalAndExponentForms) {
    const RealCase cases[] = {
        {"1", true, 1.0},       {"1.5", true, 1.5},    {".5", true, 0.5},
        {"2.", true, 2.0},      {"1e3", true, 1000.0}, {"1.0E+03", true, 1000.0},
        {"2.5d-1", true, 0.25}, {"+3", true, 3.0},     {"-0.25", true, -0.25},
        {"abc", false, 0},      {"1.0x", false, 0},    {"inf", false, 0},
        {"nan", false, 0},      {"1e", false, 0},      {"0x10", false, 0},
        {"'1.0'", false, 0},    {"--1", false, 0},     {"1e999", false, 0},
    };
    for (const RealCase& c : cases) {
        FreeReader r = reader_of(c.text);
        start_free_list(r);
        double v = -7;
        const FreeRead st = read_free_real(r, v);
        if (c.good) {
            EXPECT_EQ(st, FreeRead::ok) << c.text;
            EXPECT_DOUBLE_EQ(v, c.value) << c.text;
        } else {
            EXPECT_EQ(st, FreeRead::bad_value) << c.text;
            EXPECT_EQ(v, -7) << c.text;
        }
    }
}

// Read into a float, each item equals the float literal of the same digits.
TEST(FreeReader, SinglePrecisionRealIsTheNearestFloat) {
    FreeReader r = reader_of("0.1 7.2722e-5");
    start_free_list(r);
    float a = 0, b = 0;
    EXPECT_EQ(read_free_real(r, a), FreeRead::ok);
    EXPECT_EQ(read_free_real(r, b), FreeRead::ok);
    EXPECT_EQ(a, 0.1f);
    EXPECT_EQ(b, 7.2722e-5f);
}

// Each entry is below half the smallest float denormal, so the nearest float is zero, and the read
// succeeds.
TEST(FreeReader, RealBelowItsTypesRangeReadsAsZeroAndOneAboveItIsOutOfRange) {
    // A tail value written in double precision reads as the nearest single-precision value
    // (0 below the smallest denormal); every other value reads as before.
    const char* tiny[] = {"7e-46",    "3.6e-47", "1e-300",   "-1e-300",
                          "1.0D-320", "1e-400",  "1.0E-9999"};
    for (const char* t : tiny) {
        FreeReader r = reader_of(t);
        start_free_list(r);
        float v = -7;
        EXPECT_EQ(read_free_real(r, v), FreeRead::ok) << t;
        EXPECT_EQ(v, 0.0f) << t;
    }
    // 1e-40 is a float denormal, so the check allows zero or a value within one denormal step of
    // 1e-40f. 1e-400 into a double reads as zero.
    FreeReader denormal = reader_of("1e-40 1e-400");
    start_free_list(denormal);
    float f = 0;
    double d = -7;
    EXPECT_EQ(read_free_real(denormal, f), FreeRead::ok);
    EXPECT_TRUE(f == 0.0f || std::fabs(f - 1e-40f) <= 1e-45f) << f;
    EXPECT_EQ(read_free_real(denormal, d), FreeRead::ok);
    EXPECT_EQ(d, 0.0);

    // The text, whether it is read into a float, and the first error line it must produce.
    struct Big {
        const char* text;
        bool single;
        const char* message;
    };
    const Big big[] = {
        {"1e39", true,
         " ERROR: Cannot read x: \"1e39\" is out of range for a single-precision "
         "real number"},
        {"-4e38", true,
         " ERROR: Cannot read x: \"-4e38\" is out of range for a single-precision "
         "real number"},
        {"1e999", false,
         " ERROR: Cannot read x: \"1e999\" is out of range for a "
         "double-precision real number"},
    };
    // An out-of-range value returns bad_value, leaves both targets at -7, and gets a message
    // naming the precision it exceeds.
    for (const Big& b : big) {
        FreeReader r = reader_of(b.text);
        start_free_list(r);
        float fv = -7;
        double dv = -7;
        const FreeRead st = b.single ? read_free_real(r, fv) : read_free_real(r, dv);
        ASSERT_EQ(st, FreeRead::bad_value) << b.text;
        EXPECT_EQ(fv, -7.0f);
        EXPECT_EQ(dv, -7.0);
        EXPECT_EQ(free_read_error_lines(r, st, "x")[0], b.message);
        // A later bad value of another kind is "not" that kind again.
        FreeReader again = reader_of("abc");
        start_free_list(again);
        ASSERT_EQ(read_free_real(again, fv), FreeRead::bad_value);
        EXPECT_EQ(free_read_error_lines(again, FreeRead::bad_value, "x")[0],
                  " ERROR: Cannot read x: \"abc\" is not a real number");
    }
}

// An integer item refuses a point, an exponent, a value beyond int (99999999999), a doubled sign,
// letters and quoted text, and each refusal leaves v at 5.
TEST(FreeReader, IntegerHasNoDecimalPointOrExponent) {
    const char* bad[] = {"3.", "3.0", "1e3", "99999999999", "+-2", "x", "'4'"};
    for (const char* t : bad) {
        FreeReader r = reader_of(t);
        start_free_list(r);
        int v = 5;
        EXPECT_EQ(read_free_int(r, v), FreeRead::bad_value) << t;
        EXPECT_EQ(v, 5) << t;
    }
    FreeReader r = reader_of("-12 +7");
    start_free_list(r);
    int a = 0, b = 0;
    EXPECT_EQ(read_free_int(r, a), FreeRead::ok);
    EXPECT_EQ(read_free_int(r, b), FreeRead::ok);
    EXPECT_EQ(a, -12);
    EXPECT_EQ(b, 7);
}

TEST(FreeReader, EndOfFileIsToldFromABadValue) {
    FreeReader r = reader_of("TIME 1.0\n");
    start_free_list(r);
    std::string w;
    float a = 0, b = 0;
    EXPECT_EQ(read_free_text(r, w), FreeRead::ok);
    EXPECT_EQ(read_free_real(r, a), FreeRead::ok);
    const FreeRead st = read_free_real(r, b);
    ASSERT_EQ(st, FreeRead::end_of_file);
    const auto lines = free_read_error_lines(r, st, "card TIME");
    EXPECT_EQ(lines[0], " ERROR: Cannot read card TIME: the file ends before it");
    EXPECT_EQ(lines[1], "        File input.txt, after line 1");

    // The same place holding a bad word gives bad_value, and the message quotes the word.
    FreeReader bad = reader_of("TIME abc\n");
    start_free_list(bad);
    EXPECT_EQ(read_free_text(bad, w), FreeRead::ok);
    const FreeRead st2 = read_free_real(bad, b);
    ASSERT_EQ(st2, FreeRead::bad_value);
    EXPECT_EQ(free_read_error_lines(bad, st2, "card TIME")[0],
              " ERROR: Cannot read card TIME: \"abc\" is not a real number");
}

// With no records at all, the first read ends at once and leaves w as "x".
TEST(FreeReader, EmptyFileEndsAtOnce) {
    FreeReader r = reader_of("");
    start_free_list(r);
    std::string w = "x";
    EXPECT_EQ(read_free_text(r, w), FreeRead::end_of_file);
    EXPECT_EQ(w, "x");
}

// open_free_file returns true for the file written in the test and false for a name that does not
// exist.
TEST(FreeReader, OpensAFileByNameAndRefusesAMissingOne) {
    zan::testing::TempDir dir;
    zan::testing::write_text_file("values.txt", "4 5\n");
    FreeReader r;
    ASSERT_TRUE(open_free_file(r, "values.txt"));
    start_free_list(r);
    int a = 0, b = 0;
    EXPECT_EQ(read_free_int(r, a), FreeRead::ok);
    EXPECT_EQ(read_free_int(r, b), FreeRead::ok);
    EXPECT_EQ(a + b, 9);
    close_free_reader(r);
    FreeReader missing;
    EXPECT_FALSE(open_free_file(missing, "absent.txt"));
}

}  // namespace
}  // namespace zan
