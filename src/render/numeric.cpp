/*
 * Reads amounts out of table values, whether JSON numbers or text such as "$1,200.50" or "3 d",
 * into a decimal amount plus the way it was written: prefix, suffix, decimal places and thousands
 * separators. Text passes a cheap prefilter and then a regex built once with its white space
 * spelled out. Formats from several values merge only when their prefixes and suffixes agree,
 * taking the most places and any thousands separator, and totals are formatted back in the merged
 * style. A display factor scales an amount and allows the extra places the factor brings.
 */
#include "render/numeric.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

#include "quorvane/quorvane.hpp"
#include "support/json.hpp"
#include "support/regex.hpp"
#include "support/unicode.hpp"

namespace quorvane::render {

using support::Decimal;

namespace {

// The pattern as designed. PCRE2's \s is not Unicode white space, so every \s is spelled out
// as the explicit class before use; \d is Unicode digits under PCRE2_UCP already.
constexpr std::string_view NUMERIC_VALUE_PATTERN =
    R"(^\s*(?P<prefix>[^\d+\-.]*)?(?P<number>[+\-]?(?:\d+(?:,\d{3})*|\d+)(?:\.\d+)?)\s*(?P<suffix>[^\d]*)\s*$)";

// Replaces each two-character "\s" with a bracketed class of support::WHITE_SPACE_CLASS and copies
// every other character unchanged.
std::string spell_out_white_space(std::string_view pattern) {
    const std::string space = std::string("[") + support::WHITE_SPACE_CLASS + "]";
    std::string out;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern.substr(i, 2) == R"(\s)") {
            out += space;
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

// Compiled on first use and reused by every later read.
const support::Regex& numeric_value_regex() {
    static const support::Regex regex(NUMERIC_VALUE_RE);
    return regex;
}

const char* const NOT_NUMERIC = "style.table_columns display_factor must be numeric when provided";
const char* const NOT_FINITE = "style.table_columns display_factor must be a finite number";

// Non-finite inputs throw. Traced: 0.1 has the fixed form "0.100000", trimmed to "0.1", so 1
// place. 2.0 gives "2.000000", then "2.", then "2", so 0 places.
NumericValue read_fraction(double value) {
    if (!std::isfinite(value)) {
        throw Error("cannot use " + support::format_double(value) + " as an amount");
    }
    NumericValue out;
    // The shortest round-trip text always reads: it is plain digits or d.ddde+XX.
    out.amount = *Decimal::parse(support::format_double(value));
    // Places come from the correctly rounded six-decimal form, less trailing zeros.
    char buffer[400];
    // 400 bytes hold the six-decimal fixed form of any finite double, whose integer part runs to
    // about 309 digits.
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    std::string_view fixed(buffer, static_cast<std::size_t>(result.ptr - buffer));
    fixed = fixed.substr(0, fixed.find_last_not_of('0') + 1);
    if (fixed.ends_with('.'))
        fixed.remove_suffix(1);
    auto point = fixed.find('.');
    out.written.places =
        point == std::string_view::npos ? 0 : static_cast<std::int64_t>(fixed.size() - point - 1);
    return out;
}

// Cheap tests that change no result but spare the pattern its slow failures: backtracking over
// a long white-space run, or over text between two separate runs of digits, is quadratic.
// Returns the text without the white space at both ends, or nothing when it cannot match.
std::optional<std::string_view> worth_matching(std::string_view text) {
    // Works on code points, so digits of any script and multibyte spaces are counted as single
    // characters.
    std::u32string chars = support::utf8_decode(text);
    std::size_t first_digit = chars.size();
    std::size_t last_digit = 0;
    for (std::size_t i = 0; i < chars.size(); ++i) {
        if (support::digit_value(chars[i]) >= 0) {
            first_digit = std::min(first_digit, i);
            last_digit = i;
        }
    }
    // The number holds every digit and only digits, commas and a point between them.
    if (first_digit == chars.size())
        return std::nullopt;
    // Between the first and last digit only digits, commas and points may stand, so "12a3" or "1
    // 2" is rejected before the regex runs.
    for (std::size_t i = first_digit; i < last_digit; ++i) {
        char32_t c = chars[i];
        if (c != U',' && c != U'.' && support::digit_value(c) < 0)
            return std::nullopt;
    }
    // White space is valid UTF-8, so its encoded length gives the byte offsets.
    std::size_t lead = 0;
    for (std::size_t i = 0; i < chars.size() && support::is_space(chars[i]); ++i) {
        lead += support::utf8_encode(chars.substr(i, 1)).size();
    }
    std::size_t trail = 0;
    for (std::size_t i = chars.size(); i > 0 && support::is_space(chars[i - 1]); --i) {
        trail += support::utf8_encode(chars.substr(i - 1, 1)).size();
    }
    // The result is a view into raw, trimmed of white space at both ends, and lives only as long
    // as raw.
    return text.substr(lead, text.size() - lead - trail);
}

std::optional<NumericValue> read_text(const std::string& raw) {
    auto text = worth_matching(raw);
    if (!text)
        return std::nullopt;
    const support::Regex& regex = numeric_value_regex();
    auto groups = regex.full_match(*text);
    if (!groups)
        return std::nullopt;
    auto group = [&](const char* name) {
        const auto& g = (*groups)[static_cast<std::size_t>(regex.group_index(name))];
        // An optional group that did not take part reads as empty text.
        return g ? *g : std::string();
    };
    NumericValue out;
    out.written.prefix = support::strip(group("prefix"));
    out.written.suffix = support::strip(group("suffix"));
    bool negative = false;
    bool after_point = false;
    std::string digits;
    // A "-" sets the sign, a "," marks thousands, and digits after the "." count places. Each
    // digit, of any script, is appended as an ASCII digit. Example: "-1,200.50" gives digits
    // "120050" with 2 places, so -1200.50 with thousands set.
    for (char32_t c : support::utf8_decode(group("number"))) {
        if (c == U'-') {
            negative = true;
        } else if (c == U',') {
            out.written.thousands = true;
        } else if (c == U'.') {
            after_point = true;
        } else if (int d = support::digit_value(c); d >= 0) {
            digits.push_back(static_cast<char>('0' + d));
            if (after_point)
                ++out.written.places;
        }
    }
    out.amount = Decimal::from_parts(negative, mpz_class(digits, 10), -out.written.places);
    return out;
}

// These overloads let merge take either plain formats or read values.
const NumericFormat& format_of(const NumericFormat& format) {
    return format;
}
const NumericFormat& format_of(const NumericValue& value) {
    return value.written;
}

template <class Item>
std::optional<NumericFormat> merge(const std::vector<Item>& items) {
    if (items.empty())
        return std::nullopt;
    // Any difference in prefix or suffix gives nothing. For example, "$5" and "$1.25" merge to "$"
    // with 2 places, while "$5" and "5 EUR" do not merge. An empty list also gives nothing.
    NumericFormat out{format_of(items.front()).prefix, format_of(items.front()).suffix};
    for (const Item& item : items) {
        const NumericFormat& format = format_of(item);
        if (format.prefix != out.prefix || format.suffix != out.suffix)
            return std::nullopt;
        out.places = std::max(out.places, format.places);
        out.thousands = out.thousands || format.thousands;
    }
    return out;
}

// An optional sign and one of the words that name values that are not finite.
bool names_non_finite(std::string_view text) {
    if (!text.empty() && (text.front() == '+' || text.front() == '-'))
        text.remove_prefix(1);
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; });
    return lower == "inf" || lower == "infinity" || lower == "nan";
}

}  // namespace

