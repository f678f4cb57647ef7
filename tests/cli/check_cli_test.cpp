// --check of the built program: findings on standard output, the summary line, the status with
// and without --strict, and read failures reported as rendering reports them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "cli/command.hpp"

namespace {

namespace fs = std::filesystem;

using quorvane::testing::Result;

// CLEAN holds one task with an id, a name, a start and an end, and the check finds nothing in it.
// It is also the plan that every compare case is matched against.
const char* const CLEAN =
    R"({"tasks": [{"id": "a", "name": "A", "start": "2024-01-01", "end": "2024-01-10"}]})";
// The misspelt key "duraton" is not read as a duration, so the task keeps a start with neither an
// end nor a duration. One slip therefore yields the two warnings that FindingsSummaryAndStatus
// expects.
const char* const TWO_FINDINGS =
    R"({"tasks": [{"name": "Build", "start": "2024-01-01", "duraton": "2w"}]})";

// Each test runs in its own temporary folder. SetUp writes the two shared plans there before every
// test, so the cases can name them by bare file name.
class CheckCli : public ::testing::Test {
  protected:
    void SetUp() override {
        write("clean.json", CLEAN);
        write("two.json", TWO_FINDINGS);
    }

    // The file is opened in binary mode, so the text is written byte for byte with no newline
    // translation. A name with a folder part only works once that folder exists, which is why
    // CalendarFailuresAndFindings creates plans first.
    void write(const std::string& name, const std::string& text) {
        std::ofstream(dir_ / name, std::ios::binary) << text;
    }

    // Runs the program in the temporary folder; arguments are plain paths and words.
    Result run(const std::string& args) {
        return quorvane::testing::run_words(QUORVANE_BIN, args, dir_);
    }

    // dir_ is a reference bound to temp_'s path. temp_ must therefore be declared first: members
    // are initialised in declaration order, and if the order were swapped, dir_ would bind before
    // the temporary folder exists.
    quorvane::testing::TempDir temp_;
    const fs::path& dir_ = temp_.path();
};

// Each case checks status, stdout and an empty stderr together. Findings and the summary line go
// to stdout only, and warnings alone leave status 0. --strict turns any finding into status 1,
// while a clean file stays at 0. The option may come before or after the file.
TEST_F(CheckCli, FindingsSummaryAndStatus) {
    const std::string two =
        "two.json: tasks[0] \"Build\": unknown key \"duraton\" (did you mean \"duration\"?)\n"
        "two.json: tasks[0] \"Build\": start without an end or a duration: it draws no bar\n"
        "two.json: 2 warnings\n";
    struct Case {
        std::string args;
        int status;
        std::string out;
    };
    const Case cases[] = {
        {"--check clean.json", 0, "clean.json: no problems found\n"},
        {"clean.json --check --strict", 0, "clean.json: no problems found\n"},
        {"--check two.json", 0, two},
        {"--strict --check two.json", 1, two},
        // The rendering options have no effect on a check.
        {"--check -t --dpi 30 two.json", 0, two},
    };
    // Streaming c.args into each expectation names the failing command line in the test output.
    for (const Case& c : cases) {
        Result r = run(c.args);
        EXPECT_EQ(r.status, c.status) << c.args;
        EXPECT_EQ(r.out, c.out) << c.args;
        EXPECT_EQ(r.err, "") << c.args;
    }
}

// The compare file is checked as well. It differs from clean.json only by its id, so matching by
// id fails while the names agree. That gives one warning, printed after the first file's "no
// problems found" line; status stays 0 because --strict is absent.
TEST_F(CheckCli, CompareChecksBothFilesAndTheMatching) {
    write("actual.json",
          R"({"tasks": [{"id": "b", "name": "A", "start": "2024-01-01", "end": "2024-01-12"}]})");
    Result r = run("--check clean.json --compare actual.json");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out,
              "clean.json: no problems found\n"
              "actual.json: tasks[0] \"A\": matches no task of clean.json, though tasks[0] \"A\" "
              "there has the same name: it shows as removed and added (give both the same id)\n"
              "actual.json: 1 warning\n");
    EXPECT_EQ(r.err, "");
    // The short -c works like --compare, and the plan may follow the compare file. --strict then
    // turns the single warning into status 1.
    EXPECT_EQ(run("--check --strict -c actual.json clean.json").status, 1);
}

