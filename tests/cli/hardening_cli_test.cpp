// The command against hostile input: one-line messages, options given twice, an output path
// that is the input, endless input, and signals during a save.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>
#include "temp_dir.hpp"

// Passed to posix_spawn so the program runs with the test's own environment.
extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Result {
    int status = -1;  // exit status, or 128 + the signal that ended the run
    std::string out;
    std::string err;
};

std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Counts newline characters: a one-line message that ends in a newline gives 1, and a value echoed
// with an unescaped newline gives more.
int count_lines(const std::string& text) {
    int n = 0;
    for (char c : text)
        n += c == '\n';
    return n;
}

// A minimal valid plan; SetUp writes it as plan.json before every test, and some tests check
// afterwards that it is unchanged.
const char* const PLAN =
    R"({"tasks": [{"name": "A", "start": "2024-01-01", "end": "2024-02-01"}]})";

class HardeningCli : public ::testing::Test {
  protected:
    void SetUp() override { write("plan.json", PLAN); }
    void write(const std::string& name, const std::string& text) {
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before any run reads the file.
        std::ofstream(dir_ / name, std::ios::binary) << text;
    }

    // Starts the program without waiting, so a caller can act on it while it runs; its output goes
    // to .stdout and .stderr in the folder, its input is empty, and the result is -1 when the
    // start fails.
    pid_t spawn(std::vector<std::string> args) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, (dir_ / ".stdout").c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, (dir_ / ".stderr").c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addchdir_np(&actions, dir_.c_str());
        // The binary path becomes argv[0] ahead of the given arguments.
        args.insert(args.begin(), QUORVANE_BIN);
        std::vector<char*> argv;
        for (auto& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        int rc = posix_spawn(&pid, QUORVANE_BIN, &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        return rc == 0 ? pid : -1;
    }
    // Reaps the child first and only then reads the two files, so they hold everything it wrote; a
    // run ended by a signal reports 128 plus the signal number, as shells do.
    Result finish(pid_t pid) {
        Result result;
        int wstatus = 0;
        waitpid(pid, &wstatus, 0);
        result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
        result.out = slurp(dir_ / ".stdout");
        result.err = slurp(dir_ / ".stderr");
        return result;
    }
    Result run(std::vector<std::string> args) {
        pid_t pid = spawn(std::move(args));
        // A failed start is recorded as a test failure and yields a Result with status -1.
        EXPECT_GT(pid, 0);
        return pid > 0 ? finish(pid) : Result{};
    }
    // Lists the folder's entries whose names start with .quorvane-, taken here as the program's
    // temporary files; rfind at position 0 is a starts-with test.
    std::vector<fs::path> temporaries() const {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(dir_)) {
            if (entry.path().filename().string().rfind(".quorvane-", 0) == 0)
                found.push_back(entry.path());
        }
        return found;
    }

    quorvane::testing::TempDir temp_;
    // Members initialize in declaration order, so temp_ must stay above dir_.
    const fs::path& dir_ = temp_.path();
};

