// The burn modes of the command: exit status, the success line, CSV bytes, and a failure of
// the burn matrix reported behind the render prefix.
#include <gtest/gtest.h>

#include "cli/command.hpp"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using quorvane::testing::Result;
using quorvane::testing::slurp;

// Two phases: Design ($3,000 over January 2024, and $1,500 of a child over the first half of
// April) and Build ($9,000 over the 92 days from March to May).
const char* const PLAN = R"({
  "title": "Pier",
  "tasks": [
    {"name": "Design", "cost": "$3,000", "start": "2024-01-01", "end": "2024-02-01",
     "children": [{"name": "Review", "cost": "$1,500", "start": "2024-04-01", "end": "2024-04-16"}]},
    {"name": "Build", "cost": "$9,000", "start": "2024-03-01", "end": "2024-06-01"}
  ]
})";

// Each test gets a fresh temporary folder holding plan.json; the program's status, standard output
// and standard error are checked together.
class BurnCli : public ::testing::Test {
  protected:
    // Binary mode writes the plan's bytes unchanged, so the expected CSV bytes do not depend on
    // line-ending translation.
    void SetUp() override { std::ofstream(dir_ / "plan.json", std::ios::binary) << PLAN; }

    // Runs the program with `args` in the temporary folder.
    Result run(const std::vector<std::string>& args) {
        return quorvane::testing::run_program(QUORVANE_BIN, args, dir_, dir_);
    }

    std::string read(const std::string& name) const { return slurp(dir_ / name); }
    bool exists(const std::string& name) const { return fs::exists(dir_ / name); }

    // `temp_` is declared before `dir_`, and members are initialised in declaration order, so the
    // reference binds to a folder that already exists.
    quorvane::testing::TempDir temp_;
    const fs::path& dir_ = temp_.path();
};

// Build's $9,000 spread over 92 days gives $3,033 for March (31 days), $2,935 for April (30 days)
// and $3,033 for May. The Review child's $1,500 rolls into Design's April column. There is no June
// column because Build ends on 2024-06-01. Rows end in CRLF, and any amount that contains a comma
// is quoted.
TEST_F(BurnCli, BurnTableCsv) {
    struct Case {
        std::vector<std::string> options;
        std::string csv;
    };
    const std::vector<Case> cases = {
        // Defaults: monthly, grouped by top-level task, factor 1.
        {{},
         "Task,Name,2024-01,2024-02,2024-03,2024-04,2024-05\r\n"
         "1.,Design,\"$3,000\",$0,$0,\"$1,500\",$0\r\n"
         "2.,Build,$0,$0,\"$3,033\",\"$2,935\",\"$3,033\"\r\n"
         ",Total,\"$3,000\",$0,\"$3,033\",\"$4,435\",\"$3,033\"\r\n"},
        {{"--burn-period", "quarter", "--burn-group", "total", "--burn-display-factor", "0.001"},
         "Task,Name,2024-Q1,2024-Q2\r\n"
         ",Total,$6.033,$7.467\r\n"},
        {{"--burn-period", " Years", "--burn-group", "leaf", "--burn-field", "cost"},
         "Task,Name,2024\r\n"
         "1.,Design,\"$3,000\"\r\n"
         "1.1,Review,\"$1,500\"\r\n"
         "2.,Build,\"$9,000\"\r\n"
         ",Total,\"$13,500\"\r\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"--burn-table", "plan.json", "burn.csv"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        Result r = run(args);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, "Burn table saved to burn.csv\n");
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(read("burn.csv"), c.csv);
    }
}

TEST_F(BurnCli, BurnChartAndTableImages) {
    // The burn flag may come after the file names. Only the four-byte PNG signature is checked,
    // not the image.
    Result chart = run({"plan.json", "burn.png", "--burn", "--dpi", "40"});
    EXPECT_EQ(chart.status, 0) << chart.err;
    EXPECT_EQ(chart.out, "Burn chart saved to burn.png\n");
    EXPECT_EQ(chart.err, "");
    EXPECT_EQ(read("burn.png").substr(0, 4), "\x89PNG");

    // The same --burn-table flag writes SVG here, since the output name ends in .svg.
    Result table = run({"--burn-table", "plan.json", "table.svg", "--burn-period", "week"});
    EXPECT_EQ(table.status, 0) << table.err;
    EXPECT_EQ(table.out, "Burn table saved to table.svg\n");
    EXPECT_NE(read("table.svg").find("<svg"), std::string::npos);
}

// Bad burn options surface as render failures: status 1, nothing on standard output, and the
// matrix's message behind a "failed to render" prefix naming the chart or table.
TEST_F(BurnCli, MatrixFailuresAreRenderFailures) {
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    const std::vector<Case> cases = {
        {{"--burn", "plan.json", "out.png", "--burn-period", "fortnight"},
         "error: failed to render burn chart: burn period must be one of day, week, month, "
         "quarter, or year\n"},
        {{"--burn-table", "plan.json", "out.csv", "--burn-group", "-1"},
         "error: failed to render burn table: burn group must be 'total', 'leaf', or a "
         "non-negative integer depth\n"},
        {{"--burn-table", "plan.json", "out.csv", "--burn-field", "hours"},
         "error: failed to render burn table: No numeric 'hours' values available for burn "
         "output\n"},
        {{"--burn", "plan.json", "out.png", "--burn-display-factor", "abc"},
         "error: failed to render burn chart: style.table_columns display_factor must be numeric "
         "when provided\n"},
    };
    for (const Case& c : cases) {
        Result r = run(c.args);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, c.err);
    }
    // These run after every case, so none of the four failing runs may leave its output file
    // behind.
    EXPECT_FALSE(exists("out.png"));
    EXPECT_FALSE(exists("out.csv"));
}

}  // namespace