const std::string NUMERIC_VALUE_RE = spell_out_white_space(NUMERIC_VALUE_PATTERN);

// Values with more places than MAX_AMOUNT_PLACES throw an error naming the task and the field.
// Others are returned unchanged.
const NumericValue& _readable_amount(const NumericValue& value, const Task& task,
                                     const std::string& field) {
    if (value.written.places > MAX_AMOUNT_PLACES) {
        throw Error("Task " + support::in_quotes(task.name) + " has numeric field " +
                    support::in_quotes(field) + " with " + std::to_string(value.written.places) +
                    " decimals; at most " + std::to_string(MAX_AMOUNT_PLACES) + " are read");
    }
    return value;
}

std::optional<NumericValue> _parse_numeric_table_value(const Json& raw) {
    // Integers are taken exactly, floats go through read_fraction and strings through read_text.
    // Null, booleans, arrays and objects give nothing.
    switch (raw.type()) {
        case Json::value_t::number_integer:
            return NumericValue{Decimal(raw.get<std::int64_t>())};
        case Json::value_t::number_unsigned:
            return NumericValue{Decimal(raw.get<std::uint64_t>())};
        case Json::value_t::number_float:
            return read_fraction(raw.get<double>());
        case Json::value_t::string:
            return read_text(raw.get_ref<const std::string&>());
        default:
            return std::nullopt;
    }
}

