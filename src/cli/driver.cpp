#include "cli/driver.hpp"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <charconv>
#include <limits>
#include <optional>
#include <ostream>

#include "quorvane/quorvane.hpp"
#include "support/calendar.hpp"
#include "support/date_reader.hpp"
#include "support/json.hpp"
#include "support/unicode.hpp"

namespace quorvane::cli {
namespace {

constexpr const char* USAGE =
    "usage: quorvane [-h] [--version] [-c COMPARE] [--dpi DPI] [-r RENDERDEPTH]\n"
    "                [-t | --burn | --burn-table] [--burn-field BURN_FIELD]\n"
    "                [--burn-period BURN_PERIOD] [--burn-group BURN_GROUP]\n"
    "                [--burn-display-factor BURN_DISPLAY_FACTOR]\n"
    "                [--date-line DATE_LINE] [--date-line-color DATE_LINE_COLOR]\n"
    "                [--milestones-only | --no-milestones]\n"
    "                input output\n";

constexpr const char* DESCRIPTION =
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

struct Argument {
    const char* names;
    const char* help;
};

// In the order the help lists them.
constexpr Argument POSITIONALS[] = {
    {"input", "Path to the JSON chart description file"},
    {"output", "Output image path (e.g. chart.png, chart.pdf)"},
};

constexpr Argument OPTIONS[] = {
    {"-h, --help", "Show this help message and exit"},
    {"--version", "Show the program's version and exit"},
    {"-c, --compare COMPARE",
     "Optional second JSON input for compare mode. The first input is treated as the "
     "planned/agreed baseline and the --compare file is treated as the updated/actual state"},
    {"--dpi DPI", "Image resolution in DPI (default: 150, raster formats only)"},
    {"-r, --renderdepth RENDERDEPTH",
     "Maximum nesting depth to render: 0 renders all levels, 1 renders only top-level tasks, 2 "
     "includes one level of children, and so on"},
    {"-t, --table", "Render a task table instead of a Gantt chart"},
    {"--burn", "Render a funded burn chart from a numeric task field"},
    {"--burn-table", "Render a funded burn matrix table with time buckets as columns"},
    {"--burn-field BURN_FIELD", "Numeric task field to use for burn output (default: cost)"},
    {"--burn-period BURN_PERIOD",
     "Burn reporting period: day, week, month, quarter, or year (default: month)"},
    {"--burn-group BURN_GROUP",
     "Burn grouping: total, leaf, or a non-negative depth integer where 0 is top-level "
     "(default: 0)"},
    {"--burn-display-factor BURN_DISPLAY_FACTOR",
     "Display-only numeric multiplier applied once to burn output values (default: 1)"},
    {"--date-line DATE_LINE",
     "Optional single vertical line date for chart output, using the input dateformat or the "
     "special value 'today'"},
    {"--date-line-color DATE_LINE_COLOR", "Color for --date-line (default: #C00000)"},
    {"--milestones-only", "When used with --table, render only milestone rows"},
    {"--no-milestones", "When used with --table, exclude milestone rows"},
};

// Help texts wrapped at 79 columns beside a 24-column name column.
void print_argument(std::ostream& out, const Argument& argument) {
    constexpr std::size_t NAME_WIDTH = 24;
    constexpr std::size_t LINE_WIDTH = 79;
    std::string names = std::string("  ") + argument.names;
    out << names;
    std::size_t column = names.size();
    if (column + 2 > NAME_WIDTH) {
        out << '\n';
        column = 0;
    }
    std::string help = argument.help;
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

void print_help(std::ostream& out) {
    out << USAGE << '\n' << DESCRIPTION << '\n' << "positional arguments:\n";
    for (const auto& argument : POSITIONALS)
        print_argument(out, argument);
    out << "\noptions:\n";
    for (const auto& argument : OPTIONS)
        print_argument(out, argument);
}

struct UsageError {
    std::string reason;
};

// Integers are plain decimal text with an optional sign: no octal, hex, fractions or
// exponents. Any such integer is valid; one beyond int is held to int's range, which
// changes nothing for a render depth and still fails the render for a dpi.
int read_integer(const std::string& text, const char* option) {
    std::string_view digits = text;
    bool negative = false;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    bool plain = !digits.empty() && std::all_of(digits.begin(), digits.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c)) != 0;
    });
    if (!plain) {
        throw UsageError{std::string("argument ") + option +
                         ": invalid int value: " + support::in_quotes(text)};
    }
    long long magnitude = 0;
    auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
    constexpr long long limit = std::numeric_limits<int>::max();
    if (ec == std::errc::result_out_of_range || magnitude > limit)
        return negative ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max();
    return static_cast<int>(negative ? -magnitude : magnitude);
}

