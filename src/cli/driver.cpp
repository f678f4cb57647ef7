/*
 * Runs the command: arguments are read into Settings, help and version are answered at once, and
 * --check goes to run_check, which reports findings instead of rendering. Otherwise the input
 * plan, and the compare plan when one is given, are read and scheduled through read_plan, option
 * combinations are checked, one Mode is chosen, and a single render call writes the output.
 * Failures are reported on err as "error:" lines, and the result is an ExitStatus as int: usage
 * errors give the usage status, other failures the failure status. A plan path of "-" reads
 * standard input, which is read once and kept.
 */
#include "cli/driver.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <iostream>
#include <iterator>
#include <memory>
#include <new>
#include <optional>
#include <ostream>

#include "check/check.hpp"
#include "cli/arguments.hpp"
#include "quorvane/quorvane.hpp"
#include "schedule/progress.hpp"
#include "support/calendar.hpp"
#include "support/date_reader.hpp"
#include "support/file_output.hpp"
#include "support/json.hpp"
#include "support/unicode.hpp"

namespace quorvane::cli {
namespace {

// The six outputs; main picks exactly one from the flags.
enum class Mode { burn_table, burn_chart, compare_table, compare_chart, table, chart };

// The output's name in two casings, so messages need no capitalising of their own.
struct ModeWords {
    const char* target;  // in failures
    const char* Target;  // on success
};

// The chart case leaves the switch for the return after it, so the function returns on every path.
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

int status(ExitStatus s) {
    return static_cast<int>(s);
}

// The command's status for a failure of the library or of its own arguments.
int status(const Error& e) {
    return status(e.kind() == ErrorKind::usage ? ExitStatus::usage_error : ExitStatus::failure);
}

// What a memory failure says in place of "std::bad_alloc": what was too large, and for what.
std::string out_of_memory(const std::string& what, const std::string& to_do) {
    // ("the plan", "read") gives "out of memory: the plan is too large to read with the memory
    // available".
    return "out of memory: " + what + " is too large to " + to_do + " with the memory available";
}

// Reads a plan with `read`; on failure says why on `err` and gives nothing. `unread`, when
// given, sees the path of a file that is there but does not read as a plan.
template <class Read>
auto read_plan(const std::string& path, const char* not_found, std::ostream& err, const Read& read,
               const std::function<void(const std::string&, const Error&)>& unread = {})
    -> std::optional<decltype(read(path))> {
    // std::bad_alloc derives from std::exception, so its handler must come before the generic one
    // to get its own message.
    try {
        return read(path);
    } catch (const FileNotFoundError&) {
        err << "error: " << not_found << support::echo(path) << '\n';
    } catch (const std::bad_alloc&) {
        err << "error: failed to parse " << support::echo(path) << ": "
            << out_of_memory("the plan", "read") << '\n';
    } catch (const std::exception& e) {
        err << "error: failed to parse " << support::echo(path) << ": "
            << support::one_line(e.what()) << '\n';
        // Only Errors of the reading kind reach `unread`; other failures print just the message.
        const auto* error = dynamic_cast<const Error*>(&e);
        if (unread && error != nullptr && error->kind() == ErrorKind::reading)
            unread(path, *error);
    }
    return std::nullopt;
}

// A plan path of "-" is the standard input, read once: a plan piped in from another tool.
bool is_standard_input(const std::string& path) {
    return path == "-";
}

const std::string& standard_input_text() {
    // A function-local static: the stream is drained on the first call, and every later call, such
    // as the re-read after a failed check, gets the same text.
    static const std::string text{std::istreambuf_iterator<char>(std::cin),
                                  std::istreambuf_iterator<char>()};
    return text;
}

// The text of a plan path; holiday files of a plan on the standard input are found in the
// current folder.
std::string plan_text(const std::string& path) {
    return is_standard_input(path) ? standard_input_text() : support::read_file(path);
}
std::string plan_folder(const std::string& path) {
    return is_standard_input(path) ? std::string() : support::parent_folder(path);
}

// After a read that failed: where the failure stands, and every other failure of the file,
// where the read named only the first. Nothing when none is placed, or the file is no JSON.
void list_unreadable(const std::string& path, const Error& failure, std::ostream& out) {
    std::vector<check::Finding> dates;
    // The file is read and parsed a second time because the failure carries only its message; any
    // exception here, such as text that is no JSON, leaves the first message standing alone.
    try {
        dates = check::failed_read_findings(failure, support::parse_json_text(plan_text(path)),
                                            plan_folder(path));
    } catch (const std::exception&) {
        return;
    }
    if (dates.empty())
        return;
    std::string shown = support::echo(path);
    for (const auto& finding : dates) {
        out << shown << ": " << support::one_line(finding.where) << ": "
            << support::one_line(finding.what) << '\n';
    }
    // The count line after the listing comes from error_summary, not from the summary a full check
    // prints.
    out << shown << ": " << check::error_summary(dates.size()) << '\n';
}

// --check: both files read as rendering reads them (same failures), then every finding of
// each and a summary line per file.
int run_check(const Settings& s, std::ostream& out, std::ostream& err) {
    // _parse_cli_date lets a --date-line of "today" pass the check just as it passes rendering.
    check::CheckOptions options{.burn_field = s.burn_field,
                                .date_line = s.date_line,
                                .date_line_color = s.date_line_color,
                                .read_date_line = _parse_cli_date};
    auto read = [&](const std::string& path, const char* not_found) {
        return read_plan(
            path, not_found, err,
            [&](const std::string& p) {
                // Standard input has no file to reopen, so its kept text is checked through
                // check_text.
                if (is_standard_input(p))
                    return check::check_text(plan_text(p), plan_folder(p), options);
                return check::check_file(p, options);
            },
            [&](const std::string& p, const Error& e) { list_unreadable(p, e, out); });
    };
    auto plan = read(s.input, "input file not found: ");
    if (!plan)
        return status(ExitStatus::failure);
    std::optional<check::CheckedPlan> actual;
    if (!s.compare.empty()) {
        actual = read(s.compare, "compare input file not found: ");
        if (!actual)
            return status(ExitStatus::failure);
        try {
            // Matching findings go into the compare plan's list, so they print under the compare
            // path and count toward its summary.
            for (auto& finding : check::check_matching(plan->config, plan->schedule, actual->config,
                                                       actual->schedule, support::echo(s.input)))
                actual->findings.push_back(std::move(finding));
        } catch (const std::bad_alloc&) {
            // A memory failure while matching becomes one more finding at "top level" instead of
            // ending the check, so the findings already gathered still print.
            actual->findings.push_back(
                {"top level", "checking stopped: " + out_of_memory("the pair of plans", "match")});
        }
    }
    std::size_t total = 0;
    // Prints each finding as "path: where: what", then the file's summary line, and adds the count
    // to total.
    auto print = [&](const std::string& path, const std::vector<check::Finding>& findings) {
        std::string shown = support::echo(path);
        for (const auto& finding : findings) {
            out << shown << ": " << support::one_line(finding.where) << ": "
                << support::one_line(finding.what) << '\n';
        }
        out << shown << ": " << check::summary(findings.size()) << '\n';
        total += findings.size();
    };
    print(s.input, plan->findings);
    if (actual)
        print(s.compare, actual->findings);
    // Findings fail the check only under --strict; without it, any number of findings still exits
    // with success.
    return status(s.strict && total > 0 ? ExitStatus::failure : ExitStatus::success);
}

// Writing the output over an input would destroy the plan: the same file under another name
// (a link, "./plan.json") counts, so the files' identities are compared, not the paths.
void refuse_to_overwrite(const std::string& output, const std::string& input) {
    struct stat out_info {};
    struct stat in_info {};
    // When either path cannot be stat'ed, for instance an output not yet created, there is nothing
    // to overwrite and the function returns quietly.
    if (stat(output.c_str(), &out_info) != 0 || stat(input.c_str(), &in_info) != 0)
        return;
    // Equal device and inode numbers mean one file, whatever path reached it.
    if (out_info.st_dev == in_info.st_dev && out_info.st_ino == in_info.st_ino) {
        throw Error("the output path " + support::in_quotes(output) + " is the input file " +
                    support::in_quotes(input) + "; choose another output path");
    }
}

}  // namespace

Date _parse_cli_date(const std::string& value, const std::string& date_format) {
    // Case and surrounding blanks are ignored, so " Today " gives the current date; any other text
    // goes through read_date with the given format.
    if (support::to_lower(support::strip(value)) == "today")
        return support::today();
    return support::read_date(value, date_format);
}

int main(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    Settings s;
    // Declared outside the try so the values read there stay in scope for rendering.
    int dpi = 0;
    int render_depth = 0;
    try {
        Arguments parsed = parse_arguments(args);
        if (parsed.request == Request::help) {
            out << help_text();
            return status(ExitStatus::success);
        }
        if (parsed.request == Request::version) {
            out << "quorvane " << VERSION << '\n';
            return status(ExitStatus::success);
        }
        s = parsed.settings;
        // Both texts become ints before any plan is read, so a malformed number fails as a usage
        // error.
        dpi = read_integer(s.dpi, "--dpi");
        render_depth = read_integer(s.render_depth, "-r/--renderdepth");
    } catch (const UsageError& e) {
        err << usage_text() << "error: " << e.what() << '\n';
        return status(e);
    }
    // Check mode returns before every option-combination test below; those apply only to
    // rendering.
    if (s.check)
        return run_check(s, out, err);

    // Read and scheduled in one step: a plan that cannot be scheduled fails to read.
    auto load = [&](const std::string& path, const char* not_found) {
        return read_plan(path, not_found, err, [](const std::string& p) {
            // Standard input goes to read_scheduled_chart with its kept text and folder; a file
            // path goes to load_scheduled_chart.
            if (is_standard_input(p))
                return read_scheduled_chart(plan_text(p), plan_folder(p));
            return load_scheduled_chart(p);
        });
    };
    auto config = load(s.input, "input file not found: ");
    if (!config)
        return status(ExitStatus::failure);
    std::optional<std::unique_ptr<ScheduledPlan>> actual;
    bool compare = !s.compare.empty();
    if (compare) {
        actual = load(s.compare, "compare input file not found: ");
        if (!actual)
            return status(ExitStatus::failure);
    }

    std::optional<Date> date_line;
    if (!s.date_line.empty()) {
        // The table test comes first, so --table with --burn and --date-line reports the chart
        // message.
        if (s.table) {
            err << "error: --date-line is only supported for chart output\n";
            return status(ExitStatus::failure);
        }
        if (s.burn || s.burn_table) {
            err << "error: --date-line is only supported for Gantt chart output\n";
            return status(ExitStatus::failure);
        }
        // The actual plan of a compare pair is the one whose progress was measured.
        const ChartConfig& measured =
            actual && (*actual)->plan.status_date ? (*actual)->plan : (*config)->plan;
        // "status" in any case, blanks ignored, places the line at the measured plan's status
        // date, which must then exist.
        bool at_status = support::to_lower(support::strip(s.date_line)) == "status";
        if (at_status && !measured.status_date) {
            err << "error: " << schedule::missing_status_date_message() << '\n';
            return status(ExitStatus::failure);
        }
        try {
            // Any other value is read as "today" or as a date in the input plan's date format.
            date_line = at_status ? *measured.status_date
                                  : _parse_cli_date(s.date_line, (*config)->plan.date_format);
        } catch (const std::bad_alloc&) {
            err << "error: failed to parse --date-line " << support::in_quotes(s.date_line) << ": "
                << out_of_memory("the date", "read") << '\n';
            return status(ExitStatus::failure);
        } catch (const std::exception& e) {
            err << "error: failed to parse --date-line " << support::in_quotes(s.date_line) << ": "
                << support::one_line(e.what()) << '\n';
            return status(ExitStatus::failure);
        }
    }

    if (s.critical_path && (s.table || s.burn || s.burn_table || !s.compare.empty())) {
        err << "error: --critical-path is only supported for Gantt chart output\n";
        return status(ExitStatus::failure);
    }
    if (s.burn_cumulative && !s.burn) {
        err << "error: --burn-cumulative is only supported for burn chart output (--burn)\n";
        return status(ExitStatus::failure);
    }

    // The flags are tested in a fixed precedence: --table with a compare plan gives compare_table,
    // and --burn with --table gives burn_chart because --burn is tested first.
    Mode mode = s.burn_table         ? Mode::burn_table
                : s.burn             ? Mode::burn_chart
                : s.table && compare ? Mode::compare_table
                : compare            ? Mode::compare_chart
                : s.table            ? Mode::table
                                     : Mode::chart;
    ModeWords words = words_of(mode);
    try {
        bool burn_mode = mode == Mode::burn_table || mode == Mode::burn_chart;
        // These Errors are caught below, like render failures, and reported as failures to render
        // the chosen output.
        if (burn_mode && compare)
            throw Error("compare mode is not supported for burn output");
        if (burn_mode && (s.milestones_only || s.no_milestones)) {
            throw Error("milestone filters are only supported with --table");
        }
        // In chart modes the milestone filters are refused; only TableOptions carries them.
        if (!burn_mode && !s.table) {
            if (s.milestones_only)
                throw Error("--milestones-only requires --table");
            if (s.no_milestones)
                throw Error("--no-milestones requires --table");
        }
        // Done before rendering, so no output is written over the input or compare plan.
        refuse_to_overwrite(s.output, s.input);
        if (compare)
            refuse_to_overwrite(s.output, s.compare);
        ChartOptions chart{
            .dpi = dpi, .render_depth = render_depth, .critical_path = s.critical_path};
        // The colour is passed only with a line; without --date-line both keep their defaults.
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
                         .display_factor = s.burn_display_factor,
                         .cumulative = s.burn_cumulative};
        const ScheduledPlan& plan = **config;
        // The compare modes are chosen only when a compare plan was loaded, so *actual is set
        // whenever they run.
        switch (mode) {
            case Mode::burn_table:
                render_burn_table(plan.plan, plan.schedule, s.output, burn);
                break;
            case Mode::burn_chart:
                render_burn_chart(plan.plan, plan.schedule, s.output, burn);
                break;
            case Mode::compare_table:
                render_compare_table(plan.plan, plan.schedule, (*actual)->plan, (*actual)->schedule,
                                     s.output, table);
                break;
            case Mode::compare_chart:
                render_compare_chart(plan.plan, plan.schedule, (*actual)->plan, (*actual)->schedule,
                                     s.output, chart);
                break;
            case Mode::table:
                render_table(plan.plan, plan.schedule, s.output, table);
                break;
            case Mode::chart:
                render_chart(plan.plan, plan.schedule, s.output, chart);
                break;
        }
    } catch (const std::bad_alloc&) {
        err << "error: failed to render " << words.target << ": "
            << out_of_memory("the plan", std::string("make a ") + words.target + " of") << '\n';
        return status(ExitStatus::failure);
    } catch (const std::exception& e) {
        err << "error: failed to render " << words.target << ": " << support::one_line(e.what())
            << '\n';
        const auto* error = dynamic_cast<const Error*>(&e);
        // An Error keeps its own kind in the status, so a usage-kind Error still exits with the
        // usage status; other exceptions are plain failures.
        return error != nullptr ? status(*error) : status(ExitStatus::failure);
    }
    // Reached only after the render call returned, with the capitalised name leading, as in "Burn
    // chart saved to ...".
    out << words.Target << " saved to " << support::echo(s.output) << '\n';
    return status(ExitStatus::success);
}

}  // namespace quorvane::cli