std::optional<NumericFormat> _merge_numeric_specs(const std::vector<NumericFormat>& formats) {
    return merge(formats);
}

std::optional<NumericFormat> _merge_numeric_specs(const std::vector<NumericValue>& values) {
    return merge(values);
}

std::string _finish_numeric_text(std::string number, const NumericFormat& format) {
    std::int64_t min_places = format.places;
    std::int64_t max_places = format.max_places;
    // Trailing zeros are trimmed only when max_places exceeds places, and never below places. With
    // 2 places, "1.2500" gives "1.25" and "3.0000" gives "3.00". With 0 places, "3.0000" gives
    // "3".
    if (max_places > min_places) {
        if (auto point = number.find('.'); point != std::string::npos) {
            std::size_t keep =
                point + 1 + static_cast<std::size_t>(std::max<std::int64_t>(0, min_places));
            number.resize(std::max(keep, number.find_last_not_of('0') + 1));
            if (number.ends_with('.'))
                number.pop_back();
        }
    }
    // The sign goes before the prefix: -$5, not $-5.
    std::string sign;
    if (number.starts_with('-')) {
        sign = "-";
        number.erase(0, 1);
    }
    std::string prefix = format.prefix;
    // A prefix ending in a colon gets a space, so "Cost:" and 5 read "Cost: 5". A suffix is always
    // set off by a space, as in "-$5 USD".
    if (prefix.ends_with(':'))
        prefix += ' ';
    std::string suffix = format.suffix.empty() ? "" : " " + format.suffix;
    return support::strip(sign + prefix + number + suffix);
}

std::string _format_numeric_table_value(const Decimal& amount, const NumericFormat& format) {
    // Rounds to the shown places, then writes fixed text with separators when the format asks for
    // thousands.
    Decimal rounded = amount.quantize(format.shown_places());
    return _finish_numeric_text(rounded.to_fixed(format.thousands), format);
}

std::string _format_numeric_table_value(const Decimal& amount, const NumericValue& format) {
    return _format_numeric_table_value(amount, format.written);
}

// The factor's own places widen the maximum. For example, 2 places times a factor of 0.001 allow
// up to 5, which _finish_numeric_text trims back to no fewer than 2.
NumericFormat _numeric_display_spec(const NumericFormat& format, const Decimal& factor) {
    NumericFormat out = format;
    out.max_places = format.places + factor.places_without_trailing_zeros();
    return out;
}

std::string _format_numeric_display(const Decimal& amount, const NumericFormat& format,
                                    const Decimal& factor) {
    return _format_numeric_table_value(amount * factor, _numeric_display_spec(format, factor));
}

std::string _format_numeric_display(const Decimal& amount, const NumericValue& format,
                                    const Decimal& factor) {
    return _format_numeric_display(amount, format.format(), factor);
}

// Null gives a factor of 1 and booleans are rejected. Anything else is read from its stripped text
// form, so 0.5 and "0.5" both give 0.5.
Decimal _coerce_display_factor(const Json& raw) {
    if (raw.is_null())
        return Decimal(1);
    if (raw.is_boolean())
        throw Error(NOT_NUMERIC);
    std::string text = support::strip(support::text_form(raw));
    // Checked before parsing, so these words report NOT_FINITE rather than NOT_NUMERIC.
    if (names_non_finite(text))
        throw Error(NOT_FINITE);
    auto factor = Decimal::parse(text);
    if (!factor)
        throw Error(NOT_NUMERIC);
    return *factor;
}

}  // namespace quorvane::render
