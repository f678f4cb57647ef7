// Reading a date text with a strftime-style format.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "quorvane/types.hpp"

namespace quorvane::support {

// The longest date format and the longest date text that are read.
inline constexpr std::size_t MAX_DATE_CHARACTERS = 200;

// The whole text must match the format: literals compare regardless of case, a white-space
// run in the format matches one or more white-space characters, month and day take one or
// two digits. Missing fields default to 1900-01-01; a time of day is read and dropped.
// Throws quorvane::Error when the text does not match or names no valid date, and when the
// format or the text is longer than MAX_DATE_CHARACTERS characters. When `states` is given,
// the (element, position) states tried are added to it.
Date read_date(const std::string& text, const std::string& format, std::uint64_t* states = nullptr);

}  // namespace quorvane::support
