/*
 * Reads single style values from raw JSON and throws an Error naming the style key as soon as a
 * value is the wrong kind or out of range. Unlike ResolvedStyle's deferred checks, each call fails
 * on the spot. Size keys are checked against SIZE_RANGES by key name.
 */
#include "render/style_values.hpp"

#include <string_view>

#include "quorvane/quorvane.hpp"
#include "support/json.hpp"

namespace quorvane::detail {

namespace {

// The sizes within which a chart or table still draws its text, rows and bars; beyond them
// text vanishes or turns to boxes, rows have no height, and coordinates overflow.
struct SizeRange {
    std::string_view key;
    double low;
    bool low_open;  // the low end itself is outside
    double high;
};
// Looked up by key text, so a key absent from this table accepts any number. For example,
// bar_height allows 0 itself and at most 10, so 10.5 fails with a message saying at least 0 and at
// most 10.
constexpr SizeRange SIZE_RANGES[] = {
    {"font_size", 0, true, 1000},
    {"row_height", 0, true, 1000},
    {"width", 0, true, 10000},
    {"bar_height", 0, false, 10},
    {"milestone_size", 0, false, 1000},
    {"major_grid_width", 0, false, 1000},
    {"minor_grid_width", 0, false, 1000},
};

// Drops a trailing ".0" from the formatted bound, so 1000.0 is shown as 1000.
std::string number_text(double x) {
    std::string text = support::format_double(x);
    return text.ends_with(".0") ? text.substr(0, text.size() - 2) : text;
}

}  // namespace

double style_number(const Json& value, const char* key) {
    if (!value.is_number()) {
        throw Error(std::string("style ") + key + " must be a number, not " +
                    support::quoted_form(value));
    }
    double x = value.get<double>();
    for (const SizeRange& range : SIZE_RANGES) {
        if (range.key != key)
            continue;
        bool low_ok = range.low_open ? x > range.low : x >= range.low;
        // Written as !(x <= high) so that a NaN fails too.
        if (!low_ok || !(x <= range.high)) {
            throw Error(std::string("style ") + key + " must be " +
                        (range.low_open ? "above " : "at least ") + number_text(range.low) +
                        " and at most " + number_text(range.high) + ", not " +
                        support::text_form(value));
        }
    }
    return x;
}

std::string style_text(const Json& value, const char* key) {
    if (!value.is_string()) {
        throw Error(std::string("style ") + key + " must be a text, not " +
                    support::quoted_form(value));
    }
    return value.get<std::string>();
}

std::optional<std::string> style_optional_text(const Json& value, const char* key) {
    // Falsy values, the empty text included, are absent rather than failures; a truthy non-text
    // still throws.
    if (!support::truthy(value))
        return std::nullopt;
    return style_text(value, key);
}

std::string color_text(const Json& value) {
    return value.is_string() ? value.get<std::string>() : support::text_form(value);
}

}  // namespace quorvane::detail
