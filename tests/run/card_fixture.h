// Small card files for the card reader's tests: a card file written into the working directory
// (a TempDir), read into a fresh model, with the console output captured.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

#include "kit/xmdf.h"
#include "kit/xmdf_test_writers.h"
#include "run/card_file.h"
#include "run/model.h"
#include "support/temp_dir.h"

namespace zan::testing {

// The two cards every run needs.
inline const std::string kBaseCards = "HYDRO_TIMESTEP 600.0\nSTARTING_JDATE 09032\n";

// Writes the card file and makes the model read it from that name.
inline std::unique_ptr<Model> model_for_cards(const std::string& text,
                                              const std::string& name = "bay.zancards") {
    write_text_file(name, text);
    auto model = std::make_unique<Model>();
    model->run.card_mode = true;
    model->run.card_file = name;
    return model;
}

struct CardResult {
    std::unique_ptr<Model> model;
    std::string console;
};

// Reads a card file; standard input is at its end, so a wait for Enter returns at once.
inline CardResult read_cards(const std::string& text, const std::string& name = "bay.zancards") {
    static const bool no_input = std::freopen("/dev/null", "r", stdin) != nullptr;
    (void)no_input;
    CardResult r;
    r.model = model_for_cards(text, name);
    ::testing::internal::CaptureStdout();
    read_card_file(*r.model);
    r.console = ::testing::internal::GetCapturedStdout();
    return r;
}

// For death tests: the console goes to standard error, where EXPECT_EXIT matches its pattern.
inline void read_cards_and_die(const std::string& text, const std::string& name = "bay.zancards") {
    std::freopen("/dev/null", "r", stdin);
    std::fflush(stdout);
    dup2(STDERR_FILENO, STDOUT_FILENO);
    auto model = model_for_cards(text, name);
    read_card_file(*model);
    std::fprintf(stderr, "CARD FILE READ\n");
}

// A parameter file holding a steady wind curve of two entries (hours, m/s, degrees) in the group.
inline void write_wind_parameter_file(const std::string& name, const std::string& group) {
    XmdfId file = xmdf_no_id;
    ASSERT_GE(xmdf_create_file(name, true, file), 0);
    const float times[] = {0.0f, 48.0f};
    const float speeds[] = {5.0f, 5.0f};
    const float directions[] = {90.0f, 90.0f};
    EXPECT_GE(xmdf_write_float_array(file, group + "/Times", 2, times), 0);
    EXPECT_GE(xmdf_write_float_array(file, group + "/Magnitude", 2, speeds), 0);
    EXPECT_GE(xmdf_write_float_array(file, group + "/Direction", 2, directions), 0);
    xmdf_close_file(file);
}

inline bool has_line(const std::string& console, const std::string& line) {
    return ("\n" + console).find("\n" + line + "\n") != std::string::npos;
}

}  // namespace zan::testing
