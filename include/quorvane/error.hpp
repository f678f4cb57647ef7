// The failures of the library. Every failure carries one message, fit to be shown on one line.
#pragma once

#include <stdexcept>

namespace quorvane {

// Every failure of the library.
class Error : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// load_chart on a path at which no file exists.
class FileNotFoundError : public Error {
  public:
    using Error::Error;
};

}  // namespace quorvane
