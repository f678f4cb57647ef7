// The two compare modes of the built program: exit status, messages and the CSV file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "cli/command.hpp"

namespace {

namespace fs = std::filesystem;

// QUORVANE_TEST_DATA and QUORVANE_BIN are macros that must be defined when compiling; inputs and
// expected outputs are read from that data folder.
const std::string DATA = QUORVANE_TEST_DATA;
const std::string PLANNED = DATA + "/compare_planned.json";
const std::string ACTUAL = DATA + "/compare_actual.json";

using quorvane::testing::Result;
using quorvane::testing::slurp;

// Each test gets a fresh temporary folder as its working directory, so relative output names such
// as cmp.csv land there and go away with it.
class CompareCli : public ::testing::Test {
  protected:
    // Runs the program in a temporary folder; arguments are plain paths and words.
    Result run(const std::string& args) {
        // run_words splits at whitespace, so no path or value passed here may contain a space.
        return quorvane::testing::run_words(QUORVANE_BIN, args, dir_);
    }

    quorvane::testing::TempDir temp_;
    // Members initialize in declaration order, so temp_ must stay above dir_, which is bound to
    // its path.
    const fs::path& dir_ = temp_.path();
};

TEST_F(CompareCli, TableCsvAndChartImage) {
    // The compare input may follow the positional paths; the saved name is echoed as given,
    // relative to the working folder.
    Result table = run(PLANNED + " cmp.csv --table --compare " + ACTUAL);
    EXPECT_EQ(table.status, 0);
    EXPECT_EQ(table.out, "Compare table saved to cmp.csv\n");
    EXPECT_EQ(table.err, "");
    EXPECT_EQ(slurp(dir_ / "cmp.csv"), slurp(DATA + "/compare.csv"));

    // Here -c comes before the positional paths, and a low dpi keeps the image small; a PNG file
    // starts with one byte and then the letters PNG.
    Result chart = run("-c " + ACTUAL + " " + PLANNED + " cmp.png --dpi 50");
    EXPECT_EQ(chart.status, 0);
    EXPECT_EQ(chart.out, "Compare chart saved to cmp.png\n");
    EXPECT_EQ(slurp(dir_ / "cmp.png").substr(1, 3), "PNG");

    // With --milestones-only just the milestone row remains, and each CSV line ends in CR LF.
    Result milestones = run(PLANNED + " m.csv --table --milestones-only --compare " + ACTUAL);
    EXPECT_EQ(milestones.status, 0);
    EXPECT_EQ(slurp(dir_ / "m.csv"),
              "Task,Name,Description,Owner,Cost,Offset\r\n4.,Handover,,,,+1mo\r\n");
}

TEST_F(CompareCli, FailuresNameTheTargetAndWriteNothing) {
    struct Case {
        std::string args;
        std::string err;
    };
    // Every case must exit with 1 and print nothing to standard output; each message names the
    // target being rendered or the input that is missing.
    const Case cases[] = {
        {PLANNED + " x.csv --table -r -1 --compare " + ACTUAL,
         "error: failed to render compare table: render_depth must be >= 0\n"},
        {PLANNED + " x.png -r -1 --compare " + ACTUAL,
         "error: failed to render compare chart: render_depth must be >= 0\n"},
        {DATA + "/empty.json x.csv --table --compare " + DATA + "/empty.json",
         "error: failed to render compare table: No tasks to render.\n"},
        {PLANNED + " x.png --milestones-only --compare " + ACTUAL,
         "error: failed to render compare chart: --milestones-only requires --table\n"},
        {PLANNED + " x.csv --table --compare missing.json",
         "error: compare input file not found: missing.json\n"},
    };
    for (const Case& c : cases) {
        Result result = run(c.args);
        EXPECT_EQ(result.status, 1) << c.args;
        EXPECT_EQ(result.out, "") << c.args;
        EXPECT_EQ(result.err, c.err) << c.args;
    }
    // Checked after all cases, so none of the five failing runs may have left x.csv or x.png
    // behind.
    EXPECT_FALSE(fs::exists(dir_ / "x.csv"));
    EXPECT_FALSE(fs::exists(dir_ / "x.png"));
}

}  // namespace