TEST_F(HardeningCli, MessagesStayOneLineAndEchoValuesEscaped) {
    // Each input puts a newline or an escape byte into a value that the program echoes in its
    // message.
    write("duration.json",
          R"({"tasks": [{"name": "A", "start": "2024-01-01", "duration": "bad\nspec"}]})");
    // The task's not_before names its own id, which makes a cycle.
    write("resolve.json", R"({"tasks": [{"name": "x\ny", "id": "a", "not_before": "a",
                              "duration": "1d"}]})");
    write("colour.json", R"({"style": {"grid_color": "red\u001b[31m\nblue"},
                             "tasks": [{"name": "A", "start": "2024-01-01", "end": "2024-01-05"}]})");
    // 5000 bytes, far more than a message shows of a single value.
    std::string long_name(5000, 'n');
    write("long.json", R"({"tasks": [{"name": ")" + long_name +
                           R"(", "id": "a", "not_before": "a", "duration": "1d"}]})");
    struct Case {
        std::vector<std::string> args;
        std::string expected;  // the whole standard error, or a part of it when `part`
        bool part = false;
    };
    // Newlines come back as backslash n and the escape byte as backslash x1b; for the long name
    // only the first 200 bytes followed by the cut marker are looked for.
    const Case cases[] = {
        {{"duration.json", "out.png"},
         "error: failed to parse duration.json: Invalid duration spec 'bad\\nspec'. Use e.g. "
         "'14d', '2w', '3m', '2y', or a plain integer (days).\n"},
        {{"resolve.json", "out.png"}, "for task 'x\\ny'. Check for circular references.\n", true},
        {{"plan.json", "out.png", "--date-line", "2024-01-05\nX"},
         "error: failed to parse --date-line '2024-01-05\\nX': date '2024-01-05\\nX' does not "
         "match format '%Y-%m-%d'\n"},
        {{"colour.json", "out.png"},
         "error: failed to render chart: invalid colour 'red\\x1b[31m\\nblue'\n"},
        {{"long.json", "out.png"}, std::string(200, 'n') + "\xE2\x80\xA6'", true},
    };
    for (const Case& c : cases) {
        Result r = run(c.args);
        EXPECT_EQ(r.status, 1) << c.args[0];
        EXPECT_EQ(count_lines(r.err), 1) << r.err;
        if (c.part) {
            EXPECT_NE(r.err.find(c.expected), std::string::npos) << r.err;
            // For a partial match the size is still bounded, which shows the 5000-byte name was
            // cut.
            EXPECT_LT(r.err.size(), 400u);
        } else {
            EXPECT_EQ(r.err, c.expected);
        }
    }
}

// Paths reach the terminal in --check as in rendering: escaped, and cut like any value.
TEST_F(HardeningCli, PathsAreEscapedAndCutInEveryMode) {
    // A file name holding an escape byte and a newline, which must be shown escaped both by
    // --check and when a saved table is reported.
    const std::string odd = "x\x1b[2J\ny.json";
    write(odd, PLAN);
    std::string deep;
    // Forty folders of 99 bytes plus a slash make 4000 bytes before the file name.
    for (int i = 0; i < 40; ++i)
        deep += std::string(99, 'd') + "/";
    deep += "plan.json";  // 4 009 bytes in folders that do not exist
    // A long path is shown like any other value: its first 200 bytes and then the cut marker.
    const std::string deep_shown = deep.substr(0, 200) + "\xE2\x80\xA6";
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out;
        std::string err;
    };
    // With --compare, --check reports each input on its own line, here the same file twice; a
    // missing deep path gives status 1 whether it is the main input or the compare input.
    const Case cases[] = {
        {{"--check", odd, "--compare", odd},
         0,
         "x\\x1b[2J\\ny.json: no problems found\nx\\x1b[2J\\ny.json: no problems found\n",
         ""},
        {{odd, "out.csv", "-t"}, 0, "Table saved to out.csv\n", ""},
        {{"plan.json", odd + ".csv", "-t"}, 0, "Table saved to x\\x1b[2J\\ny.json.csv\n", ""},
        {{"--check", deep}, 1, "", "error: input file not found: " + deep_shown + "\n"},
        {{deep, "out.png"}, 1, "", "error: input file not found: " + deep_shown + "\n"},
        {{"--check", "plan.json", "--compare", deep},
         1,
         "",
         "error: compare input file not found: " + deep_shown + "\n"},
    };
    for (const Case& c : cases) {
        Result r = run(c.args);
        EXPECT_EQ(r.status, c.status) << c.args[0] << " " << c.args[1];
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, c.err);
    }
}

