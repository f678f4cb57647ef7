// How values stand in the one-line messages of the system: escaped, cut, quoted.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quorvane::support {

// Characters of a value shown in a message; the rest is cut and "…" stands for it.
inline constexpr std::size_t MAX_ECHO_CHARACTERS = 200;
// A value as a message shows it: control characters and line separators escaped (\n, \t,
// \x1b, \u2028), so the message stays one line, and cut after MAX_ECHO_CHARACTERS.
std::string echo(std::string_view text);
// The same escapes without the cut: a whole message made safe to print as one line.
std::string one_line(std::string_view text);
// A text between single quotes, by echo.
std::string in_quotes(std::string_view text);
// A text as a JSON string literal: between double quotes, with JSON's escapes and non-ASCII
// kept as is (not cut; pass it to echo for a message).
std::string json_string(std::string_view text);

}  // namespace quorvane::support
