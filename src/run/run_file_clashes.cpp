// The check of a run's outputs against its inputs and against each other.
//
// Every output the run will create, rewrite or remove is compared with every input and with every
// other output before the first of them is touched: an output over an input erases the input (a
// grid file named like the solution file is removed by the cold start and rewritten as results),
// and two outputs in one file leave neither whole; the run log ZAN_DIAG.TXT counts as an output.
// Two names are the same file when they are the same path once "." and ".." and the links of the
// directories are resolved, or, for files that exist, the same file on disk (a hard or symbolic
// link).
#include "run/run_file_clashes.h"

#include <filesystem>
#include <system_error>

#include "base/console.h"
#include "base/free_format.h"
#include "base/stop.h"
#include "base/trim_blanks.h"
#include "output/output_services.h"
#include "run/legacy_case_files.h"

namespace zan {
namespace {

// One file with the kind of output it is and the input file that names it.
struct ListedFile {
    RunFile file;
    const char* kind;          // "flow" or "wave" (outputs only)
    const std::string* named;  // "card file x" or "simulation file y"
};

bool same_file(const std::string& a, const std::string& b) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (fs::equivalent(a, b, ec) && !ec) return true;
    std::error_code ea, eb;
    const fs::path pa = fs::weakly_canonical(fs::absolute(a, ea), ea);
    const fs::path pb = fs::weakly_canonical(fs::absolute(b, eb), eb);
    return !ea && !eb && pa == pb;
}

void add(std::vector<ListedFile>& list, const std::string& what, const std::string& name,
         const char* kind, const std::string* named) {
    const std::string kept = trim_trailing_blanks(name);
    if (kept.empty() || kept == "none") return;
    list.push_back({{what, kept}, kind, named});
}

// The card-mode flow files: the inputs the cards name and the outputs the cards switch on.
void list_card_files(const Model& m, const std::string* named, std::vector<ListedFile>& inputs,
                     std::vector<ListedFile>& outputs) {
    const RunSettings& s = m.settings;
    add(inputs, "card file", m.run.card_file, nullptr, named);
    if (s.telescoping) {
        add(inputs, "TELESCOPING", s.telescoping_file, nullptr, named);
    } else {
        add(inputs, "GRID_FILE", s.grid_file, nullptr, named);
    }
    add(inputs, "PARAMS_FILE", s.params_file, nullptr, named);
    if (s.tracer_on) add(inputs, "TRACER_BED_FRACTION", s.tracer_file, nullptr, named);
    if (s.calc_salinity) add(inputs, "SALINITY_IC_ASCII", s.salinity_ic_file, nullptr, named);

    RunFiles out;
    out.push_back({"solution file", s.sol_file});
    if (s.global_tecplot_files) {
        out.push_back({"Tecplot snapshot file", s.tec_dat_file});
        out.push_back({"Tecplot history file", s.his_file});
    }
    if (s.global_super_files) list_super_files(m, out);
    list_obs_timeseries_files(m, out);
    if (s.ascii_input_files) {
        const RunFiles legacy = list_legacy_case_files(m);
        out.insert(out.end(), legacy.begin(), legacy.end());
    }
    for (const RunFile& f : out) add(outputs, f.what, f.name, "flow", named);
}

// The wave files of the simulation file. A coupled run writes its own current and water-level
// files for the wave runs after the first: outputs, beside the simulation file.
void list_wave_files(const WaveFileNames& n, bool coupled, const std::string* named,
                     std::vector<ListedFile>& inputs, std::vector<ListedFile>& outputs) {
    const std::pair<const char*, const std::string*> in[] = {
        {"simulation file", &n.sim_file}, {"OPTS", &n.opts_file},   {"DEP", &n.dep_file},
        {"SPEC", &n.spec_file},           {"STRUC", &n.struc_file}, {"ETA", &n.eta_file},
        {"CURR", &n.curr_file},           {"MUD", &n.mud_file},     {"FRIC", &n.fric_file},
        {"FREF", &n.fref_file},           {"BREF", &n.bref_file}};
    for (const auto& [what, name] : in) add(inputs, what, *name, nullptr, named);
    add(inputs, "blocked-cell file", "block.dat", nullptr, named);
    add(inputs, "nested spectrum file", "nest.dat", nullptr, named);
    const std::pair<const char*, const std::string*> out[] = {
        {"WAVE", &n.wave_file}, {"OBSE", &n.obse_file},
        {"NEST", &n.nest_file}, {"BREAK", &n.break_file},
        {"RADS", &n.rads_file}, {"station parameter file", &n.selhts_file}};
    for (const auto& [what, name] : out) add(outputs, what, *name, "wave", named);
    add(outputs, "set-up file", "setup.wav", "wave", named);
    if (coupled) {
        add(outputs, "coupled current file", n.flow_curr_file, "wave", named);
        add(outputs, "coupled water-level file", n.flow_eta_file, "wave", named);
    }
}

[[noreturn]] void stop_on_clash(const std::vector<std::string>& lines, bool card_mode) {
    stop_program(lines, card_mode ? StopLog::console_and_log : StopLog::console_only,
                 StopWait::no_wait);
}

}  // namespace

