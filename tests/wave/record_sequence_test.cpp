// Whole wave-only runs of the zan program with several spectrum records: each record is a case of
// its own, so the outputs a record gives after the records before it are those it gives in a run
// of that record alone, byte for byte, in every output file. A field, cache or option left over
// from one record (a wet area the tide has since uncovered, the kinematics of another period, a
// direction or current of the case before) shows as a record that differs from its run alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "base/free_format.h"
#include "support/case_names.h"
#include "support/program_run.h"
#include "wave_fixture.h"

namespace zan {
namespace {

using testing::CaseRecord;
using testing::read_text_file;
using testing::TempDir;
using testing::write_text_file;

// Current (u, v) in m/s of record k (from 1) at input cell (i, j).
struct Current {
    float u = 0, v = 0;
};
using CurrentField = std::function<Current(int k, int i, int j)>;

struct SequenceCase {
    const char* what;
    std::string options;  // the options file: positional line, stations, nesting points
    int ni, nj;
    float dx;
    std::function<float(int, int)> depth;
    std::vector<CaseRecord> records;
    CurrentField current;  // empty: no current file
    // Frequencies of the spectrum file: empty for the three of testing::spectrum_file about
    // 0.1 Hz, otherwise this list (each record's energy at the frequency nearest 0.1 Hz).
    std::vector<float> freqs;
};

// The records on the frequencies freqs: the single-bin, single-frequency record of
// testing::spectrum_file at the frequency nearest 0.1 Hz (the header's peak there), numbered from
// first_index.
std::string spectrum_on(const std::vector<float>& freqs, const std::vector<CaseRecord>& records,
                        int first_index) {
    std::ostringstream s;
    const int nf = static_cast<int>(freqs.size());
    int at = 0;
    for (int k = 0; k < nf; ++k)
        if (std::fabs(freqs[k] - 0.1f) < std::fabs(freqs[at] - 0.1f)) at = k;
    const double width = at + 1 < nf ? freqs[at + 1] - freqs[at] : freqs[at] - freqs[at - 1];
    s << nf << " " << testing::kBins << "\n";
    for (int k = 0; k < nf; ++k) s << free_real(freqs[k]) << (k + 1 < nf ? " " : "\n");
    const double dtheta = 5.0 * 3.14159265358979 / 180.0;
    for (size_t n = 0; n < records.size(); ++n) {
        const CaseRecord& r = records[n];
        s << static_cast<int>(n) + first_index << " " << free_real(r.wind) << " "
          << free_real(r.wind_dir) << " " << free_real(freqs[at]) << " " << free_real(r.tide)
          << "\n";
        const int bin = (r.dir_deg + 90) / 5;
        const double density = (r.hs / 4.0) * (r.hs / 4.0) / (dtheta * width);
        for (int k = 0; k < nf; ++k) {
            for (int b = 1; b <= testing::kBins; ++b)
                s << (k == at && b == bin ? free_real(static_cast<float>(density)) : "0.0") << " ";
            s << "\n";
        }
    }
    return s.str();
}

// The current file of records first..last: the grid's size, then per record its index and the
// rows of u v pairs, top row first.
std::string current_file(const SequenceCase& c, int first, int last) {
    std::ostringstream s;
    s << c.ni << " " << c.nj << "\n";
    for (int k = first; k <= last; ++k) {
        s << k << "\n";
        for (int j = c.nj; j >= 1; --j) {
            for (int i = 1; i <= c.ni; ++i) {
                const Current q = c.current(k, i, j);
                s << free_real(q.u) << " " << free_real(q.v) << (i < c.ni ? " " : "\n");
            }
        }
    }
    return s.str();
}

// Writes the case's inputs with records first..last (numbered as in the whole file) into the
// working directory and runs the program on them; returns every file the run wrote.
std::map<std::string, std::string> run_records(const SequenceCase& c, int first, int last) {
    std::string sim =
        "ZAN             0.00000        0.00000        0.00000\nOPTS  options.std\nDEP   dep.in\n"
        "SPEC  spec.in\nWAVE  wavfld\nOBSE  spec.out\nNEST  nest.out\nBREAK break\nRADS  "
        "radstress\n";
    if (c.current) {
        sim += "CURR  current.in\n";
        write_text_file("current.in", current_file(c, first, last));
    }
    write_text_file("case.sim", sim);
    write_text_file("options.std", c.options);
    testing::write_depth_file("dep.in", c.ni, c.nj, c.dx, c.depth);
    const std::vector<CaseRecord> records(c.records.begin() + (first - 1),
                                          c.records.begin() + last);
    write_text_file("spec.in", c.freqs.empty() ? testing::spectrum_file(records, false, 0.1f, first)
                                               : spectrum_on(c.freqs, records, first));
    std::map<std::string, std::string> inputs = testing::working_directory_files();
    EXPECT_EQ(testing::run_zan("case.sim"), 0) << read_text_file("console.txt");
    std::map<std::string, std::string> outputs = testing::working_directory_files();
    for (const auto& [name, bytes] : inputs) outputs.erase(name);
    // The console and the run log report clock times, and the log counts the run's records.
    outputs.erase("console.txt");
    outputs.erase("ZAN_DIAG.TXT");
    return outputs;
}

// The line of `text` that holds byte `at`, for a message.
std::string line_at(const std::string& text, size_t at) {
    const size_t begin = text.rfind('\n', at == 0 ? 0 : at - 1);
    const size_t from = begin == std::string::npos ? 0 : begin + 1;
    return text.substr(from, text.find('\n', from) - from);
}

// Checks that the whole run's file is the runs' common header followed by each record's part of
// its run alone, in record order. Every run alone writes the header H and its record's part B_n,
// the whole run H and every B_n: so the header's length is (sum of the lengths alone - the length
// of the whole) / (records - 1). Where the lengths do not fit that, the header is taken as the
// lines all the runs begin with, and the first record that differs is shown.
void expect_records_as_alone(const std::string& name, const std::string& whole,
                             const std::vector<std::string>& alone) {
    const size_t n = alone.size();
    size_t sum = 0, common = whole.size();
    for (const std::string& a : alone) {
        sum += a.size();
        size_t d = 0;
        while (d < common && d < a.size() && a[d] == whole[d]) ++d;
        common = d;
    }
    size_t h = 0;
    if (sum >= whole.size() && (sum - whole.size()) % (n - 1) == 0 &&
        (sum - whole.size()) / (n - 1) <= common) {
        h = (sum - whole.size()) / (n - 1);
    } else {
        ADD_FAILURE() << name << ": " << whole.size()
                      << " bytes in the whole run, not a header and the parts of the records "
                         "alone";
        h = common == 0 ? 0 : whole.rfind('\n', common - 1) + 1;
    }
    size_t at = h;
    for (size_t k = 0; k < n; ++k) {
        const std::string part = alone[k].substr(h);
        const std::string in_whole = whole.substr(std::min(at, whole.size()), part.size());
        if (in_whole != part) {
            size_t d = 0;
            while (d < part.size() && d < in_whole.size() && part[d] == in_whole[d]) ++d;
            ADD_FAILURE() << name << ", record " << k + 1 << " after the records before it:\n"
                          << line_at(in_whole, d) << "\nalone:\n"
                          << line_at(part, d);
            return;  // the parts after it are out of step
        }
        at += part.size();
    }
}

void PrintTo(const SequenceCase& c, std::ostream* os) {
    *os << c.what;
}

class RecordsInSequence : public ::testing::TestWithParam<SequenceCase> {};

TEST_P(RecordsInSequence, EachRecordWritesWhatItsRunAloneWrites) {
    const SequenceCase& c = GetParam();
    const int n = static_cast<int>(c.records.size());
    ASSERT_GE(n, 2);
    std::map<std::string, std::string> whole;
    {
        TempDir dir;
        whole = run_records(c, 1, n);
    }
    std::vector<std::map<std::string, std::string>> alone;
    for (int k = 1; k <= n; ++k) {
        TempDir dir;
        alone.push_back(run_records(c, k, k));
    }
    ASSERT_FALSE(whole.empty());
    for (const auto& [name, bytes] : whole) {
        std::vector<std::string> parts;
        for (const auto& a : alone) {
            const auto it = a.find(name);
            EXPECT_NE(it, a.end()) << name << " is not written by a record alone";
            parts.push_back(it == a.end() ? std::string() : it->second);
        }
        expect_records_as_alone(name, bytes, parts);
    }
    for (const auto& a : alone)
        for (const auto& [name, bytes] : a)
            EXPECT_EQ(whole.count(name), 1u) << name << " is written by a record alone only";
}

// Options: positional line (iprp icur ibk irs kout ibnd iwet ibf iark iarkr akap bf ark arkr
// iwvbk nonln igrav isolv ixmdf iproc), the station cells, the nesting points.
// A wind-sea list: 0.04 to 0.5 Hz in steps of 0.02 Hz.
const std::vector<float> kWindSeaFreqs = [] {
    std::vector<float> f;
    for (int k = 0; k < 24; ++k) f.push_back(0.04f + 0.02f * static_cast<float>(k));
    return f;
}();

const SequenceCase kSequences[] = {
    // One tide: every record meets the same depths, each at its own frequency and direction.
    {"flat bed, three periods and directions at one tide",
     "1 0 2 1 1 0 0 0 0 0 1.0 0.0 0.5 0.3 0 0 0 0 0 1\n12 5\n1\n20 5\n",
     24,
     9,
     10.0f,
     [](int, int) { return 5.0f; },
     {CaseRecord{1.0f, 0, 0, 0, 0.2f, 2}, CaseRecord{0.8f, 15, 0, 0, 0.2f, 3},
      CaseRecord{0.6f, -20, 0, 0, 0.2f, 1}},
     {},
     {}},
    // The shoreline moves with the tide: a later record stops its march short of the wet area
    // of the one before.
    {"plane beach, a falling tide and a wind sea",
     "2 0 2 2 1 0 0 0 0 0 1.0 0.0 0.5 0.3 2 0 0 0 0 1\n10 5\n1\n15 5\n",
     30,
     9,
     10.0f,
     [](int i, int) { return 5.0f - 0.25f * static_cast<float>(i - 1); },
     {CaseRecord{1.0f, 10, 0, 0, 0.5f, 2}, CaseRecord{0.8f, -10, 10.0f, 20.0f, 0.0f, 3},
      CaseRecord{0.6f, 0, 0, 0, 0.3f, 1}},
     {},
     {}},
    // A detached breakwater (strips, diffraction, forward reflection), a quay across the march
    // (backward reflection), a current that changes from record to record, break flags.
    {"breakwater and quay with reflection and a current of each record",
     "1 1 1 1 1 0 0 0 1 1 1.0 0.0 0.8 0.5 0 0 0 0 0 1\n15 5\n1\n5 5\n",
     26,
     11,
     10.0f,
     [](int i, int j) {
         if (i >= 25) return -1.0f;
         if (i == 10 && (j <= 3 || j >= 8)) return -1.0f;
         return 6.0f - 0.1f * static_cast<float>(i);
     },
     {CaseRecord{1.0f, 0, 0, 0, 0.1f, 2}, CaseRecord{0.8f, 20, 0, 0, 0.1f, 3},
      CaseRecord{1.2f, -15, 0, 0, 0.1f, 1}},
     [](int k, int i, int j) {
         return Current{-0.2f * static_cast<float>(k * i) / 26,
                        0.1f * static_cast<float>(k) * (j > 5 ? 1.0f : -1.0f)};
     },
     {}},
    // A wind-only record (no incident waves, 15 m/s) over a lake after a swell and after itself:
    // the wind sea of a calm record keeps its directional shape over a flat strip whatever the
    // record before left in the height field.
    {"lake 4.8 km across and 4 m deep in a ring of land, the same calm 15 m/s wind twice",
     "2 0 1 1 0 0 0 0 0 0 1.0 0.0 0.5 0.3 0 0 0 0 0 1\n0\n",
     50,
     50,
     100.0f,
     [](int i, int j) { return i == 1 || j == 1 || i == 50 || j == 50 ? -1.0f : 4.0f; },
     {CaseRecord{0.0f, 0, 15.0f, 0, 0, 2}, CaseRecord{0.0f, 0, 15.0f, 0, 0, 2}},
     {},
     kWindSeaFreqs},
    {"open lake 40 m deep, the wind at 30 degrees after a swell and after itself",
     "2 0 1 1 0 0 0 0 0 0 1.0 0.0 0.5 0.3 0 0 0 0 0 1\n0\n",
     24,
     24,
     100.0f,
     [](int, int) { return 40.0f; },
     {CaseRecord{2.0f, 10, 0, 0, 0, 2}, CaseRecord{0.0f, 0, 15.0f, 30.0f, 0, 2},
      CaseRecord{0.0f, 0, 15.0f, 30.0f, 0, 2}},
     {},
     kWindSeaFreqs},
    {"open water 4 m deep, the wind along y after a swell and after itself",
     "2 0 1 1 0 0 0 0 0 0 1.0 0.0 0.5 0.3 0 0 0 0 0 1\n0\n",
     40,
     40,
     100.0f,
     [](int, int) { return 4.0f; },
     {CaseRecord{1.0f, -10, 0, 0, 0, 2}, CaseRecord{0.0f, 0, 15.0f, 90.0f, 0, 2},
      CaseRecord{0.0f, 0, 15.0f, 90.0f, 0, 2}},
     {},
     kWindSeaFreqs},
};

INSTANTIATE_TEST_SUITE_P(WaveRuns, RecordsInSequence, ::testing::ValuesIn(kSequences),
                         testing::NameFromWords());

}  // namespace
}  // namespace zan
