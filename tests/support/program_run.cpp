/*
 * Runs the built program through the shell with redirected input and console, and gathers the
 * files that a run leaves in the working directory.
 */
#include "support/program_run.h"

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>

#include "support/temp_dir.h"

namespace zan::testing {

int run_zan(const std::string& args, const std::string& input) {
    const std::string cmd =
        std::string(ZAN_BINARY) + " " + args + " <'" + input + "' >console.txt 2>&1";
    const int status = std::system(cmd.c_str());
    // A normal exit gives its own code, and a killing signal gives 128 plus the signal's number.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::map<std::string, std::string> working_directory_files() {
    namespace fs = std::filesystem;
    std::map<std::string, std::string> files;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(".")) {
        if (!e.is_regular_file()) continue;
        const std::string name = e.path().lexically_normal().string();
        files[name] = read_text_file(name);
    }
    return files;
}

}  // namespace zan::testing