// A memory failure names what was too large, never "std::bad_alloc".
TEST_F(HardeningCli, MemoryFailuresSayWhatWasTooLarge) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer reserves more address space than the limit";
#else
    // A 48 MB name under a 160 MB address-space limit: reading it copies it more than twice.
    write("big.json", R"({"tasks": [{"name": ")" + std::string(48 << 20, 'n') +
                          R"(", "start": "2024-01-01", "end": "2024-01-02"}]})");
    for (const char* mode : {"--check", "-t"}) {
        // fork and exec are used instead of spawn because the limit has to be set inside the
        // child, and it holds across exec.
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // 160 << 20 is 167772160 bytes, used as both the soft and the hard limit.
            struct rlimit limit {
                160 << 20, 160 << 20
            };
            setrlimit(RLIMIT_AS, &limit);
            // _exit skips the exit handlers and buffered output copied from the parent; the codes
            // 99 and 98 mark a failed setup or exec and make the status check fail.
            if (chdir(dir_.c_str()) != 0)
                _exit(99);
            // Redirected before exec so that finish can read what the program wrote.
            int err = open(".stderr", O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(err, 2);
            int out = open(".stdout", O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(out, 1);
            // --check takes only the input, while -t also needs an output path.
            if (std::string(mode) == "--check")
                execl(QUORVANE_BIN, QUORVANE_BIN, mode, "big.json", nullptr);
            else
                execl(QUORVANE_BIN, QUORVANE_BIN, mode, "big.json", "out.csv", nullptr);
            _exit(98);
        }
        Result r = finish(pid);
        EXPECT_EQ(r.status, 1) << mode;
        EXPECT_EQ(r.err.find("bad_alloc"), std::string::npos) << r.err;
        // Both modes must give the same message, naming the file that was being read.
        EXPECT_EQ(r.err,
                  "error: failed to parse big.json: out of memory: the plan is too large to read "
                  "with the memory available\n")
            << mode;
    }
#endif
}

// Amounts and dates at the edges: --check says what the outputs do.
TEST_F(HardeningCli, CheckAndOutputsAgreeOnAmountsAndTheLastYear) {
    // The cost has 1000000 decimal places: --check only warns and exits 0, while the burn table
    // that reads the cost fails with status 1, and both messages give the same limit of 100.
    write("decimals.json", R"({"tasks": [{"name": "A", "cost": "0.)" + std::string(999999, '0') +
                               R"(1", "start": "2019-01-01", "end": "2024-01-01"}]})");
    // Dates in the calendar's last year; burn tables by day and by week and a burn chart by month
    // must all succeed up to 9999-12-31.
    write("last.json", R"({"tasks": [
        {"name": "June", "cost": 30, "start": "9999-06-01", "end": "9999-07-01"},
        {"name": "Last", "cost": 5, "milestone": true, "date": "9999-12-31"}]})");
    // A minus before the currency sign is not read as an amount, and --check warns about it.
    write("minus.json", R"({"tasks": [
        {"name": "A", "cost": "-$5", "start": "2024-01-01", "end": "2024-01-02"},
        {"name": "B", "cost": "$10", "start": "2024-01-01", "end": "2024-01-02"}]})");
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out;
        std::string err;
    };
    const Case cases[] = {
        {{"--check", "decimals.json"},
         0,
         "decimals.json: tasks[0] \"A\": field \"cost\" has 1000000 decimals, more than the 100 "
         "that are read: tables and burn reports that show it fail\ndecimals.json: 1 warning\n",
         ""},
        {{"--burn-table", "decimals.json", "out.csv", "--burn-field", "cost", "--burn-period",
          "day"},
         1,
         "",
         "error: failed to render burn table: Task 'A' has numeric field 'cost' with 1000000 "
         "decimals; at most 100 are read\n"},
        {{"--check", "last.json"}, 0, "last.json: no problems found\n", ""},
        {{"--burn-table", "last.json", "day.csv", "--burn-field", "cost", "--burn-period", "day"},
         0,
         "Burn table saved to day.csv\n",
         ""},
        {{"--burn-table", "last.json", "week.csv", "--burn-field", "cost", "--burn-period", "week"},
         0,
         "Burn table saved to week.csv\n",
         ""},
        {{"--burn", "last.json", "month.png", "--burn-field", "cost", "--burn-period", "month"},
         0,
         "Burn chart saved to month.png\n",
         ""},
        {{"--check", "minus.json"},
         0,
         "minus.json: tasks[0] \"A\": field \"cost\" holds \"-$5\", which is not read as an "
         "amount: totals and burn reports leave it out (write \"$-5\")\nminus.json: 1 warning\n",
         ""},
    };
    for (const Case& c : cases) {
        Result r = run(c.args);
        EXPECT_EQ(r.status, c.status) << c.args[0] << " " << c.args[1];
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, c.err);
    }
    // The last week of the calendar runs from Monday 9999-12-27 to its end.
    std::string week = slurp(dir_ / "week.csv");
    EXPECT_NE(week.find("Week of 9999-12-27"), std::string::npos) << week;
}

