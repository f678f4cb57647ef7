// The command's options, said once: --help, the parser, the manual page and the bash
// completion are all written from OPTIONS.
#pragma once

#include <string>
#include <vector>

namespace quorvane::cli {

// Exit statuses of the command.
enum class ExitStatus : int { success = 0, failure = 1, usage_error = 2 };

// The command line as typed; numbers stay text until they are checked.
struct Settings {
    std::string input;
    std::string output;
    std::string compare;
    std::string dpi;
    std::string render_depth;
    bool table = false;
    bool burn = false;
    bool burn_table = false;
    std::string burn_field;
    std::string burn_period;
    std::string burn_group;
    std::string burn_display_factor;
    std::string date_line;
    std::string date_line_color;
    bool critical_path = false;
    bool burn_cumulative = false;
    bool milestones_only = false;
    bool no_milestones = false;
    bool check = false;
    bool strict = false;
};

// What the shell may complete after an option or for a positional.
enum class Completion { none, file, json_file, words };

struct OptionSpec {
    std::string flags{};    // as the parser takes them: "-c,--compare"; a positional: "input"
    std::string metavar{};  // the value's name in help, "COMPARE"; empty for flags
    std::string help{};
    std::string Settings::*text = nullptr;  // where a value goes
    bool Settings::*flag = nullptr;         // where a flag goes
    std::string default_value{};            // a value's default
    int exclusive_group = 0;                // options of one group > 0 exclude each other
    Completion completion = Completion::none;
    std::string words{};  // for Completion::words, separated by spaces
};

// The help option, --version, and the options in the order the help lists them.
const std::vector<OptionSpec>& options();
// input and output.
const std::vector<OptionSpec>& positionals();

// The names as help shows them: "-c, --compare COMPARE".
std::string shown_names(const OptionSpec& option);

// The usage lines, from the option table: the rendering form (also printed with a usage
// error) and the --check form.
const std::string& usage_text();
const std::string& check_usage_text();
extern const char* const DESCRIPTION;

std::string help_text();

}  // namespace quorvane::cli
