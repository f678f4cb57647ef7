/*
 * Declares the command's positional arguments and options as two static tables of OptionSpec, and
 * builds the usage and help text from them. Each entry ties its names to a Settings member, either
 * a text value or a flag, with an optional default, a completion kind with its words, and an
 * exclusive group. usage_text walks options() in order, turning each entry into a bracketed item,
 * and wraps the items under "usage: quorvane ". help_text prints both usage lines and the
 * description, then one wrapped entry per positional and option. The tables and the usage text are
 * built on first use and kept in function-local statics.
 */
#include "cli/options.hpp"

#include <sstream>

#include "quorvane/quorvane.hpp"
#include "support/calendar_units.hpp"

namespace quorvane::cli {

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
// A nonzero exclusive_group puts options in one group, and zero means none. usage_items joins only
// group members that stand next to each other in options(), so the members of a group must stay
// adjacent.
constexpr int OUTPUT_KIND = 1;       // -t, --burn, --burn-table
constexpr int MILESTONE_FILTER = 2;  // --milestones-only, --no-milestones
}  // namespace

// The order of this list is the order in which the positional names appear in the usage line and
// under "positional arguments".
const std::vector<OptionSpec>& positionals() {
    static const std::vector<OptionSpec> list = {
        {.flags = "input",
         .help = "Path to the JSON chart description file ('-' reads it from standard input)",
         .text = &Settings::input,
         .completion = Completion::json_file},
        {.flags = "output",
         .help = "Output image path (e.g. chart.png, chart.pdf)",
         .text = &Settings::output,
         .completion = Completion::file},
    };
    return list;
}

// The order here is the order of the usage items and the help entries. The name before the first
// comma is the one the usage line shows.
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
         .help = "Burn reporting period: " + support::unit_names_fine_first_or() +
                 " (default: " + DEFAULT_BURN_PERIOD + ")",
         .text = &Settings::burn_period,
         .default_value = DEFAULT_BURN_PERIOD,
         .completion = Completion::words,
         .words = support::unit_names_spaced()},
        {.flags = "--burn-group",
         .metavar = "BURN_GROUP",
         .help = "Burn grouping: total, leaf, a non-negative depth integer where 0 is "
                 "top-level, or field:NAME for one series per value of a field (default: 0)",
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
        {.flags = "--burn-cumulative",
         .help = "Draw a running-total line over the bars of a burn chart (--burn only)",
         .flag = &Settings::burn_cumulative},
        {.flags = "--date-line",
         .metavar = "DATE_LINE",
         .help = "Optional single vertical line date for chart output, using the input "
                 "dateformat or the special values 'today' and 'status' (the plan's status_date)",
         .text = &Settings::date_line,
         .completion = Completion::words,
         .words = "today status"},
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

// For flags "-c,--compare" and metavar COMPARE, this gives "-c, --compare COMPARE". The metavar
// follows the last name only.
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
    // When the names plus two spaces of padding pass the 24-column name column, the help starts on
    // the next line. For example, "  -r, --renderdepth RENDERDEPTH" is 31 characters, so its help
    // goes below it, while "  -h, --help" (12) is padded out to column 24.
    if (column + 2 > NAME_WIDTH) {
        out << '\n';
        column = 0;
    }
    const std::string& help = option.help;
    std::size_t pos = 0;
    bool first_word = true;
    // Words are split on single spaces, so two spaces in a row yield an empty word. Setting pos
    // one past the last space or the end ends the loop.
    while (pos < help.size()) {
        std::size_t next = help.find(' ', pos);
        if (next == std::string::npos)
            next = help.size();
        std::string word = help.substr(pos, next - pos);
        pos = next + 1;
        // This is true only before the first word, because column never drops below NAME_WIDTH
        // afterwards. It pads to column 24 both after short names and after the line break above.
        if (column < NAME_WIDTH) {
            out << std::string(NAME_WIDTH - column, ' ');
            column = NAME_WIDTH;
            first_word = true;
        }
        // A word that would pass column 79 starts a new line indented to the help column. A first
        // word is always written, even one longer than the line, so the loop always advances.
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
    // An option with empty help still ends its line here, after its names.
    out << '\n';
}

}  // namespace

namespace {

// One usage item: "[-c COMPARE]", or "[-t | --burn | --burn-table]" for an exclusive group.
std::vector<std::string> usage_items() {
    std::vector<std::string> items;
    const auto& list = options();
    for (std::size_t i = 0; i < list.size(); ++i) {
        const OptionSpec& option = list[i];
        // When flags has no comma, find gives npos and substr takes the whole string.
        auto first_name = [](const OptionSpec& o) {
            std::string name = o.flags.substr(0, o.flags.find(','));
            return o.metavar.empty() ? name : name + " " + o.metavar;
        };
        // An option in the same group as the previous option goes inside that item's closing
        // bracket. For example, "[-t]" becomes "[-t | --burn]" and then "[-t | --burn |
        // --burn-table]". The check i > 0 keeps list[i - 1] in range.
        if (option.exclusive_group != 0 && i > 0 &&
            list[i - 1].exclusive_group == option.exclusive_group) {
            items.back().insert(items.back().size() - 1, " | " + first_name(option));
            continue;
        }
        items.push_back("[" + first_name(option) + "]");
    }
    return items;
}

// Items after `prefix`, wrapped before column 79 under the first item.
std::string wrapped(const std::string& prefix, const std::vector<std::string>& items,
                    const std::vector<std::string>& last_line) {
    // The limit is 78 so that a line never reaches column 79.
    constexpr std::size_t LINE_WIDTH = 78;
    const std::string indent(prefix.size(), ' ');
    std::string out = prefix;
    std::size_t column = prefix.size();
    bool line_empty = true;
    for (const std::string& item : items) {
        // The first item on a line is always placed, even when it alone passes the limit.
        if (!line_empty && column + 1 + item.size() > LINE_WIDTH) {
            out += "\n" + indent;
            column = indent.size();
            line_empty = true;
        }
        if (!line_empty) {
            out += ' ';
            ++column;
        }
        out += item;
        column += item.size();
        line_empty = false;
    }
    // The last_line names are joined with single spaces and written on a line of their own, after
    // all the option items, indented to the first item's column. They are not wrapped. With the
    // prefix "usage: quorvane " (16 characters), that gives 16 spaces and then "input output".
    std::string tail;
    for (const std::string& item : last_line)
        tail += (tail.empty() ? "" : " ") + item;
    return out + "\n" + indent + tail + "\n";
}

}  // namespace

const std::string& usage_text() {
    // Built once on the first call, so the returned reference stays valid for the rest of the
    // program.
    static const std::string text = [] {
        std::vector<std::string> names;
        for (const auto& positional : positionals())
            names.push_back(positional.flags);
        return wrapped("usage: quorvane ", usage_items(), names);
    }();
    return text;
}

const std::string& check_usage_text() {
    // This line is fixed text and is not built from options(). A change to --check, --strict or
    // --compare must be made here as well.
    static const std::string text = "       quorvane --check [--strict] [-c COMPARE] input\n";
    return text;
}

// Builds a new string on each call. The order is: usage, check usage, a blank line, the
// description, a blank line, the positional entries, then the option entries.
std::string help_text() {
    std::ostringstream out;
    out << usage_text() << check_usage_text() << '\n'
        << DESCRIPTION << '\n'
        << "positional arguments:\n";
    for (const auto& option : positionals())
        print_entry(out, option);
    out << "\noptions:\n";
    for (const auto& option : options())
        print_entry(out, option);
    return out.str();
}

}  // namespace quorvane::cli