TEST_F(HardeningCli, AValueOptionGivenTwiceIsNamed) {
    struct Case {
        std::vector<std::string> args;
        std::string reason;
    };
    // -c and --compare are counted as the same option, and --dpi=200 counts as a second --dpi.
    const Case cases[] = {
        {{"plan.json", "out.png", "--dpi", "100", "--dpi=200"},
         "error: option --dpi was given 2 times; give it once\n"},
        {{"plan.json", "out.png", "-c", "a.json", "--compare", "b.json", "-c", "c.json"},
         "error: option --compare was given 3 times; give it once\n"},
    };
    for (const Case& c : cases) {
        Result r = run(c.args);
        // Status 2 for a misused option, as against 1 for a run that fails.
        EXPECT_EQ(r.status, 2);
        ASSERT_GE(r.err.size(), c.reason.size());
        // Only the end of standard error is compared, because other text may come before the
        // reason.
        EXPECT_EQ(r.err.substr(r.err.size() - c.reason.size()), c.reason) << r.err;
    }
}

TEST_F(HardeningCli, RefusesToWriteOverAnInputFile) {
    // A hard link is the same file under another name, so comparing the path text alone would not
    // catch it.
    fs::create_hard_link(dir_ / "plan.json", dir_ / "linked.csv");
    write("other.json", PLAN);
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    // The output may be a different spelling of the input, a link to it, or the compare input.
    const Case cases[] = {
        {{"-t", "plan.json", "./plan.json"},
         "error: failed to render table: the output path './plan.json' is the input file "
         "'plan.json'; choose another output path\n"},
        {{"-t", "plan.json", "linked.csv"},
         "error: failed to render table: the output path 'linked.csv' is the input file "
         "'plan.json'; choose another output path\n"},
        {{"-t", "other.json", "plan.json", "--compare", "plan.json"},
         "error: failed to render compare table: the output path 'plan.json' is the input file "
         "'plan.json'; choose another output path\n"},
    };
    for (const Case& c : cases) {
        Result r = run(c.args);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, c.err);
        // After each refusal the input must still hold PLAN byte for byte.
        EXPECT_EQ(slurp(dir_ / "plan.json"), PLAN);
    }
    // A different file of the same content is no input.
    write("copy.csv", PLAN);
    Result r = run({"-t", "plan.json", "copy.csv"});
    EXPECT_EQ(r.status, 0) << r.err;
}

