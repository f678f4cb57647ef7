// Reading a date text with a strftime-style format.
#pragma once

#include <string>

#include "quorvane/types.hpp"

namespace quorvane::support {

// The whole text must match the format: literals compare regardless of case, a white-space
// run in the format matches one or more white-space characters, month and day take one or
// two digits. Missing fields default to 1900-01-01; a time of day is read and dropped.
// Throws quorvane::Error when the text does not match or names no valid date.
Date read_date(const std::string& text, const std::string& format);

}  // namespace quorvane::support
