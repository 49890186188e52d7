// A fresh temporary directory for one test, made the working directory while the object lives
// (the run log and output files are written into the working directory).
#pragma once

#include <filesystem>
#include <string>

namespace zan::testing {

struct TempDir {
    std::filesystem::path path;
    std::filesystem::path previous;
    explicit TempDir(bool enter = true);
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    std::string file(const std::string& name) const { return (path / name).string(); }
    bool entered = false;
};

// Writes a text file.
void write_text_file(const std::string& name, const std::string& text);
// Reads a whole text file ("" when it is missing).
std::string read_text_file(const std::string& name);

}  // namespace zan::testing