void refuse_outputs_over_inputs(const Model& m, RunMode run_mode, const WaveFileNames& wave) {
    const bool card_mode = m.run.card_mode && run_mode != RunMode::wave_only;
    const std::string card = "card file " + m.run.card_file;
    const std::string sim = "simulation file " + wave.sim_file;
    std::vector<ListedFile> inputs, outputs;
    if (card_mode) list_card_files(m, &card, inputs, outputs);
    if (run_mode != RunMode::flow_only) {
        list_wave_files(wave, run_mode == RunMode::coupled, &sim, inputs, outputs);
    }
    // The run log is an output every run writes first, at start-up, in the working directory.
    // The start-up does not overwrite a file of its name that is not a run log, so an input named
    // like it is refused here as it was left (an earlier log, or none).
    for (const ListedFile& in : inputs) {
        if (!same_file(in.file.name, kRunLogName)) continue;
        stop_on_clash({free_line("ERROR: The input " + in.file.what + " " + in.file.name +
                                 " is the same file as the run log " + kRunLogName),
                       free_line("       (" + *in.named +
                                 "): the run log is written afresh by every run; give the input "
                                 "another name")},
                      card_mode);
    }
    for (const ListedFile& out : outputs) {
        if (!same_file(out.file.name, kRunLogName)) continue;
        stop_on_clash(
            {free_line(std::string("ERROR: The ") + out.kind + " output " + out.file.what + " " +
                       out.file.name + " is the same file as the run log " + kRunLogName),
             free_line("       (" + *out.named +
                       "): one would overwrite the other; give the output another "
                       "name")},
            card_mode);
    }
    for (size_t k = 0; k < outputs.size(); ++k) {
        const ListedFile& out = outputs[k];
        const std::string output = std::string("ERROR: The ") + out.kind + " output " +
                                   out.file.what + " " + out.file.name;
        for (const ListedFile& in : inputs) {
            // A coupled run's current and water-level files are the inputs they rewrite.
            if (in.file.what == out.file.what && in.file.name == out.file.name) continue;
            if (!same_file(in.file.name, out.file.name)) continue;
            stop_on_clash(
                {free_line(output + " is the same file as the input " + in.file.what + " " +
                           in.file.name),
                 free_line("       (" + *out.named + "): writing it would erase the input")},
                card_mode);
        }
        for (size_t e = 0; e < k; ++e) {
            const ListedFile& other = outputs[e];
            if (!same_file(other.file.name, out.file.name)) continue;
            const std::string where =
                out.named == other.named ? *out.named : *other.named + ", " + *out.named;
            stop_on_clash({free_line(output + " is the same file as the " + other.kind +
                                     " output " + other.file.what + " " + other.file.name),
                           free_line("       (" + where + "): one would overwrite the other")},
                          card_mode);
        }
    }
}

}  // namespace zan
