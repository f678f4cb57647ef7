// Reading the command line into Settings, with the usage errors of the command.
#pragma once

#include <string>
#include <vector>

#include "cli/options.hpp"
#include "quorvane/error.hpp"

namespace quorvane::cli {

// A usage error: the command prints the usage line and "error: {what}", status 2.
struct UsageError : Error {
    explicit UsageError(const std::string& reason) : Error(reason, ErrorKind::usage) {}
};

enum class Request { run, help, version };

struct Arguments {
    Request request = Request::run;
    Settings settings{};
};

// Throws UsageError.
Arguments parse_arguments(const std::vector<std::string>& args);

// Plain decimal text with an optional sign: no octal, hex, fractions or exponents. A value
// beyond int is held to int's range, which changes nothing for a render depth and still
// fails the render for a dpi. Throws UsageError naming `option`.
int read_integer(const std::string& text, const char* option);

}  // namespace quorvane::cli
