// PNG output of the command: an image past the size limits fails with one line of the
// program's own, before anything is drawn or written.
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

class PngCli : public ::testing::Test {
  protected:
    Result run(const std::vector<std::string>& args) {
        return quorvane::testing::run_program(QUORVANE_BIN, args, dir_, dir_);
    }
    bool exists(const std::string& name) const { return fs::exists(dir_ / name); }

    quorvane::testing::TempDir temp_;
    const fs::path& dir_ = temp_.path();
};

TEST_F(PngCli, ImagesPastTheLimitsFailInOneLine) {
    const std::string limits = " (at most 1000000 pixels per side and 2147483648 pixels in all)";
    struct Case {
        std::string plan;
        std::vector<std::string> options;
        std::string message;
    };
    const std::string task = R"({"name":"A","start":"2024-01-01","end":"2024-02-01"})";
    const Case cases[] = {
        // 7000 in at 150 dpi is wider than PNG readers open.
        {R"({"style":{"width":7000},"tasks":[)" + task + "]}",
         {},
         "error: failed to render chart: image of at least 1050000 x 165 pixels is too large "
         "for PNG" +
             limits + "\n"},
        {R"({"style":{"width":400},"tasks":[)" + task + "]}",
         {"-t", "--dpi", "3000"},
         "error: failed to render table: image of 1128600 x 3438 pixels is too large for PNG" +
             limits + "\n"},
    };
    for (const Case& c : cases) {
        std::ofstream(dir_ / "plan.json", std::ios::binary) << c.plan;
        std::vector<std::string> args{"plan.json", "out.png"};
        args.insert(args.begin(), c.options.begin(), c.options.end());
        Result r = run(args);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, c.message);
        EXPECT_FALSE(exists("out.png"));
    }
    // Nothing but the plan and the captured output is left in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 3);
}

}  // namespace