struct Settings {
    std::string input;
    std::string output;
    std::string compare;
    std::string dpi = "150";
    std::string render_depth = "0";
    bool table = false;
    bool burn = false;
    bool burn_table = false;
    std::string burn_field = "cost";
    std::string burn_period = "month";
    std::string burn_group = "0";
    std::string burn_display_factor = "1";
    std::string date_line;
    std::string date_line_color = "#C00000";
    bool milestones_only = false;
    bool no_milestones = false;
};

enum class Mode { burn_table, burn_chart, compare_table, compare_chart, table, chart };

struct ModeWords {
    const char* target;  // in failures
    const char* Target;  // on success
};

ModeWords words_of(Mode mode) {
    switch (mode) {
        case Mode::burn_table:
            return {"burn table", "Burn table"};
        case Mode::burn_chart:
            return {"burn chart", "Burn chart"};
        case Mode::compare_table:
            return {"compare table", "Compare table"};
        case Mode::compare_chart:
            return {"compare chart", "Compare chart"};
        case Mode::table:
            return {"table", "Table"};
        case Mode::chart:
            break;
    }
    return {"chart", "Chart"};
}

// Parses the command line into settings; throws CLI::CallForHelp or UsageError.
Settings parse_arguments(const std::vector<std::string>& args) {
    Settings s;
    CLI::App app;
    app.set_help_flag("-h,--help");
    app.set_version_flag("--version", std::string("quorvane ") + VERSION);
    app.add_option("input", s.input)->required();
    app.add_option("output", s.output)->required();
    app.add_option("-c,--compare", s.compare);
    app.add_option("--dpi", s.dpi);
    app.add_option("-r,--renderdepth", s.render_depth);
    auto* table = app.add_flag("-t,--table", s.table);
    auto* burn = app.add_flag("--burn", s.burn);
    auto* burn_table = app.add_flag("--burn-table", s.burn_table);
    app.add_option("--burn-field", s.burn_field);
    app.add_option("--burn-period", s.burn_period);
    app.add_option("--burn-group", s.burn_group);
    app.add_option("--burn-display-factor", s.burn_display_factor);
    app.add_option("--date-line", s.date_line);
    app.add_option("--date-line-color", s.date_line_color);
    auto* only = app.add_flag("--milestones-only", s.milestones_only);
    auto* none = app.add_flag("--no-milestones", s.no_milestones);
    table->excludes(burn)->excludes(burn_table);
    burn->excludes(table)->excludes(burn_table);
    burn_table->excludes(table)->excludes(burn);
    only->excludes(none);
    none->excludes(only);

    // "--name=" with nothing after it is an empty value, not a bare option.
    std::vector<std::string> split;
    for (const auto& arg : args) {
        if (arg.size() > 3 && arg.rfind("--", 0) == 0 && arg.back() == '=' &&
            arg.find('=') == arg.size() - 1) {
            split.push_back(arg.substr(0, arg.size() - 1));
            split.emplace_back();
        } else {
            split.push_back(arg);
        }
    }
    std::reverse(split.begin(), split.end());
    try {
        app.parse(split);
    } catch (const CLI::CallForHelp&) {
        throw;
    } catch (const CLI::CallForVersion&) {
        throw;
    } catch (const CLI::ParseError& e) {
        throw UsageError{e.what()};
    }
    return s;
}

}  // namespace

Date _parse_cli_date(const std::string& value, const std::string& date_format) {
    if (support::to_lower(support::strip(value)) == "today")
        return support::today();
    return support::read_date(value, date_format);
}

