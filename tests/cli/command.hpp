// Running the built program from tests: exit status, standard output and standard error.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "temp_dir.hpp"

extern char** environ;

namespace quorvane::testing {

struct Result {
    int status = -1;
    std::string out;
    std::string err;
};

inline std::string slurp(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs `program` with `args` in `cwd`, with `input` as its standard input (none by default);
// standard output and error go through files in `scratch`. A program killed by a signal is a
// test failure and reports 128 plus the signal. `launcher` (a command that runs the rest of
// its arguments) goes first when given.
inline Result run_program(const std::string& program, const std::vector<std::string>& args,
                          const std::filesystem::path& cwd, const std::filesystem::path& scratch,
                          const std::vector<std::string>& launcher = {},
                          const std::filesystem::path& input = "/dev/null") {
    std::filesystem::path out_file = scratch / ".stdout";
    std::filesystem::path err_file = scratch / ".stderr";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, 2, err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
    std::string where = cwd.string();
    posix_spawn_file_actions_addchdir_np(&actions, where.c_str());
    std::vector<std::string> copies = launcher;
    copies.push_back(program);
    copies.insert(copies.end(), args.begin(), args.end());
    std::string first = copies.front();
    std::vector<char*> argv;
    for (auto& arg : copies)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, first.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    Result result;
    if (rc != 0) {
        ADD_FAILURE() << "cannot start " << first;
        return result;
    }
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    if (WIFEXITED(wstatus)) {
        result.status = WEXITSTATUS(wstatus);
    } else {
        ADD_FAILURE() << "killed by signal " << WTERMSIG(wstatus);
        result.status = 128 + WTERMSIG(wstatus);
    }
    result.out = slurp(out_file);
    result.err = slurp(err_file);
    return result;
}

// Runs `program` in `cwd` with `args` split at spaces (plain paths and words), its output
// files in `cwd` too.
inline Result run_words(const std::string& program, const std::string& args,
                        const std::filesystem::path& cwd) {
    std::vector<std::string> words;
    std::istringstream in(args);
    for (std::string word; in >> word;)
        words.push_back(word);
    return run_program(program, words, cwd, cwd);
}

}  // namespace quorvane::testing
