#include "cli/options.hpp"

#include <sstream>

#include "quorvane/quorvane.hpp"

namespace quorvane::cli {

const char* const USAGE =
    "usage: quorvane [-h] [--version] [-c COMPARE] [--dpi DPI] [-r RENDERDEPTH]\n"
    "                [-t | --burn | --burn-table] [--burn-field BURN_FIELD]\n"
    "                [--burn-period BURN_PERIOD] [--burn-group BURN_GROUP]\n"
    "                [--burn-display-factor BURN_DISPLAY_FACTOR]\n"
    "                [--date-line DATE_LINE] [--date-line-color DATE_LINE_COLOR]\n"
    "                [--critical-path]\n"
    "                [--milestones-only | --no-milestones]\n"
    "                input output\n";

const char* const DESCRIPTION =
    "Generate a Gantt chart or task table image from a JSON description.\n"
    "\n"
    "Examples:\n"
    "  quorvane project.json chart.png\n"
    "  quorvane -t project.json task-table.png\n"
    "  quorvane --burn project.json burn.png --burn-field cost --burn-period month "
    "--burn-group 0\n"
    "  quorvane --burn-table project.json burn-table.csv --burn-field cost --burn-period year "
    "--burn-group 0\n"
    "  quorvane project-agreed.json compare.png --compare project-actual.json\n";

namespace {
constexpr int OUTPUT_KIND = 1;       // -t, --burn, --burn-table
constexpr int MILESTONE_FILTER = 2;  // --milestones-only, --no-milestones
}  // namespace

const std::vector<OptionSpec>& positionals() {
    static const std::vector<OptionSpec> list = {
        {.flags = "input",
         .help = "Path to the JSON chart description file",
         .text = &Settings::input,
         .completion = Completion::json_file},
        {.flags = "output",
         .help = "Output image path (e.g. chart.png, chart.pdf)",
         .text = &Settings::output,
         .completion = Completion::file},
    };
    return list;
}

const std::vector<OptionSpec>& options() {
    static const std::vector<OptionSpec> list = {
        {.flags = "-h,--help", .help = "Show this help message and exit"},
        {.flags = "--version", .help = "Show the program's version and exit"},
        {.flags = "-c,--compare",
         .metavar = "COMPARE",
         .help = "Optional second JSON input for compare mode. The first input is treated as the "
                 "planned/agreed baseline and the --compare file is treated as the "
                 "updated/actual state",
         .text = &Settings::compare,
         .completion = Completion::json_file},
        {.flags = "--dpi",
         .metavar = "DPI",
         .help = "Image resolution in DPI (default: " + std::to_string(DEFAULT_DPI) +
                 ", raster formats only)",
         .text = &Settings::dpi,
         .default_value = std::to_string(DEFAULT_DPI)},
        {.flags = "-r,--renderdepth",
         .metavar = "RENDERDEPTH",
         .help = "Maximum nesting depth to render: 0 renders all levels, 1 renders only "
                 "top-level tasks, 2 includes one level of children, and so on",
         .text = &Settings::render_depth,
         .default_value = "0"},
        {.flags = "-t,--table",
         .help = "Render a task table instead of a Gantt chart",
         .flag = &Settings::table,
         .exclusive_group = OUTPUT_KIND},
        {.flags = "--burn",
         .help = "Render a funded burn chart from a numeric task field",
         .flag = &Settings::burn,
         .exclusive_group = OUTPUT_KIND},
        {.flags = "--burn-table",
         .help = "Render a funded burn matrix table with time buckets as columns",
         .flag = &Settings::burn_table,
         .exclusive_group = OUTPUT_KIND},
        {.flags = "--burn-field",
         .metavar = "BURN_FIELD",
         .help = std::string("Numeric task field to use for burn output (default: ") +
                 DEFAULT_BURN_FIELD + ")",
         .text = &Settings::burn_field,
         .default_value = DEFAULT_BURN_FIELD},
        {.flags = "--burn-period",
         .metavar = "BURN_PERIOD",
         .help = std::string("Burn reporting period: day, week, month, quarter, or year "
                             "(default: ") +
                 DEFAULT_BURN_PERIOD + ")",
         .text = &Settings::burn_period,
         .default_value = DEFAULT_BURN_PERIOD,
         .completion = Completion::words,
         .words = "day week month quarter year"},
        {.flags = "--burn-group",
         .metavar = "BURN_GROUP",
         .help = "Burn grouping: total, leaf, or a non-negative depth integer where 0 is "
                 "top-level (default: 0)",
         .text = &Settings::burn_group,
         .default_value = "0",
         .completion = Completion::words,
         .words = "total leaf 0 1 2"},
        {.flags = "--burn-display-factor",
         .metavar = "BURN_DISPLAY_FACTOR",
         .help = "Display-only numeric multiplier applied once to burn output values "
                 "(default: 1)",
         .text = &Settings::burn_display_factor,
         .default_value = "1"},
        {.flags = "--date-line",
         .metavar = "DATE_LINE",
         .help = "Optional single vertical line date for chart output, using the input "
                 "dateformat or the special value 'today'",
         .text = &Settings::date_line,
         .completion = Completion::words,
         .words = "today"},
        {.flags = "--date-line-color",
         .metavar = "DATE_LINE_COLOR",
         .help = std::string("Color for --date-line (default: ") + DEFAULT_DATE_LINE_COLOR + ")",
         .text = &Settings::date_line_color,
         .default_value = DEFAULT_DATE_LINE_COLOR},
        {.flags = "--critical-path",
         .help = "Outline the critical tasks and their links and draw each other task's float "
                 "(Gantt chart output only)",
         .flag = &Settings::critical_path},
        {.flags = "--milestones-only",
         .help = "When used with --table, render only milestone rows",
         .flag = &Settings::milestones_only,
         .exclusive_group = MILESTONE_FILTER},
        {.flags = "--no-milestones",
         .help = "When used with --table, exclude milestone rows",
         .flag = &Settings::no_milestones,
         .exclusive_group = MILESTONE_FILTER},
        {.flags = "--check",
         .help = "Check the description (and the --compare file) for mistakes instead of "
                 "rendering: print every finding and a summary; takes no output path",
         .flag = &Settings::check},
        {.flags = "--strict",
         .help = "With --check, exit with status 1 when anything was found",
         .flag = &Settings::strict},
    };
    return list;
}

std::string shown_names(const OptionSpec& option) {
    std::string names;
    for (char c : option.flags) {
        if (c == ',')
            names += ", ";
        else
            names += c;
    }
    if (!option.metavar.empty())
        names += " " + option.metavar;
    return names;
}

namespace {

// One help entry: names in a 24-column name column, help wrapped at 79 columns.
void print_entry(std::ostream& out, const OptionSpec& option) {
    constexpr std::size_t NAME_WIDTH = 24;
    constexpr std::size_t LINE_WIDTH = 79;
    std::string names = "  " + shown_names(option);
    out << names;
    std::size_t column = names.size();
    if (column + 2 > NAME_WIDTH) {
        out << '\n';
        column = 0;
    }
    const std::string& help = option.help;
    std::size_t pos = 0;
    bool first_word = true;
    while (pos < help.size()) {
        std::size_t next = help.find(' ', pos);
        if (next == std::string::npos)
            next = help.size();
        std::string word = help.substr(pos, next - pos);
        pos = next + 1;
        if (column < NAME_WIDTH) {
            out << std::string(NAME_WIDTH - column, ' ');
            column = NAME_WIDTH;
            first_word = true;
        }
        if (!first_word && column + 1 + word.size() > LINE_WIDTH) {
            out << '\n' << std::string(NAME_WIDTH, ' ');
            column = NAME_WIDTH;
            first_word = true;
        }
        if (!first_word) {
            out << ' ';
            ++column;
        }
        out << word;
        column += word.size();
        first_word = false;
    }
    out << '\n';
}

}  // namespace

std::string help_text() {
    std::ostringstream out;
    out << USAGE << '\n' << DESCRIPTION << '\n' << "positional arguments:\n";
    for (const auto& option : positionals())
        print_entry(out, option);
    out << "\noptions:\n";
    for (const auto& option : options())
        print_entry(out, option);
    return out.str();
}

}  // namespace quorvane::cli
