// The failures of the library. Every failure carries one message, fit to be shown on one line,
// and what failed.
#pragma once

#include <stdexcept>
#include <string>

namespace quorvane {

// What a failure stopped: reading a plan, rendering an output, writing the file, or (for the
// command) reading its own arguments.
enum class ErrorKind { reading, rendering, writing, usage };

// Every failure of the library.
class Error : public std::runtime_error {
  public:
    explicit Error(const std::string& what, ErrorKind kind = ErrorKind::rendering)
        : std::runtime_error(what), kind_(kind) {}
    explicit Error(const char* what, ErrorKind kind = ErrorKind::rendering)
        : std::runtime_error(what), kind_(kind) {}
    ErrorKind kind() const noexcept { return kind_; }

  private:
    ErrorKind kind_;
};

// load_chart on a path at which no file exists.
class FileNotFoundError : public Error {
  public:
    explicit FileNotFoundError(const std::string& what) : Error(what, ErrorKind::reading) {}
};

}  // namespace quorvane