// A plan that cannot be read fails as rendering fails: the same line, status 1; the output
// says where the failure stands when the reader knows.
TEST_F(CheckCli, ReadFailuresAreTheRenderersMessages) {
    // bad.json is valid JSON with a duration the reader rejects, so the failure has a known place
    // (tasks[0]). broken.json stops in the middle of an array, so no place can be given for it.
    write("bad.json", R"({"tasks": [{"name": "A", "start": "2024-01-01", "duration": "1.5w"}]})");
    write("broken.json", "{\"tasks\": [");
    const std::string placed =
        "bad.json: tasks[0] \"A\": duration: Invalid duration spec '1.5w'. Use e.g. '14d', '2w', "
        "'3m', '2y', or a plain integer (days).\nbad.json: 1 error\n";
    // Each row is an input and a compare file; an empty second string means no --compare.
    // missing.json and bad.json also appear behind clean.json, to show that a compare file fails
    // the same way as an input.
    const char* const inputs[][2] = {
        {"missing.json", ""},           {"bad.json", ""},           {"broken.json", ""},
        {"clean.json", "missing.json"}, {"clean.json", "bad.json"},
    };
    for (const auto& [input, compare] : inputs) {
        // *compare tests only the first character, so an empty compare string adds nothing to the
        // command.
        std::string extra = *compare ? std::string(" --compare ") + compare : "";
        Result rendered = run(std::string(input) + " out.png" + extra);
        // The same files are rendered and checked. The two stderr texts must then match exactly,
        // which ties the check's read failures to the renderer's.
        Result checked = run(std::string("--check --strict ") + input + extra);
        EXPECT_EQ(rendered.status, 1) << input << extra;
        EXPECT_EQ(checked.status, 1) << input << extra;
        // Only a failure with a known place prints the located finding and the "1 error" summary
        // on stdout. Missing and broken files leave stdout empty and report on stderr alone.
        bool bad = std::string(input) == "bad.json" || std::string(compare) == "bad.json";
        EXPECT_EQ(checked.out, bad ? placed : "") << input << extra;
        EXPECT_FALSE(checked.err.empty());
        EXPECT_EQ(checked.err, rendered.err) << input << extra;
    }
    // None of the render runs got far enough to write the output file.
    EXPECT_FALSE(fs::exists(dir_ / "out.png"));
}

// The read stops at its first failure; --check then lists every one, in file order, the status
// date and values other than dates included.
TEST_F(CheckCli, EveryReadingProblemWithItsPath) {
    // The plan has eight bad values at different depths: the top-level start, a task's end, a
    // child's start, a non-numeric marker_size, a milestone date given as a number, status_date, a
    // holiday, and the end of a holiday range. Rendering would stop at the first of them.
    write("dates.json", R"({"start": "2024-01-01x", "tasks": [
        {"name": "A", "start": "2024-01-01", "end": "2024-13-01"},
        {"name": "P", "children": [{"name": "B", "start": "yesterday", "marker_size": "huge"},
                                   {"name": "M", "milestone": true, "date": 5}]}],
        "status_date": "someday",
        "calendar": {"holidays": ["2024-02-30", {"start": "2024-01-01", "end": "soon"}]}})");
    Result rendered = run("dates.json out.png");
    Result checked = run("--check dates.json");
    // Errors give status 1 even without --strict, unlike the warnings of FindingsSummaryAndStatus.
    EXPECT_EQ(checked.status, 1);
    // Stderr is still the renderer's single failure, while stdout lists all eight problems in file
    // order, each with its path.
    EXPECT_EQ(checked.err, rendered.err);
    EXPECT_EQ(checked.out,
              "dates.json: top level: start: date '2024-01-01x' does not match format '%Y-%m-%d'\n"
              "dates.json: tasks[0] \"A\": end: date '2024-13-01' does not match format "
              "'%Y-%m-%d'\n"
              "dates.json: tasks[1].children[0] \"B\": start: date 'yesterday' does not match "
              "format '%Y-%m-%d'\n"
              "dates.json: tasks[1].children[0] \"B\": marker_size: could not convert marker_size "
              "to a number: 'huge'\n"
              "dates.json: tasks[1].children[1] \"M\": date: a date must be a text, not a number\n"
              "dates.json: top level: status_date: date 'someday' does not match format "
              "'%Y-%m-%d'\n"
              "dates.json: calendar.holidays[0]: date '2024-02-30' is not a valid date: day is out "
              "of range for month\n"
              "dates.json: calendar.holidays[1]: end: date 'soon' does not match format "
              "'%Y-%m-%d'\n"
              "dates.json: 8 errors\n");
}

