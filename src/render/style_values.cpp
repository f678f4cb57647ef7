#include "render/style_values.hpp"

#include "quorvane/quorvane.hpp"
#include "support/json.hpp"

namespace quorvane::detail {

double style_number(const Json& value, const char* key) {
    if (!value.is_number()) {
        throw Error(std::string("style ") + key + " must be a number, not " +
                    support::quoted_form(value));
    }
    return value.get<double>();
}

std::string style_text(const Json& value, const char* key) {
    if (!value.is_string()) {
        throw Error(std::string("style ") + key + " must be a text, not " +
                    support::quoted_form(value));
    }
    return value.get<std::string>();
}

std::optional<std::string> style_optional_text(const Json& value, const char* key) {
    if (!support::truthy(value))
        return std::nullopt;
    return style_text(value, key);
}

std::string color_text(const Json& value) {
    return value.is_string() ? value.get<std::string>() : support::text_form(value);
}

}  // namespace quorvane::detail
