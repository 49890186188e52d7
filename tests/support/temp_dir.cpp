/*
 * Makes a uniquely named directory under the system temp directory and, optionally, makes it the
 * working directory; the destructor undoes both. It also provides plain whole-file text helpers.
 */
#include "support/temp_dir.h"

#include <fstream>
#include <random>
#include <sstream>

namespace zan::testing {

TempDir::TempDir(bool enter) {
    std::random_device rd;
    const auto base = std::filesystem::temp_directory_path();
    // create_directory returns false when the name already exists, so the loop draws new random
    // suffixes until it makes a fresh directory.
    for (;;) {
        path = base / ("zan_test_" + std::to_string(rd()));
        if (std::filesystem::create_directory(path)) break;
    }
    if (enter) {
        previous = std::filesystem::current_path();
        std::filesystem::current_path(path);
        entered = true;
    }
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code overloads keep the destructor from throwing. The working directory is
    // restored before removal.
    if (entered) std::filesystem::current_path(previous, ec);
    std::filesystem::remove_all(path, ec);
}

void write_text_file(const std::string& name, const std::string& text) {
    std::ofstream out(name, std::ios::trunc);
    out << text;
}

std::string read_text_file(const std::string& name) {
    std::ifstream in(name);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace zan::testing