TEST_F(HardeningCli, EndlessInputEndsAtTheSizeLimit) {
    // /dev/zero never ends; reading stops at the 256 MB limit that the message names.
    Result r = run({"/dev/zero", "out.png"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err,
              "error: failed to parse /dev/zero: '/dev/zero' is larger than 256 MB, the most a "
              "description may hold\n");
}

// A full disk cannot be made here, but a file-size limit fails writes the same way; every
// format must name the cause the system gave, not only "write error".
TEST_F(HardeningCli, AFailedWriteNamesItsCause) {
    // A CSV longer than the limit; the message itself stays below it.
    write("wide.json",
          R"({"tasks": [{"name": "A", "description": ")" + std::string(300, 'd') + R"("}]})");
    // Every output format is tried in its own child under the same limit.
    for (const char* output : {"out.png", "out.pdf", "out.svg", "out.ps", "out.eps", "out.csv"}) {
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            struct rlimit limit {
                // Writes that would grow a file past 200 bytes fail.
                200, 200
            };
            setrlimit(RLIMIT_FSIZE, &limit);
            // With SIGXFSZ ignored, an oversized write fails with EFBIG, which strerror gives as
            // File too large, instead of the signal ending the process.
            signal(SIGXFSZ, SIG_IGN);
            if (chdir(dir_.c_str()) != 0)
                _exit(99);
            int err = open(".stderr", O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(err, 2);
            // Standard output is dropped; only the error message is checked.
            int out = open("/dev/null", O_WRONLY);
            dup2(out, 1);
            // A .csv output needs -t and the wide plan; the other formats render the small plan as
            // a chart.
            bool table = (std::string(output).find(".csv") != std::string::npos);
            std::string plan = table ? "wide.json" : "plan.json";
            if (table) {
                execl(QUORVANE_BIN, QUORVANE_BIN, "-t", plan.c_str(), output, nullptr);
            } else {
                execl(QUORVANE_BIN, QUORVANE_BIN, plan.c_str(), output, nullptr);
            }
            _exit(98);
        }
        Result r = finish(pid);
        EXPECT_EQ(r.status, 1) << output;
        std::string target =
            (std::string(output).find(".csv") != std::string::npos) ? "table" : "chart";
        EXPECT_EQ(r.err, "error: failed to render " + target + ": cannot write " + output +
                             ": File too large\n");
        // A failed write must leave no temporary file in the folder.
        EXPECT_TRUE(temporaries().empty());
    }
}

TEST_F(HardeningCli, ASignalDuringASaveLeavesNoTemporaryFile) {
    // A tall chart whose save takes long enough to be interrupted while its file is open.
    std::string plan = R"({"tasks": [)";
    // 3000 tasks at 300 dpi make a chart large enough that saving it takes noticeable time.
    for (int i = 0; i < 3000; ++i) {
        plan += std::string(i ? "," : "") + R"({"name": "Task )" + std::to_string(i) +
                R"(", "start": "2024-01-01", "end": "2024-03-01"})";
    }
    plan += "]}";
    write("tall.json", plan);
    for (int number : {SIGINT, SIGTERM, SIGHUP}) {
        pid_t pid = spawn({"tall.json", "tall.png", "--dpi", "300"});
        ASSERT_GT(pid, 0);
        bool seen = false;
        // Polls every 5 ms, up to 3000 times, until a temporary file appears, so that the signal
        // arrives while the save is under way.
        for (int i = 0; i < 3000 && !seen; ++i) {
            seen = !temporaries().empty();
            if (!seen)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        if (seen)
            kill(pid, number);
        Result r = finish(pid);
        // Checked after finish so the child is reaped even when the test stops here.
        ASSERT_TRUE(seen) << "the save ended before a temporary file was seen: " << r.err;
        if (r.status == 0)
            continue;  // finished before the signal came: nothing to check
        // The run must end with the status finish gives for that signal, and the temporary must be
        // gone.
        EXPECT_EQ(r.status, 128 + number);
        EXPECT_TRUE(temporaries().empty());
        // A signal that comes just after the file took its name finds it whole; otherwise
        // no file is left. Never a part of one.
        if (fs::exists(dir_ / "tall.png")) {
            std::ifstream in(dir_ / "tall.png", std::ios::binary);
            std::string bytes((std::istreambuf_iterator<char>(in)), {});
            // The twelve bytes a complete PNG ends with: its empty IEND chunk, that is the length,
            // the type and the CRC.
            const std::string iend("\0\0\0\0IEND\xAE\x42\x60\x82", 12);
            EXPECT_TRUE(bytes.size() > iend.size() &&
                        bytes.compare(bytes.size() - iend.size(), iend.size(), iend) == 0)
                << "a part of the chart was left under its name";
            // Removed so that the next signal starts from a folder without the chart.
            fs::remove(dir_ / "tall.png");
        }
    }
}

}  // namespace
