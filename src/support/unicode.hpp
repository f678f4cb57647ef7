// The few Unicode facts the system needs, on ICU.
#pragma once

#include <string>
#include <string_view>

namespace quorvane::support {

// One code point of UTF-8 text and the bytes it took.
struct Utf8Char {
    char32_t cp;
    std::size_t length;
};
// The code point that starts at byte `at` (< text.size()). An invalid sequence decodes as
// U+FFFD over the bytes of its longest valid prefix, at least one, so that every byte of
// the text belongs to exactly one decoded character.
Utf8Char utf8_char_at(std::string_view text, std::size_t at);

// Decodes UTF-8 into code points; invalid bytes become U+FFFD.
std::u32string utf8_decode(std::string_view text);
std::string utf8_encode(std::u32string_view text);

// Unicode white space (the set Python calls str.isspace).
bool is_space(char32_t c);
// Characters that end a line: LF, VT, FF, CR, U+001C-U+001E, U+0085, U+2028, U+2029.
constexpr bool is_line_break(char32_t c) {
    return c == 0x0A || c == 0x0B || c == 0x0C || c == 0x0D || c == 0x1C || c == 0x1D ||
           c == 0x1E || c == 0x85 || c == 0x2028 || c == 0x2029;
}
// Combining marks that take no room of their own (Mn, Me) and format characters (Cf).
bool is_zero_width_mark(char32_t c);
// Lower-cases A-Z only: file extensions, keywords.
std::string ascii_lower(std::string_view text);
// Value 0..9 of a decimal digit of any script, or -1.
int digit_value(char32_t c);
// Simple case folding, for matching without regard to case.
char32_t fold_case(char32_t c);
// Removes Unicode white space at both ends.
std::string strip(std::string_view text);
// Full lower-casing (root locale).
std::string to_lower(std::string_view text);
// Each letter that starts the text or follows a non-letter in upper case, every other
// letter in lower case; letters of every script count, other characters stay.
std::string title_case(std::string_view text);

}  // namespace quorvane::support
