// Runs the built program and checks exit status, standard output and standard error.
#include <gtest/gtest.h>

#include "cli/command.hpp"
#include "cli/options.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::string DATA = QUORVANE_TEST_DATA;
const std::string PLAN = DATA + "/plan.json";
const std::string EMPTY = DATA + "/empty.json";          // no tasks: every render fails
const std::string DOTTED = DATA + "/dotted-empty.json";  // dates as 01.03.2024, no tasks
// BAD_DURATION and CYCLE are both read failures; the messages UnreadableInputsFailToParse expects
// for them show a '1.5w' duration and a not_before for task 'A' that cannot be resolved.
const std::string BAD_DURATION = DATA + "/bad-duration.json";
const std::string CYCLE = DATA + "/cycle.json";

using quorvane::testing::Result;
using quorvane::testing::slurp;

// Tests run with the temporary folder as their working directory unless a case passes its own, so
// relative paths resolve inside it.
class Cli : public ::testing::Test {
  protected:
    // Runs the program with `args` in `cwd` (the temporary directory by default), through
    // `launcher` (a command that runs the rest of its arguments) when one is given.
    Result run(const std::vector<std::string>& args, const fs::path& cwd = {},
               const std::vector<std::string>& launcher = {}) {
        // An empty cwd falls back to dir_, so most callers pass only the arguments.
        return quorvane::testing::run_program(QUORVANE_BIN, args, cwd.empty() ? dir_ : cwd, dir_,
                                              launcher);
    }

    // Runs the program, which must succeed, with the loader naming the files it opens; the
    // loader's report.
    std::string opened_files(const std::vector<std::string>& args) {
        // /usr/bin/env sets LD_DEBUG=files for the program, so the glibc dynamic loader writes
        // every library it opens to stderr. That is why the report is r.err. A failing run is
        // flagged, because a report from an aborted run would prove nothing about libraries.
        Result r = run(args, {}, {"/usr/bin/env", "LD_DEBUG=files"});
        EXPECT_EQ(r.status, 0) << r.err;
        return r.err;
    }
    // Whether the report names `library` (a file name up to its version).
    static bool loaded(const std::string& report, const std::string& library) {
        // The name is matched after "file=" as a prefix, so "libcairo.so" also matches a versioned
        // file such as libcairo.so.2.
        return report.find("file=" + library) != std::string::npos;
    }

    // Returns the full path, so tests can pass absolute paths that do not depend on the working
    // directory.
    std::string write(const std::string& name, const std::string& content) {
        fs::path path = dir_ / name;
        std::ofstream(path, std::ios::binary) << content;
        return path.string();
    }
    std::string out_path(const std::string& name = "out.png") const {
        return (dir_ / name).string();
    }

    quorvane::testing::TempDir temp_;
    const fs::path& dir_ = temp_.path();
};

// A failure the program reports itself: status 1, nothing on stdout, exactly `line` on stderr.
void expect_failure(const Result& r, const std::string& line) {
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    // The status, stdout and stderr checks together pin the whole observable result of a failing
    // run.
    EXPECT_EQ(r.err, line + "\n");
}

// As above, when only the start of the line is fixed (the rest is the platform's wording or
// comes from a renderer): one line that begins with `prefix` and says something after it.
void expect_failure_prefix(const Result& r, const std::string& prefix) {
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    // rfind(prefix, 0) == 0 is a starts-with test.
    EXPECT_EQ(r.err.rfind(prefix, 0), 0u) << r.err;
    // The size check demands at least one character after the prefix besides the newline. For
    // example, a 10-character prefix needs an error of at least 12 characters, such as prefix +
    // "y\n".
    EXPECT_GT(r.err.size(), prefix.size() + 1) << r.err;
    // The first newline must be the last character, so the error is exactly one line.
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
}

// Collapses every run of white space, tabs included, into one space and drops leading white space;
// a trailing space is kept. Both the help output and each option's help text go through it, so
// line wrapping cannot break a match.
std::string squeeze(const std::string& text) {
    std::string out;
    for (char c : text) {
        // std::isspace needs a value representable as unsigned char. Bytes of non-ASCII UTF-8 text
        // can be negative as plain char, hence the cast.
        if (std::isspace(static_cast<unsigned char>(c))) {
            if (!out.empty() && out.back() != ' ')
                out += ' ';
        } else {
            out += c;
        }
    }
    return out;
}