int main(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    Settings s;
    int dpi = 0;
    int render_depth = 0;
    try {
        s = parse_arguments(args);
        dpi = read_integer(s.dpi, "--dpi");
        render_depth = read_integer(s.render_depth, "-r/--renderdepth");
    } catch (const CLI::CallForHelp&) {
        print_help(out);
        return 0;
    } catch (const CLI::CallForVersion& e) {
        out << e.what() << '\n';
        return 0;
    } catch (const UsageError& e) {
        err << USAGE << "error: " << e.reason << '\n';
        return 2;
    }

    auto load = [&](const std::string& path, const char* not_found) -> std::optional<ChartConfig> {
        try {
            return load_chart(path);
        } catch (const FileNotFoundError&) {
            err << "error: " << not_found << path << '\n';
        } catch (const std::exception& e) {
            err << "error: failed to parse " << path << ": " << e.what() << '\n';
        }
        return std::nullopt;
    };
    auto config = load(s.input, "input file not found: ");
    if (!config)
        return 1;
    std::optional<ChartConfig> actual;
    bool compare = !s.compare.empty();
    if (compare) {
        actual = load(s.compare, "compare input file not found: ");
        if (!actual)
            return 1;
    }

    std::optional<Date> date_line;
    if (!s.date_line.empty()) {
        if (s.table) {
            err << "error: --date-line is only supported for chart output\n";
            return 1;
        }
        if (s.burn || s.burn_table) {
            err << "error: --date-line is only supported for Gantt chart output\n";
            return 1;
        }
        try {
            date_line = _parse_cli_date(s.date_line, config->date_format);
        } catch (const std::exception& e) {
            err << "error: failed to parse --date-line " << support::in_quotes(s.date_line) << ": "
                << e.what() << '\n';
            return 1;
        }
    }

    Mode mode = s.burn_table         ? Mode::burn_table
                : s.burn             ? Mode::burn_chart
                : s.table && compare ? Mode::compare_table
                : compare            ? Mode::compare_chart
                : s.table            ? Mode::table
                                     : Mode::chart;
    ModeWords words = words_of(mode);
    try {
        bool burn_mode = mode == Mode::burn_table || mode == Mode::burn_chart;
        if (burn_mode && compare)
            throw Error("compare mode is not supported for burn output");
        if (burn_mode && (s.milestones_only || s.no_milestones)) {
            throw Error("milestone filters are only supported with --table");
        }
        if (!burn_mode && !s.table) {
            if (s.milestones_only)
                throw Error("--milestones-only requires --table");
            if (s.no_milestones)
                throw Error("--no-milestones requires --table");
        }
        ChartOptions chart{.dpi = dpi, .render_depth = render_depth};
        if (date_line) {
            chart.date_line = date_line;
            chart.date_line_color = s.date_line_color;
        }
        TableOptions table{.dpi = dpi,
                           .render_depth = render_depth,
                           .milestones_only = s.milestones_only,
                           .no_milestones = s.no_milestones};
        BurnOptions burn{.dpi = dpi,
                         .field = s.burn_field,
                         .period = s.burn_period,
                         .group_by = s.burn_group,
                         .display_factor = s.burn_display_factor};
        switch (mode) {
            case Mode::burn_table:
                render_burn_table(*config, s.output, burn);
                break;
            case Mode::burn_chart:
                render_burn_chart(*config, s.output, burn);
                break;
            case Mode::compare_table:
                render_compare_table(*config, *actual, s.output, table);
                break;
            case Mode::compare_chart:
                render_compare_chart(*config, *actual, s.output, chart);
                break;
            case Mode::table:
                render_table(*config, s.output, table);
                break;
            case Mode::chart:
                render_chart(*config, s.output, chart);
                break;
        }
    } catch (const std::exception& e) {
        err << "error: failed to render " << words.target << ": " << e.what() << '\n';
        return 1;
    }
    out << words.Target << " saved to " << s.output << '\n';
    return 0;
}

}  // namespace quorvane::cli
