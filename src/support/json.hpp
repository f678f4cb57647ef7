// Reading JSON text safely, and the text forms of JSON values used in messages and cells.
#pragma once

#include <string>
#include <string_view>

#include "quorvane/types.hpp"
#include "support/message_text.hpp"

namespace quorvane::support {

// Deepest nesting of arrays and objects accepted; deeper input fails with a clear message
// instead of exhausting the stack in later recursive walks.
inline constexpr int MAX_JSON_DEPTH = 1000;

// Decodes one JSON document. Rejects a byte-order mark, invalid UTF-8, nesting deeper than
// MAX_JSON_DEPTH and integers beyond 64 bits; throws quorvane::Error with one line.
Json parse_json_text(std::string_view text);

// Adds a member at the end of a JSON object without looking for the key, which the caller
// knows to be new there: linear where the library's insertion searches every member.
void append_member(Json& object, std::string key, Json value);

// Shortest text that reads back to `value`, always with a point or an exponent:
// 2.0, 0.1, 1e+16, 1e-07, 123456789012345.0.
std::string format_double(double value);

// Text form: a text unchanged, an integer in decimal, a fraction by format_double,
// true/false/null as such, arrays and objects as compact JSON.
std::string text_form(const Json& value);

// How a value stands inside a message: a text between single quotes, anything else bare;
// both by echo.
std::string quoted_form(const Json& value);
// "null", "a boolean", "a text", "an array", "an object" or "a number": a value's kind in a
// message about a value of the wrong kind.
std::string kind_name(const Json& value);
// The value of `key` in an object, or nullptr when the key is absent or `object` is no object.
const Json* member(const Json& object, const char* key);

// JSON text with ", " and ": " separators, non-ASCII kept as is, fractions by format_double.
std::string compact_json(const Json& value);

// false, null, 0, 0.0, "", [] and {} are false; everything else is true.
bool truthy(const Json& value);

// True for integers and fractions (not booleans).
bool is_number(const Json& value);

}  // namespace quorvane::support

namespace quorvane::support {

// A key under which ids are looked up: two texts match when equal, two numbers when of equal
// value (7 and 7.0), and a text never matches a number.
std::string id_key(const Json& id);

}  // namespace quorvane::support