// --- help, version, usage errors ---

// Every option of the table, with its sentence, reaches --help as the command prints it.
TEST_F(Cli, HelpListsDescriptionExamplesAndEveryOption) {
    // Positionals and options together form every row the help table should show.
    std::vector<quorvane::cli::OptionSpec> listed = quorvane::cli::positionals();
    for (const quorvane::cli::OptionSpec& option : quorvane::cli::options())
        listed.push_back(option);
    // The third invocation puts --help after a missing input and an output path. Help still wins
    // before any file is read: status 0, and no output file is created.
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"-h"}, {"--help"}, {"missing.json", "out.png", "--help"}}) {
        Result r = run(args);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.out.rfind("usage: quorvane", 0), 0u) << r.out;
        EXPECT_NE(r.out.find(quorvane::cli::DESCRIPTION), std::string::npos) << r.out;
        std::string flat = squeeze(r.out);
        for (const quorvane::cli::OptionSpec& option : listed) {
            // The long form is the text after the last comma, so "-c,--compare" gives "--compare".
            // Without a comma, rfind returns npos, and npos + 1 wraps to 0, which keeps the whole
            // string.
            std::string longest = option.flags.substr(option.flags.rfind(',') + 1);
            EXPECT_NE(flat.find(longest), std::string::npos) << longest;
            EXPECT_NE(flat.find(squeeze(option.help)), std::string::npos) << option.help;
        }
        // The leading space keeps " -c" from matching inside "--compare", where "-c" also occurs.
        for (const char* short_name : {" -c", " -r", " -h"}) {
            EXPECT_NE(flat.find(short_name), std::string::npos) << short_name;
        }
    }
    EXPECT_FALSE(fs::exists(out_path()));
}

TEST_F(Cli, Version) {
    Result r = run({"--version"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "quorvane 0.1.0\n");
    EXPECT_EQ(r.err, "");
}

// The drawing libraries, libical and ICU are loaded when a run first needs them, not at start.
TEST_F(Cli, LibrariesLoadOnFirstUse) {
#if defined(__linux__) && defined(__x86_64__)
    // These three runs are baselines: --version loads no extra library, a table draws nothing, and
    // a chart draws.
    std::string version = opened_files({"--version"});
    std::string table = opened_files({"-t", PLAN, out_path("table.csv")});
    std::string chart = opened_files({PLAN, out_path("chart.png")});
    // Cairo, Pango and the libraries they bring are loaded by outputs that draw.
    EXPECT_FALSE(loaded(version, "libcairo.so"));
    EXPECT_FALSE(loaded(table, "libcairo.so"));
    EXPECT_TRUE(loaded(chart, "libcairo.so"));
    // The chart run really wrote a PNG, so its report covers a complete drawing.
    EXPECT_EQ(slurp(out_path("chart.png")).substr(0, 4), "\x89PNG");

    // libical, and the ICU library it brings, are loaded by a plan's holiday file: Christmas
    // from the file moves the end from 26 to 30 December.
    EXPECT_FALSE(loaded(version, "libical.so"));
    EXPECT_FALSE(loaded(table, "libical.so"));
    EXPECT_FALSE(loaded(chart, "libical.so"));
    // The holiday file is copied next to calendar.json so that the relative holidays_file
    // resolves.
    write("holidays.ics", slurp(DATA + "/holidays.ics"));
    std::string calendar_plan = write("calendar.json", R"({
        "calendar": {"workdays": ["mon", "tue", "wed", "thu", "fri"], "holidays": ["2025-12-24"],
                     "holidays_file": "holidays.ics"},
        "style": {"table_columns": ["name", "start", "end"]},
        "tasks": [{"name": "Wrap up", "start": "2025-12-22", "duration": "3wd"}]})");
    EXPECT_TRUE(
        loaded(opened_files({"-t", calendar_plan, out_path("calendar.csv")}), "libical.so"));
    // Table CSV rows end in CRLF, and the header takes the titled column names.
    EXPECT_EQ(slurp(out_path("calendar.csv")),
              "Name,Start,End\r\nWrap up,2025-12-22,2025-12-30\r\n");

    // ICU's common library is loaded by text beyond ASCII: a column named in French is titled
    // through ICU's case mapping.
    EXPECT_FALSE(loaded(version, "libicuuc.so"));
    EXPECT_FALSE(loaded(table, "libicuuc.so"));
    EXPECT_FALSE(loaded(chart, "libicuuc.so"));
    std::string french_plan = write("french.json", R"({
        "style": {"table_columns": ["name", "coût"]},
        "tasks": [{"name": "Étude", "coût": 5, "start": "2024-01-01", "end": "2024-01-05"}]})");
    EXPECT_TRUE(loaded(opened_files({"-t", french_plan, out_path("french.csv")}), "libicuuc.so"));
    EXPECT_EQ(slurp(out_path("french.csv")), "Name,Coût\r\nÉtude,5\r\n");
