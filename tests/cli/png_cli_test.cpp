// PNG output of the command: an image past the size limits fails with one line of the
// program's own, before anything is drawn or written.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Result {
    int status = -1;
    std::string out;
    std::string err;
};

std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Two phases: Design ($3,000 over January 2024, and $1,500 of a child over the first half of
// April) and Build ($9,000 over the 92 days from March to May).
class PngCli : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "quorvane-png-cli-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

    // Runs the program with `args` in the temporary folder.
    Result run(std::vector<std::string> args) {
        fs::path out_file = dir_ / ".stdout";
        fs::path err_file = dir_ / ".stderr";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, out_file.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, err_file.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addchdir_np(&actions, dir_.c_str());
        args.insert(args.begin(), QUORVANE_BIN);
        std::vector<char*> argv;
        for (auto& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        int rc = posix_spawn(&pid, QUORVANE_BIN, &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        Result result;
        if (rc != 0) {
            ADD_FAILURE() << "cannot start " << QUORVANE_BIN;
            return result;
        }
        int wstatus = 0;
        waitpid(pid, &wstatus, 0);
        result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
        result.out = slurp(out_file);
        result.err = slurp(err_file);
        return result;
    }

    std::string read(const std::string& name) const { return slurp(dir_ / name); }
    bool exists(const std::string& name) const { return fs::exists(dir_ / name); }

    fs::path dir_;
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
