// The option table is the one source of the usage lines, --help, the manual page and the
// bash completion: every option must reach all four.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli/command.hpp"
#include "cli/options.hpp"

namespace {

namespace fs = std::filesystem;
using quorvane::cli::OptionSpec;

std::string generated(const std::string& kind) {
    quorvane::testing::TempDir dir;
    fs::path file = dir.path() / kind;
    auto r = quorvane::testing::run_program(QUORVANE_DOCGEN, {kind, file.string()}, dir.path(),
                                            dir.path());
    EXPECT_EQ(r.status, 0) << r.err;
    return quorvane::testing::slurp(file);
}

TEST(Options, EveryOptionReachesUsageHelpManPageAndCompletion) {
    const std::string usage = quorvane::cli::usage_text();
    const std::string help = quorvane::cli::help_text();
    const std::string man = generated("man");
    const std::string bash = generated("bash");
    for (const OptionSpec& option : quorvane::cli::options()) {
        std::string first = option.flags.substr(0, option.flags.find(','));
        std::string longest = option.flags.substr(option.flags.rfind(',') + 1);
        bool in_usage = usage.find("[" + first) != std::string::npos ||
                        usage.find("| " + first) != std::string::npos;  // in an exclusive group
        EXPECT_TRUE(in_usage) << first;
        EXPECT_NE(help.find(longest), std::string::npos) << longest;
        // roff writes a hyphen as "\-".
        std::string roff_name;
        for (char c : longest)
            roff_name += c == '-' ? std::string("\\-") : std::string(1, c);
        EXPECT_NE(man.find(roff_name), std::string::npos) << longest;
        EXPECT_NE(bash.find(longest), std::string::npos) << longest;
    }
}

// docs/command-line.md lists every option with the help text the command prints.
TEST(Options, TheCommandLinePageHasEveryOptionAsHelpGivesIt) {
    const std::string page = quorvane::testing::slurp(QUORVANE_DOCS "/command-line.md");
    std::vector<OptionSpec> all = quorvane::cli::positionals();
    all.insert(all.end(), quorvane::cli::options().begin(), quorvane::cli::options().end());
    for (const OptionSpec& option : all) {
        // "-c, --compare COMPARE" is written "`-c`, `--compare COMPARE`".
        std::string shown = quorvane::cli::shown_names(option);
        std::string names;
        for (std::size_t at = 0; at <= shown.size();) {
            std::size_t comma = shown.find(", ", at);
            std::string part = shown.substr(at, comma == std::string::npos ? comma : comma - at);
            names += (names.empty() ? "`" : ", `") + part + "`";
            at = comma == std::string::npos ? shown.size() + 1 : comma + 2;
        }
        std::size_t row = page.find("| " + names + " |");
        ASSERT_NE(row, std::string::npos) << names;
        std::string line = page.substr(row, page.find('\n', row) - row);
        EXPECT_NE(line.find("| " + option.help), std::string::npos) << line;
    }
}

// The usage lines keep the layout they always had, wrapped before column 79 under the first
// item, with the positionals on a line of their own; the --check form follows in help.
TEST(Options, UsageLinesWrapUnderTheFirstItem) {
    EXPECT_EQ(quorvane::cli::usage_text(),
              "usage: quorvane [-h] [--version] [-c COMPARE] [--dpi DPI] [-r RENDERDEPTH]\n"
              "                [-t | --burn | --burn-table] [--burn-field BURN_FIELD]\n"
              "                [--burn-period BURN_PERIOD] [--burn-group BURN_GROUP]\n"
              "                [--burn-display-factor BURN_DISPLAY_FACTOR]\n"
              "                [--burn-cumulative] [--date-line DATE_LINE]\n"
              "                [--date-line-color DATE_LINE_COLOR] [--critical-path]\n"
              "                [--milestones-only | --no-milestones] [--check] [--strict]\n"
              "                input output\n");
    EXPECT_EQ(quorvane::cli::help_text().rfind(quorvane::cli::usage_text() +
                                                   "       quorvane --check [--strict] "
                                                   "[-c COMPARE] input\n\n",
                                               0),
              0u);
}

}  // namespace