#else
    GTEST_SKIP() << "the libraries are loaded at start on this platform";
#endif
}

// Usage errors end with status 2 before any file is read (the inputs here do not exist).
TEST_F(Cli, UsageErrors) {
    // Every case must fail at the usage level. The cases cover: a missing positional or an extra
    // one, unknown long and short options, two modes at once, milestone filters that exclude each
    // other, a --dpi or -r value that is not a plain signed integer, and an option with no value
    // at the end. ModeSelection shows which integer spellings are accepted.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"missing.json"},
        {"missing.json", "out.png", "extra"},
        {"missing.json", "out.png", "--bogus"},
        {"missing.json", "out.png", "-x"},
        {"-t", "--burn", "missing.json", "out.png"},
        {"missing.json", "--table", "out.png", "--burn-table"},
        {"--burn", "--burn-table", "missing.json", "out.png"},
        {"--milestones-only", "missing.json", "out.png", "--no-milestones", "-t"},
        {"--dpi", "abc", "missing.json", "out.png"},
        {"--dpi", "1.5", "missing.json", "out.png"},
        {"--dpi", "0x10", "missing.json", "out.png"},
        {"--dpi", "1e3", "missing.json", "out.png"},
        {"--dpi", "", "missing.json", "out.png"},
        {"--dpi=", "missing.json", "out.png"},
        {"--dpi", "+-5", "missing.json", "out.png"},
        {"--dpi", "- 5", "missing.json", "out.png"},
        {"-r", "2.0", "missing.json", "out.png"},
        {"--renderdepth=one", "missing.json", "out.png"},
        {"missing.json", "out.png", "--compare"},
        {"missing.json", "out.png", "--date-line"},
        {"missing.json", "out.png", "--dpi"},
    };
    for (const auto& args : cases) {
        // Each argument is bracketed so that empty strings and spaces stay visible in a failure
        // message.
        std::string shown;
        for (const auto& a : args)
            shown += "[" + a + "] ";
        Result r = run(args);
        EXPECT_EQ(r.status, 2) << shown << r.err;
        EXPECT_EQ(r.out, "") << shown;
        EXPECT_EQ(r.err.rfind("usage: quorvane", 0), 0u) << shown << r.err;
        ASSERT_FALSE(r.err.empty()) << shown;
        EXPECT_EQ(r.err.back(), '\n') << shown;
        // The last line is the text after the final newline but one. For a one-line error, rfind
        // gives npos, and npos + 1 wraps to 0, which keeps the whole body.
        std::string body = r.err.substr(0, r.err.size() - 1);
        std::string last_line = body.substr(body.rfind('\n') + 1);
        EXPECT_EQ(last_line.rfind("error: ", 0), 0u) << shown << r.err;
        // The absence of "not found" shows the run stopped before missing.json was ever looked up.
        EXPECT_EQ(r.err.find("not found"), std::string::npos) << shown << r.err;
    }
}

