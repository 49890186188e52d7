// The spectrum file, nest.dat and nest1.dat: header, case records, the end of the file, the
// nesting cycle and the fall-back to the last record.
#include <gtest/gtest.h>

#include <sstream>

#include "base/console.h"
#include "base/free_format.h"
#include "base/free_reader.h"
#include "wave/spectrum_file.h"
#include "wave/wave_arrays.h"
#include "wave_fixture.h"

namespace zan {
namespace {

using testing::capture_console;
using testing::make_wave_model;
using testing::read_text_file;
using testing::TempDir;
using testing::write_single_point_spectrum;
using testing::write_text_file;

// A multi-point file of `records` records of npts points; the case index of record r is r,
// point p of a record has height p.
std::string multi_point_text(int records, int npts) {
    // Header line: three frequencies follow on the next line, npts is the point count, and 30.0 is
    // read into spec_angle; each record then repeats one header line and one densities block for
    // every point.
    std::ostringstream s;
    s << "3 2 " << npts << " 30.0\n0.1 0.2 0.3\n";
    for (int r = 1; r <= records; ++r) {
        for (int p = 1; p <= npts; ++p) {
            // The tests read these fields back: field 2 (2p) is the wind speed, field 5 (0.5p) the
            // tide and the last field (p) the point's height, so point 2 carries wind 4, tide 1
            // and height 2.
            s << r << " " << 2 * p << " 10.0 0.1 " << 0.5 * p << " 100.0 200.0 " << p << "\n";
            // Six densities fill three frequencies by two bins; the first is r, so spec_in(1, 1)
            // names the record read, and spec_in(3, 2) is always 5.
            s << r << " 1 2 3\n4 5\n";
        }
    }
    return s.str();
}

// ibnd is set before the header is read because it decides the header's layout: 0 reads the
// two-number single-point header, 1 and 2 read the point count and angle, as the tests below show.
std::unique_ptr<Model> spectrum_model(int ibnd, const std::string& spec_file = "spec.in") {
    auto m = make_wave_model();
    m->wave_options.ibnd = ibnd;
    open_free_file(m->wave_files.spectrum, spec_file);
    return m;
}

TEST(SpectrumFile, SinglePointFileRunsItsCompleteRecordsAndEndsAtTheNextHeader) {
    TempDir dir;
    write_single_point_spectrum("spec.in", 4, 3, 2);
    auto m = spectrum_model(0);
    read_spectrum_header(*m);
    EXPECT_EQ(m->wave_input.nf_in, 4);
    EXPECT_EQ(m->wave_input.nd, 3);
    EXPECT_FLOAT_EQ(m->wave_input.freq_in(4), 0.2f);
    for (int r = 1; r <= 2; ++r) {
        ASSERT_EQ(read_case_header(*m), SpectrumRead::ok);
        EXPECT_EQ(m->wave_case.case_index, r);
        ASSERT_EQ(read_case_spectrum(*m), SpectrumRead::ok);
        // The fixture's density at the last frequency and bin grows by 0.01 per record, so 0.02
        // proves record 2 replaced record 1.
        EXPECT_FLOAT_EQ(m->wave_input.spec_in(4, 3), 0.01f * r);
    }
    // After the two complete records the next header finds nothing, which is a clean end_of_file
    // and not a truncated record.
    EXPECT_EQ(read_case_header(*m), SpectrumRead::end_of_file);
}

TEST(SpectrumFile, EndInsideARecordIsToldFromTheEndBetweenRecords) {
    struct Case {
        const char* what;
        int ibnd;
        const char* text;
        SpectrumRead at_end;
    };
    // Each text stops at a different place: after the frequencies, inside the densities, after
    // three header values, inside a second point's densities, or inside a record that nest1.dat
    // makes the reader skip.
    const Case cases[] = {
        {"between records", 0, "3 2\n0.1 0.2 0.3\n", SpectrumRead::end_of_file},
        {"in the densities", 0, "3 2\n0.1 0.2 0.3\n7 0 0 0.1 0\n1 2 3\n",
         SpectrumRead::end_in_spectrum},
        {"in the header", 0, "3 2\n0.1 0.2 0.3\n7 0 0\n", SpectrumRead::end_in_header},
        {"at a further point", 1, "3 1 2 0\n0.1 0.2 0.3\n7 1 0 0.1 0 5 6\n1 2 3\n",
         SpectrumRead::end_in_header},
        {"in a skipped record", -1, "3 1 2 0\n0.1 0.2 0.3\n5 1 0 0.1 0 5 6\n1 2 3\n",
         SpectrumRead::end_in_header},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        write_text_file("spec.in", c.text);
        // With "1" in nest1.dat the reader skips record 5 whole and meets the cut in the next
        // record's header.
        if (c.ibnd < 0) write_text_file("nest1.dat", "1\n");  // one record skipped per case
        auto m = spectrum_model(c.ibnd < 0 ? 1 : c.ibnd);
        // The header reader prints nest1.dat warnings, so its console output is captured to keep
        // the test quiet.
        capture_console([&] { read_spectrum_header(*m); });
        SpectrumRead s = read_case_header(*m);
        // The reads chain until the first status that is not ok; read_further_point is only
        // reached by the multi-point cases.
        if (s == SpectrumRead::ok) s = read_case_spectrum(*m);
        if (s == SpectrumRead::ok) s = read_further_point(*m, 2, m->wave_input.point_spec);
        EXPECT_EQ(s, c.at_end);
        // A cut record still sets case_index from its first header value, 7; the skipped case is
        // left out because its index is never read into the case.
        if (s != SpectrumRead::end_of_file && c.ibnd >= 0) {
            EXPECT_EQ(m->wave_case.case_index, 7);
        }
    }
    // The end between records: the prompt, the records done, the end report.
    TempDir dir;
    write_single_point_spectrum("spec.in", 4, 3, 2);
    auto m = spectrum_model(0);
    // With itms 3, two records were completed, so the report below must say "2 wave records done".
    m->wave_case.itms = 3;  // the top of the third case found no record
    std::string console;
    ZAN_EXPECT_EXIT_CONSOLE(end_wave_run(*m), 0, console);
    // rfind(…, 0) == 0 is a prefix test: the CPU time that follows varies between runs.
    EXPECT_EQ(console.rfind(" Press <RETURN> to continue...\n"
                            " The spectrum file spec.in: 2 wave records done\n"
                            " *******************\n"
                            " END OF SIMULATION \n  - CPU time: ",
                            0),
              0u)
        << console;
    // The run log gets the same report as the console, without the RETURN prompt.
    const std::string log = read_text_file(kRunLogName);
    EXPECT_EQ(log.rfind(" The spectrum file spec.in: 2 wave records done\n *******************\n"
                        " END OF SIMULATION \n",
                        0),
              0u)
        << log;
}

TEST(SpectrumFile, MultiPointRecordCombinesItsPointHeaders) {
    TempDir dir;
    write_text_file("spec.in", multi_point_text(1, 2) + "");
    auto m = spectrum_model(1);
    read_spectrum_header(*m);
    EXPECT_EQ(m->wave_input.npts, 2);
    EXPECT_FLOAT_EQ(m->wave_input.spec_angle, 30.0f);
    ASSERT_EQ(read_case_header(*m), SpectrumRead::ok);
    EXPECT_FLOAT_EQ(m->wave_case.wind_speed, 2.0f);
    EXPECT_FLOAT_EQ(m->wave_input.point_hs(1), 1.0f);
    ASSERT_EQ(read_case_spectrum(*m), SpectrumRead::ok);
    EXPECT_FLOAT_EQ(m->wave_input.spec_in(3, 2), 5.0f);
    // The second point's header is merged into the case by taking the larger value: wind max(2, 4)
    // = 4 and tide max(0.5, 1) = 1, while its height goes to point_hs(2).
    ASSERT_EQ(read_further_point(*m, 2, m->wave_input.point_spec), SpectrumRead::ok);
    EXPECT_FLOAT_EQ(m->wave_case.wind_speed, 4.0f);  // the larger
    EXPECT_FLOAT_EQ(m->wave_case.tide, 1.0f);        // the larger
    EXPECT_FLOAT_EQ(m->wave_input.point_hs(2), 2.0f);
    EXPECT_EQ(read_case_header(*m), SpectrumRead::end_of_file);
}

TEST(SpectrumFile, FurtherPointsBringNoWindWithoutWindInput) {
    // iprp 1: the case loop set the wind of point 1 to 0; point 2's wind does not return.
    TempDir dir;
    write_text_file("spec.in", multi_point_text(1, 2));
    auto m = spectrum_model(1);
    read_spectrum_header(*m);
    ASSERT_EQ(read_case_header(*m), SpectrumRead::ok);
    ASSERT_EQ(read_case_spectrum(*m), SpectrumRead::ok);
    // These two lines set what the case loop does for a record without wind input, so the merge
    // below must keep the wind at zero.
    m->wave_case.iprp_work = 1;
    m->wave_case.wind_speed = 0;
    ASSERT_EQ(read_further_point(*m, 2, m->wave_input.point_spec), SpectrumRead::ok);
    EXPECT_EQ(m->wave_case.wind_speed, 0.0f);
    EXPECT_FLOAT_EQ(m->wave_case.tide, 1.0f);  // the other items combine as before
}

TEST(SpectrumFile, PointHeaderWithoutHeightReadsItAsZero) {
    TempDir dir;
    // The point header has seven values and no height; its seventh value, 6, is read into point_y.
    write_text_file("spec.in", "3 1 1 0\n0.1 0.2 0.3\n4 1 0 0.1 0 5 6\n1 2 3\n");
    auto m = spectrum_model(2);
    read_spectrum_header(*m);
    // A nonzero height beforehand shows that the reader writes zero rather than leaving the old
    // value.
    m->wave_input.point_hs(1) = 9;
    ASSERT_EQ(read_case_header(*m), SpectrumRead::ok);
    EXPECT_EQ(m->wave_case.case_index, 4);
    EXPECT_FLOAT_EQ(m->wave_input.point_y(1), 6.0f);
    EXPECT_FLOAT_EQ(m->wave_input.point_hs(1), 0.0f);
}

TEST(NestFiles, CycleBeyondTheFileFallsBackToItsLastRecord) {
    TempDir dir;
    write_text_file("spec.in", "not read\n");
    write_text_file("nest.dat", multi_point_text(3, 1));
    // nest1.dat holding 5 makes this cycle 6; nest.dat has only 3 records, so the reader falls
    // back to record 3 and rewrites nest1.dat as 6.
    write_text_file("nest1.dat", "5\n");
    auto m = spectrum_model(1);
    const std::string setup = capture_console([&] { read_spectrum_header(*m); });
    EXPECT_EQ(setup,
              " \n *** nest.dat FILE FOUND ***\n     Read new nested spectral input file\n \n"
              " \n *** Please check Cycle Number ***\n     You are in Cycle 6\n"
              "     Check Cycle Number is correct not!!\n *** Modify nest1.dat for correct cycle?\n"
              " \n"
              " WARNING: nest1.dat holds 5: this nested run is cycle 6, not cycle 1, and computes "
              "record 6 of nest.dat\n"
              "          nest1.dat counts the records that earlier nested runs in this folder "
              "computed; to begin at cycle 1, delete it\n");
    EXPECT_EQ(read_text_file("nest1.dat"), " 6\n");
    EXPECT_TRUE(m->wave_files.spectrum_is_nest);
    SpectrumRead s = SpectrumRead::end_of_file;
    EXPECT_EQ(capture_console([&] { s = read_case_header(*m); }),
              " \n *** Reset Input Spectrum to No. 3\n \n");
    ASSERT_EQ(s, SpectrumRead::ok);
    EXPECT_EQ(m->wave_case.case_index, 3);
    ASSERT_EQ(read_case_spectrum(*m), SpectrumRead::ok);
    // Record 3's first density is 3, so its densities were read too, not just its header.
    EXPECT_FLOAT_EQ(m->wave_input.spec_in(1, 1), 3.0f);
}

TEST(NestFiles, CycleInsideTheFileSkipsWholeRecords) {
    TempDir dir;
    write_text_file("spec.in", multi_point_text(4, 2));
    // Without nest.dat, the 2 in nest1.dat skips two whole two-point records, so the first record
    // computed has case index 3.
    write_text_file("nest1.dat", "2\n");
    auto m = spectrum_model(1);
    // No nest.dat: none of its lines, only the warning of the records skipped.
    EXPECT_EQ(capture_console([&] { read_spectrum_header(*m); }),
              " WARNING: nest1.dat holds 2: this run skips 2 whole records of spectrum file "
              "spec.in before each record it computes\n"
              "          nest1.dat is the cycle count of nested runs that read nest.dat; to read "
              "every record, delete it\n");
    EXPECT_EQ(read_text_file("nest1.dat"), "2\n");  // not rewritten
    ASSERT_EQ(read_case_header(*m), SpectrumRead::ok);
    EXPECT_EQ(m->wave_case.case_index, 3);
}

TEST(NestFiles, SteeringFirstCycleStartsAtRecordOne) {
    TempDir dir;
    write_text_file("nest.dat", multi_point_text(2, 1));
    write_text_file("nest1.dat", "7\n");
    write_text_file("spec.in", "");
    auto m = spectrum_model(1);
    // With this sim file name the reader starts steering cycle 1: nest1.dat is rewritten to 1
    // despite its 7, and record 1 of nest.dat is read.
    m->wave_names.sim_file = "runs/1swsteer_bay.sim";
    const std::string out = capture_console([&] { read_spectrum_header(*m); });
    EXPECT_NE(out.find("*** Start Steering No.1 Cycle ***\n"), std::string::npos);
    EXPECT_EQ(read_text_file("nest1.dat"), " 1\n");
    ASSERT_EQ(read_case_header(*m), SpectrumRead::ok);
    EXPECT_EQ(m->wave_case.case_index, 1);
}

}  // namespace
}  // namespace zan