// An id in after or not_before that names no task: the id it most likely misspells.
TEST_F(CheckCli, UnknownIdsWithTheIdTheyMisspell) {
    // design is the only valid id. Both plans then refer to "desing", which swaps two of its
    // letters, and each check suggests "design".
    const std::string design =
        R"({"id": "design", "name": "Design", "start": "2025-01-06", "duration": "2d"})";
    // after mixes a plain id with an object holding "task". Only the misspelt entry is reported;
    // the valid "design" entry raises nothing.
    write("after.json", R"({"tasks": [)" + design +
                            R"(, {"name": "Build", "after": ["design", {"task": "desing"}],
                             "duration": "2d"}]})");
    write("not_before.json",
          R"({"tasks": [)" + design +
              R"(, {"name": "Build", "not_before": "desing", "duration": "2d"}]})");
    // The after and not_before messages are worded differently, so each is asserted in full, with
    // the error summary that follows it.
    EXPECT_EQ(run("--check after.json").out,
              "after.json: tasks[1] \"Build\": after of task \"Build\": unknown id \"desing\" "
              "(did you mean \"design\"?)\nafter.json: 1 error\n");
    EXPECT_EQ(run("--check not_before.json").out,
              "not_before.json: tasks[1] \"Build\": not_before references unknown id: 'desing' "
              "(did you mean \"design\"?)\nnot_before.json: 1 error\n");
}

// The options that change what an output reads are checked as the outputs take them; their
// findings follow those of the file.
TEST_F(CheckCli, BurnFieldAndDateLineOptions) {
    // The plan's amount field is "hours", so --burn-field "hour" misses it by one letter.
    write("hours.json", R"({"tasks": [
        {"name": "A", "hours": "4 h", "start": "2024-01-01", "end": "2024-01-05"}]})");
    // Three output options are each wrong in a different way: an unknown colour, a date line
    // outside the chart span, and a burn field no task holds. All three are warnings, so status
    // stays 0.
    Result r =
        run("--check hours.json --burn-field hour --date-line 2020-01-01 "
            "--date-line-color=reddish");
    EXPECT_EQ(r.status, 0);
    // The findings come out in a fixed order (colour, date line, burn field), the reverse of how
    // they were typed. The chart span in the message runs from one day before the task's start to
    // one day after its end.
    EXPECT_EQ(r.out,
              "hours.json: --date-line-color: charts fail: invalid colour 'reddish'\n"
              "hours.json: --date-line: 2020-01-01 is outside the chart, which runs from "
              "2023-12-31 to 2024-01-06: no line is drawn\n"
              "hours.json: --burn-field \"hour\": no task holds an amount in it: burn outputs "
              "fail (did you mean \"hours\"?)\n"
              "hours.json: 3 warnings\n");
    // A date line inside the span, the right field and the default colour leave nothing to report.
    EXPECT_EQ(run("--check hours.json --burn-field hours --date-line 2024-01-03").out,
              "hours.json: no problems found\n");
}