TEST_F(Cli, ChartIsSavedAndNamedAsTyped) {
    // " Today " with surrounding spaces is accepted, and the success message repeats the output
    // path exactly as typed.
    Result r = run({PLAN, "chart.png", "--date-line", " Today ", "--dpi", "40"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "Chart saved to chart.png\n");
    EXPECT_EQ(r.err, "");
    // The whole 8-byte PNG signature is compared, not just its first bytes.
    EXPECT_EQ(slurp(dir_ / "chart.png").substr(0, 8), "\x89PNG\r\n\x1a\n");
}

// --- loading ---

TEST_F(Cli, MissingFilesAreNamedAsTyped) {
    expect_failure(run({"missing.json", "out.png"}), "error: input file not found: missing.json");
    expect_failure(run({"./sub/missing.json", "out.png"}),
                   "error: input file not found: ./sub/missing.json");
    // Both missing: only the input is reported.
    expect_failure(run({"missing.json", "out.png", "--compare", "gone.json"}),
                   "error: input file not found: missing.json");
    // EMPTY exists, so the lookup moves on to the compare file. The short -c and the joined
    // --compare= form report it alike.
    expect_failure(run({EMPTY, "out.png", "-c", "gone.json"}),
                   "error: compare input file not found: gone.json");
    expect_failure(run({EMPTY, "out.png", "--compare=gone.json", "--burn"}),
                   "error: compare input file not found: gone.json");
    // Relative paths are read from the working directory.
    write("here.json", "[]");
    // here.json exists but holds a top-level array. Finding it through the working directory turns
    // "not found" into a parse failure.
    expect_failure_prefix(run({"here.json", "out.png"}), "error: failed to parse here.json: ");
    EXPECT_FALSE(fs::exists(out_path()));
}

// "-" reads the plan from the standard input, in every mode, --check and --compare included.
TEST_F(Cli, APlanOnTheStandardInput) {
    std::string plan =
        write("plan.json", R"({"tasks": [{"name": "A", "start": "2024-01-01", "end": "2024-01-05",
                                          "cost": 10}]})");
    // The last argument is fed to the program's standard input, here the plan file just written.
    auto piped = [&](const std::vector<std::string>& args) {
        return quorvane::testing::run_program(QUORVANE_BIN, args, dir_, dir_, {}, plan);
    };
    Result chart = piped({"-", "chart.svg"});
    EXPECT_EQ(chart.status, 0) << chart.err;
    // The comma operator runs the render from the file before reading file.svg, so the SVG drawn
    // from stdin must equal the one drawn from the file.
    EXPECT_EQ(slurp(dir_ / "chart.svg"), (run({plan, "file.svg"}), slurp(dir_ / "file.svg")));
    Result table = piped({"-t", "-", "table.csv"});
    EXPECT_EQ(table.status, 0) << table.err;
    EXPECT_EQ(slurp(dir_ / "table.csv"), "Task,Name,Description\r\n1.,A,\r\n");
    // In check output the plan read from stdin is named "-".
    EXPECT_EQ(piped({"--check", "-"}).out, "-: no problems found\n");
    EXPECT_EQ(piped({plan, "compare.csv", "-t", "--compare", "-"}).status, 0);
    write("bad.json", R"({"tasks": [{"name": "A", "start": "soon"}]})");
    // A rejected plan on stdin fails like a file, with "-" in place of the path.
    Result bad = quorvane::testing::run_program(QUORVANE_BIN, {"-", "x.png"}, dir_, dir_, {},
                                                dir_ / "bad.json");
    EXPECT_EQ(bad.status, 1);
    EXPECT_EQ(bad.err, "error: failed to parse -: date 'soon' does not match format '%Y-%m-%d'\n");
}

