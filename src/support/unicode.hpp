// The few Unicode facts the system needs, on ICU.
#pragma once

#include <string>
#include <string_view>

namespace quorvane::support {

// Decodes UTF-8 into code points; invalid bytes become U+FFFD.
std::u32string utf8_decode(std::string_view text);
std::string utf8_encode(std::u32string_view text);

// Unicode white space (the set Python calls str.isspace).
bool is_space(char32_t c);
// Value 0..9 of a decimal digit of any script, or -1.
int digit_value(char32_t c);
// Removes Unicode white space at both ends.
std::string strip(std::string_view text);
// Full lower-casing (root locale).
std::string to_lower(std::string_view text);
// Each letter that starts the text or follows a non-letter in upper case, every other
// letter in lower case; letters of every script count, other characters stay.
std::string title_case(std::string_view text);

}  // namespace quorvane::support