// Calendar mistakes: the read failures name the key, its path and the file; what still draws
// is a finding. A relative holidays_file is found beside the plan, wherever the command runs.
TEST_F(CheckCli, CalendarFailuresAndFindings) {
    // The plans live in a subfolder while the program runs from dir_. The holidays_file paths
    // expected below therefore show that a relative file name is resolved beside the plan.
    fs::create_directory(dir_ / "plans");
    // This is iCalendar text with CRLF line ends and one all-day event named "New Year". It turns
    // the task's start day in ok.json into a holiday.
    write("plans/days-off.ics",
          "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:1\r\n"
          "DTSTART;VALUE=DATE:20250101\r\nSUMMARY:New Year\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    // The event's DTSTART value is not a date, so the event cannot be placed on the calendar.
    write("plans/garbled.ics",
          "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nDTSTART;VALUE=DATE:soon\r\n"
          "SUMMARY:Party\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    // ok.json reads fine, but its task starts on a day the calendar file makes a holiday. That is
    // a warning, not a read failure.
    write("plans/ok.json", R"({"calendar": {"workdays": ["mon","tue","wed","thu","fri"],
        "holidays_file": "days-off.ics"}, "tasks": [
        {"name": "A", "start": "2025-01-01", "duration": "3wd"}]})");
    // Each of these plans carries exactly one calendar fault next to a minimal task list, so the
    // single expected line is that fault.
    write("plans/fry.json", R"({"calendar": {"workdays": ["mon", "fry"]}, "tasks": ["A"]})");
    write("plans/lost.json", R"({"calendar": {"holidays_file": "lost.ics"}, "tasks": ["A"]})");
    write("plans/garbled.json",
          R"({"calendar": {"holidays_file": "garbled.ics"}, "tasks": ["A"]})");
    write("plans/day.json",
          R"({"calendar": {"holidays": ["2025-01-01", "1 Jan 2025"]}, "tasks": ["A"]})");
    write("plans/none.json", R"({"calendar": {"workdays": []}, "tasks": ["A"]})");
    // A working-day duration ("3wd") with no calendar still draws, so it is only a warning.
    write("plans/plain.json",
          R"({"tasks": [{"name": "A", "start": "2025-01-06", "duration": "3wd"}]})");

    Result ok = run("--check plans/ok.json");
    EXPECT_EQ(ok.status, 0);
    EXPECT_EQ(
        ok.out,
        "plans/ok.json: tasks[0] \"A\": starts on 2025-01-01, a holiday (\"New Year\"), not a "
        "working day\nplans/ok.json: 1 warning\n");
    Result plain = run("--check plans/plain.json");
    EXPECT_EQ(
        plain.out,
        "plans/plain.json: tasks[0] \"A\": duration \"3wd\" counts working days, but the plan "
        "has no calendar: every day counts as one\nplans/plain.json: 1 warning\n");

    // The reasons carry the failing key's path; file problems also name the file as resolved
    // beside the plan (plans/lost.ics).
    const std::pair<const char*, std::string> failures[] = {
        {"plans/fry.json",
         "calendar.workdays[1]: unknown day 'fry' (use mon, tue, wed, thu, fri, sat or sun)"},
        {"plans/lost.json", "calendar.holidays_file: No such file or directory: 'plans/lost.ics'"},
        {"plans/garbled.json",
         "calendar.holidays_file: 'plans/garbled.ics': event 'Party' has no readable DTSTART"},
        {"plans/day.json",
         "calendar.holidays[1]: date '1 Jan 2025' does not match format '%Y-%m-%d'"},
        {"plans/none.json", "calendar.workdays: no working day: nothing could be scheduled"},
    };
    // A calendar fault is a read failure, not a finding. Check and render therefore print the same
    // single line on stderr, and the check returns status 1 without --strict.
    for (const auto& [plan, reason] : failures) {
        const std::string line =
            "error: failed to parse " + std::string(plan) + ": " + reason + "\n";
        Result checked = run(std::string("--check ") + plan);
        EXPECT_EQ(checked.status, 1) << plan;
        EXPECT_EQ(checked.err, line);
        Result rendered = run(std::string(plan) + " out.png");
        EXPECT_EQ(rendered.err, line);
    }
    EXPECT_FALSE(fs::exists(dir_ / "out.png"));
}

TEST_F(CheckCli, UsageErrors) {
    // The usage errors covered are: --check with no file, --check given an output path, --strict
    // without --check, and --strict --check with no file. Each gives status 2, an empty stdout and
    // stderr starting with the usage line.
    for (const char* args : {"--check", "--check clean.json out.png", "--strict clean.json out.png",
                             "--strict --check"}) {
        Result r = run(args);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_EQ(r.out, "") << args;
        EXPECT_EQ(r.err.rfind("usage: quorvane", 0), 0u) << args << r.err;
    }
    // The check's own message names the unwanted output path.
    EXPECT_NE(run("--check clean.json out.png").err.find("--check takes no output path: out.png"),
              std::string::npos);
    // Rendering still wants its output path, with the parser's own message.
    Result missing = run("clean.json");
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find("output is required"), std::string::npos) << missing.err;
}

TEST_F(CheckCli, HelpListsTheNewOptions) {
    Result r = run("--help");
    EXPECT_EQ(r.status, 0);
    // Help texts wrap: compare with white space runs made single spaces.
    std::string flat;
    // Spaces and newlines collapse into single spaces, and leading blanks are dropped. For example
    // "a\n   b" becomes "a b". Tabs are kept as they are.
    for (char c : r.out) {
        bool blank = c == ' ' || c == '\n';
        if (!blank || (!flat.empty() && flat.back() != ' '))
            flat += blank ? ' ' : c;
    }
    EXPECT_NE(flat.find("--check Check the description (and the --compare file) for mistakes "
                        "instead of rendering: print every finding and a summary; takes no "
                        "output path"),
              std::string::npos)
        << flat;
    EXPECT_NE(flat.find("--strict With --check, exit with status 1 when anything was found"),
              std::string::npos);
    // The new rows come last: everything before them is as it was.
    EXPECT_LT(flat.find("--no-milestones"), flat.find("--check"));
}

}  // namespace