TEST_F(Cli, UnreadableInputsFailToParse) {
    struct Case {
        std::string path;
        std::string reason;  // empty: the platform's wording, any one line
    };
    // Both documents nest 100000 levels deep, far past the limit in the expected message. One
    // nests plain arrays, the other task children.
    std::string deep_arrays = std::string(100000, '[') + std::string(100000, ']');
    std::string deep_tasks = "{\"tasks\": [";
    for (int i = 0; i < 100000; ++i)
        deep_tasks += "{\"name\": \"t\", \"children\": [";
    for (int i = 0; i < 100000; ++i)
        deep_tasks += "]}";
    deep_tasks += "]}";
    // A folder named like a plan exists, so the not-found check passes and reading it fails
    // instead.
    fs::create_directory(dir_ / "folder.json");
    // The cases include a byte-order mark, a Latin-1 byte, NaN, an integer of about 1.2e21 (above
    // the 64-bit maximum of about 1.8e19), 1e999, which overflows a double, a top-level list, a
    // null start, and an arrow without 'to'.
    const Case cases[] = {
        {(dir_ / "folder.json").string(), ""},
        {write("bom.json", "\xEF\xBB\xBF{\"tasks\": []}"),
         "the file starts with a UTF-8 byte-order mark, which is not accepted"},
        {write("latin1.json", "{\"title\": \"Caf\xE9\"}"), ""},
        {write("nan.json", "{\"tasks\": [{\"name\": \"A\", \"cost\": NaN}]}"), ""},
        {write("huge.json", "{\"tasks\": [{\"name\": \"A\", \"cost\": 1234567890123456789012}]}"),
         "integer 1234567890123456789012 is too large (more than 64 bits)"},
        {write("overflow.json", "{\"cost\": 1e999}"), ""},
        {write("deep-arrays.json", deep_arrays), "JSON nesting is deeper than 1000 levels"},
        {write("deep-tasks.json", deep_tasks), "JSON nesting is deeper than 1000 levels"},
        {write("empty-file.json", ""), ""},
        {write("syntax.json", "{\"tasks\": [}"), ""},
        {write("list.json", "[\"A\"]"), ""},
        {write("null-start.json", "{\"tasks\": [{\"name\": \"A\", \"start\": null}]}"), ""},
        {write("arrow.json", "{\"arrows\": [{\"from\": \"a\"}]}"), "arrow is missing the key 'to'"},
        {BAD_DURATION,
         "Invalid duration spec '1.5w'. Use e.g. '14d', '2w', '3m', '2y', or a plain integer "
         "(days)."},
        {CYCLE, "Could not resolve not_before='b' for task 'A'. Check for circular references."},
        {write("unknown.json", "{\"tasks\": [{\"name\": \"A\", \"not_before\": 7}]}"),
         "not_before references unknown id: 7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::string prefix = "error: failed to parse " + c.path + ": ";
        Result as_input = run({c.path, out_path()});
        // Each file is also tried as the compare file behind EMPTY, with the same expected line. A
        // compare file is thus reported under its own path before EMPTY's empty render is reached.
        Result as_compare = run({EMPTY, out_path(), "--compare", c.path});
        if (c.reason.empty()) {
            expect_failure_prefix(as_input, prefix);
            expect_failure_prefix(as_compare, prefix);
        } else {
            expect_failure(as_input, prefix + c.reason);
            expect_failure(as_compare, prefix + c.reason);
        }
    }
    EXPECT_FALSE(fs::exists(out_path()));
}

TEST_F(Cli, FileWithoutReadPermissionFailsToParse) {
    std::string path = write("secret.json", "{}");
    fs::permissions(path, fs::perms::none);
    std::vector<std::string> launcher;
    // File permissions do not stop root, so the check is only meaningful for an unprivileged user.
    if (geteuid() == 0) {
        // Root reads any file: run the program as an unprivileged user instead.
        if (!fs::exists("/usr/bin/setpriv"))
            GTEST_SKIP() << "running as root without setpriv";
        // The folder is opened for group and others to enter, so the other user can reach the
        // file, while the file's own empty permissions still forbid reading it.
        fs::permissions(dir_,
                        fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
        launcher = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
    }
    expect_failure_prefix(run({path, out_path()}, {}, launcher),
                          "error: failed to parse " + path + ": ");
}

TEST_F(Cli, FiftyMegabyteDescriptionLoads) {
    // A large ignored member: the whole file is read and decoded, then the render finds no tasks.
    std::string path = (dir_ / "big.json").string();
    {
        std::ofstream big(path, std::ios::binary);
        // 50000 strings of 1000 letters, each with two quotes and all but the first after a comma,
        // come to about 50.15 million bytes. The assertion below guards that size.
        big << "{\"tasks\": [], \"notes\": [";
        std::string chunk(1000, 'x');
        for (int i = 0; i < 50'000; ++i)
            big << (i ? ",\"" : "\"") << chunk << '"';
        big << "]}";
    }
    ASSERT_GT(fs::file_size(path), 50'000'000u);
    // A render failure (no tasks) proves the whole file was read and decoded first.
    expect_failure_prefix(run({path, out_path()}), "error: failed to render chart: ");
}

// --- the date line ---

TEST_F(Cli, DateLineIsReadWithTheDescriptionsFormat) {
    // DOTTED holds no tasks, so any run that accepts the date line goes on and fails at the
    // render. The render prefix is therefore the sign that the date line was read.
    const std::string chart = "error: failed to render chart: ";
    // Read successfully: the run goes on to the render.
    expect_failure_prefix(run({DOTTED, out_path(), "--date-line", "01.03.2024"}), chart);
    expect_failure_prefix(run({DOTTED, out_path(), "--date-line", " ToDay "}), chart);
    expect_failure_prefix(run({DOTTED, out_path(), "--date-line=TODAY"}), chart);
    expect_failure_prefix(
        run({DOTTED, out_path(), "--date-line", "today", "--date-line-color", "#00FF00"}), chart);
    // An empty value sets no line and triggers no check, with any mode.
    expect_failure_prefix(run({DOTTED, out_path(), "--date-line", ""}), chart);
    expect_failure_prefix(run({DOTTED, out_path(), "--date-line", "", "-t"}),
                          "error: failed to render table: ");
    expect_failure_prefix(run({DOTTED, out_path(), "--date-line=", "--burn"}),
                          "error: failed to render burn chart: ");
    // A colour without a line changes nothing.
    expect_failure_prefix(run({DOTTED, out_path(), "--date-line-color", "not a colour"}), chart);

    // Not read: the typed value in quotes, then the reason.
    for (std::string value : {"2024-03-01", "01.03.2024 ", "31.02.2024", "-5", "to day"}) {
        expect_failure_prefix(run({DOTTED, out_path(), "--date-line", value}),
                              "error: failed to parse --date-line '" + value + "': ");
    }
    // In the joined form "-5" is the value, not an option, even before the positionals.
    expect_failure_prefix(run({"--date-line=-5", DOTTED, out_path()}),
                          "error: failed to parse --date-line '-5': ");
    // The first description's format counts in compare mode too.
    expect_failure_prefix(run({DOTTED, out_path(), "-c", EMPTY, "--date-line", "2024-03-01"}),
                          "error: failed to parse --date-line '2024-03-01': ");
    expect_failure_prefix(run({EMPTY, out_path(), "-c", DOTTED, "--date-line", "2024-03-01"}),
                          "error: failed to render compare chart: ");
    // A format that cannot read dates fails only once a date is read with it.
    std::string odd = write("odd-format.json", R"({"dateformat": "%Q", "tasks": []})");
    // With "%Q", reading a date fails, while "today" needs no parsing and reaches the render.
    expect_failure_prefix(run({odd, out_path(), "--date-line", "2024-03-01"}),
                          "error: failed to parse --date-line '2024-03-01': ");
    expect_failure_prefix(run({odd, out_path(), "--date-line", "today"}), chart);
}

// "status" takes the plan's status_date; with --compare, the actual plan's when it has one.
TEST_F(Cli, DateLineAtTheStatusDate) {
    const std::string task =
        R"("tasks": [{"name": "A", "start": "2025-01-06", "end": "2025-01-10"}])";
    std::string measured = write("measured.json", R"({"status_date": "2025-01-08", )" + task + "}");
    std::string plain = write("plain.json", "{" + task + "}");
    // The second case takes status_date from the compare file, since the first plan has none.
    for (const auto& args : std::vector<std::vector<std::string>>{
             {measured, out_path(), "--date-line", " Status ", "--dpi", "40"},
             {plain, out_path(), "-c", measured, "--date-line", "status", "--dpi", "40"}}) {
        Result r = run(args);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
    }
    expect_failure(run({plain, out_path(), "--date-line", "status"}),
                   "error: --date-line status needs a status_date in the plan");
}

TEST_F(Cli, DateLineOnlyWithCharts) {
    const std::string chart_only = "error: --date-line is only supported for chart output";
    const std::string gantt_only = "error: --date-line is only supported for Gantt chart output";
    // The mode check comes before the date is read, so even a bad date reports it.
    expect_failure(run({DOTTED, out_path(), "--date-line", "garbage", "-t"}), chart_only);
    expect_failure(run({DOTTED, out_path(), "--date-line", "today", "--table", "-c", EMPTY}),
                   chart_only);
    expect_failure(run({DOTTED, out_path(), "--date-line", "garbage", "--burn"}), gantt_only);
    expect_failure(run({DOTTED, out_path(), "--date-line", "today", "--burn-table"}), gantt_only);
    // Both descriptions load first.
    expect_failure(run({DOTTED, out_path(), "--date-line", "today", "-t", "-c", "gone.json"}),
                   "error: compare input file not found: gone.json");
    // And the date line comes before the option combinations.
    expect_failure(run({DOTTED, out_path(), "--date-line", "today", "--burn", "-c", EMPTY}),
                   gantt_only);
    // The date is parsed before the milestone-filter rule is applied, so the bad date is reported
    // first.
    expect_failure_prefix(
        run({DOTTED, out_path(), "--date-line", "bad", "--milestones-only", "-c", EMPTY}),
        "error: failed to parse --date-line 'bad': ");
}

TEST_F(Cli, LinksScheduleAndTheFloatColumnsShowInTables) {
    // B follows A with a 1-day duration. Its "total_float": "n/a" is shown in place of a number,
    // while its Free Float column still shows 0.
    std::string plan = write("links.json", R"({"style": {"table_columns": ["name", "early_start",
        "late_finish", "total_float", "free_float", "critical"]}, "tasks": [
        {"id": "a", "name": "A", "start": "2025-01-06", "duration": "2d"},
        {"name": "B", "after": ["a"], "duration": "1d", "total_float": "n/a"},
        {"name": "C", "start": "2025-01-06", "duration": "3d"}]})");
    Result r = run({plan, out_path("links.csv"), "-t"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::ifstream in(out_path("links.csv"), std::ios::binary);
    std::string csv((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Tables that list these scheduling columns, such as Early Start, Late Finish, the floats and
    // Critical, show them as fields in the CSV.
    EXPECT_EQ(csv,
              "Name,Early Start,Late Finish,Total Float,Free Float,Critical\r\n"
              "A,2025-01-06,2025-01-08,0,0,true\r\n"
              "B,2025-01-08,2025-01-09,n/a,0,true\r\n"
              "C,2025-01-06,2025-01-09,0,0,true\r\n");
    std::string cycle = write("cycle-links.json", R"({"tasks": [
        {"id": "a", "name": "A", "after": ["b"]}, {"id": "b", "name": "B", "after": ["a"]}]})");
    // A and B wait for each other. The failure names the loop from the first task through the
    // second and back.
    expect_failure(run({cycle, out_path()}),
                   "error: failed to parse " + cycle +
                       ": after of task \"A\": dependency cycle: \"A\" -> \"B\" -> \"A\"");
}

TEST_F(Cli, CriticalPathOnlyWithGanttCharts) {
    const std::string gantt_only =
        "error: --critical-path is only supported for Gantt chart output";
    expect_failure(run({PLAN, out_path(), "--critical-path", "-t"}), gantt_only);
    expect_failure(run({PLAN, out_path(), "--critical-path", "--burn"}), gantt_only);
    // With --compare the output is a compare chart, which is refused like the table and burn
    // outputs.
    expect_failure(run({PLAN, out_path(), "--critical-path", "-c", PLAN}), gantt_only);
    Result r = run({PLAN, out_path(), "--critical-path"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "Chart saved to " + out_path() + "\n");
}

TEST_F(Cli, CumulativeLineOnlyWithBurnCharts) {
    const std::string burn_only =
        "error: --burn-cumulative is only supported for burn chart output (--burn)";
    expect_failure(run({PLAN, out_path(), "--burn-cumulative"}), burn_only);
    // --burn-table is refused too; only --burn accepts the cumulative line.
    expect_failure(run({PLAN, out_path("t.csv"), "--burn-cumulative", "--burn-table"}), burn_only);
    Result r = run({PLAN, out_path(), "--burn-cumulative", "--burn"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "Burn chart saved to " + out_path() + "\n");
}

// --- option combinations and modes ---

TEST_F(Cli, OptionCombinationsFailInOrder) {
    struct Case {
        std::vector<std::string> options;
        std::string line;
    };
    // Where several rules apply, the first in a fixed order wins: compare with burn output, then
    // milestone filters with burn output, then milestone filters without --table.
    const std::string burn_compare = "compare mode is not supported for burn output";
    const std::string burn_filter = "milestone filters are only supported with --table";
    const Case cases[] = {
        {{"--burn", "--compare", EMPTY}, "error: failed to render burn chart: " + burn_compare},
        {{"--burn-table", "-c", EMPTY}, "error: failed to render burn table: " + burn_compare},
        {{"--burn-table", "-c", EMPTY, "--no-milestones"},
         "error: failed to render burn table: " + burn_compare},
        {{"--burn-table", "--no-milestones"}, "error: failed to render burn table: " + burn_filter},
        {{"--burn", "--milestones-only"}, "error: failed to render burn chart: " + burn_filter},
        {{"--milestones-only"},
         "error: failed to render chart: --milestones-only requires --table"},
        {{"--no-milestones"}, "error: failed to render chart: --no-milestones requires --table"},
        {{"--milestones-only", "--compare", EMPTY},
         "error: failed to render compare chart: --milestones-only requires --table"},
        {{"--no-milestones", "--compare", ""},
         "error: failed to render chart: --no-milestones requires --table"},
        // "--compare=" is an empty value and does not take the next argument.
        {{"--compare=", "--no-milestones"},
         "error: failed to render chart: --no-milestones requires --table"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {EMPTY, out_path()};
        args.insert(args.end(), c.options.begin(), c.options.end());
        SCOPED_TRACE(c.line);
        expect_failure(run(args), c.line);
    }
    // "--compare=" before the positionals.
    expect_failure(run({"--compare=", EMPTY, out_path(), "--milestones-only"}),
                   "error: failed to render chart: --milestones-only requires --table");
    EXPECT_FALSE(fs::exists(out_path()));
}

// With descriptions that hold no tasks every renderer fails, so the target word shows which
// mode was chosen.
TEST_F(Cli, ModeSelection) {
    struct Case {
        std::vector<std::string> options;
        std::string target;
    };
    const Case cases[] = {
        {{}, "chart"},
        {{"-c", EMPTY}, "compare chart"},
        {{"--compare", ""}, "chart"},
        {{"-t"}, "table"},
        {{"--table", "--compare", EMPTY}, "compare table"},
        {{"-t", "-c", ""}, "table"},
        {{"-t", "--milestones-only"}, "table"},
        {{"-t", "-c", EMPTY, "--no-milestones"}, "compare table"},
        {{"--burn"}, "burn chart"},
        {{"--burn-table"}, "burn table"},
        {{"--burn", "--burn-field", "hours", "--burn-period", "week", "--burn-group", "leaf",
          "--burn-display-factor", "0.001", "--dpi", "72"},
         "burn chart"},
        {{"--dpi", "010", "-r", "+2"}, "chart"},
        {{"--dpi=-1", "--renderdepth=-1"}, "chart"},
        // Integers beyond the machine's range are still integers.
        {{"--dpi", "99999999999999999999", "-r", "-99999999999"}, "chart"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {EMPTY, out_path()};
        args.insert(args.end(), c.options.begin(), c.options.end());
        SCOPED_TRACE(c.target);
        expect_failure_prefix(run(args), "error: failed to render " + c.target + ": ");
    }
}

TEST_F(Cli, RenderDepthBelowZero) {
    // The negative depth passes the integer check (see ModeSelection) and fails only in the chart
    // renderer, on a plan that does hold tasks.
    for (const auto& flag : {"-r", "--renderdepth"}) {
        expect_failure_prefix(run({PLAN, out_path(), flag, "-1"}),
                              "error: failed to render chart: ");
    }
    // Burn outputs take no render depth.
    Result burn = run({EMPTY, out_path(), "--burn", "-r", "-1"});
    expect_failure_prefix(burn, "error: failed to render burn chart: ");
    // A burn output gets its own failure, and nothing in it mentions the render depth.
    EXPECT_EQ(burn.err.find("render_depth"), std::string::npos) << burn.err;
}

}  // namespace

// Tables also write CSV: their failure on an unknown extension lists it; charts do not.
TEST_F(Cli, UnknownExtensionListsTheFormatsOfTheMode) {
    // Table modes list .csv first among their formats; chart modes offer pictures only.
    const std::string tables = "(supported: .csv, .png, .pdf, .svg, .ps, .eps)";
    const std::string pictures = "(supported: .png, .pdf, .svg, .ps, .eps)";
    // The output path sits inside the temporary folder, so a run that wrote anything would leave
    // it there.
    const std::string xlsx = (fs::path(out_path()).parent_path() / "plan.xlsx").string();
    struct Case {
        std::vector<std::string> args;
        std::string line;
    };
    const Case cases[] = {
        {{"-t", PLAN, xlsx}, "table: unsupported output format '.xlsx' " + tables},
        {{"--burn-table", PLAN, xlsx}, "burn table: unsupported output format '.xlsx' " + tables},
        {{"-t", PLAN, xlsx, "-c", PLAN},
         "compare table: unsupported output format '.xlsx' " + tables},
        {{PLAN, xlsx}, "chart: unsupported output format '.xlsx' " + pictures},
        {{"--burn", PLAN, xlsx}, "burn chart: unsupported output format '.xlsx' " + pictures},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        expect_failure(run(c.args), "error: failed to render " + c.line);
    }
}
