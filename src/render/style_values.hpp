// Reading style values, which hold whatever JSON the description gave, with clear failures.
#pragma once

#include <optional>
#include <string>

#include "quorvane/models.hpp"

namespace quorvane::detail {

// A number (integer or fraction); anything else fails naming the style key.
double style_number(const Json& value, const char* key);
// A text; anything else fails naming the style key.
std::string style_text(const Json& value, const char* key);
// The text of an optional setting: absent when not truthy (null, "", false...).
std::optional<std::string> style_optional_text(const Json& value, const char* key);
// A colour text as handed to the drawing layer: texts as they are, other values by text form.
std::string color_text(const Json& value);

}  // namespace quorvane::detail
