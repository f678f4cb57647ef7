// Amounts as plans write them: raw field values read into decimal amounts together with the
// style they were written in ($1,200.50, 40 h, Cost: 5), styles of several values merged,
// and amounts written back in a style, optionally scaled by a display factor.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "quorvane/models.hpp"
#include "support/decimal.hpp"

namespace quorvane::render {

// How an amount is written, the one record of a number's form: read from a value, merged for
// a column, and written back. prefix and suffix never start or end with white space.
struct NumericFormat {
    std::string prefix;       // before the number: a currency sign, a code, a label
    std::string suffix;       // after the number: a unit, a percent sign
    std::int64_t places = 0;  // decimals shown at least
    bool thousands = false;   // comma between every three digits of the integer part
    // Decimals shown at most, trailing zeros past `places` dropped (a display factor's own
    // decimals); below `places`, exactly `places`.
    std::int64_t max_places = 0;

    std::int64_t shown_places() const { return std::max(places, max_places); }
};

// One raw value read as an amount, with the format it was written in.
struct NumericValue {
    support::Decimal amount;
    NumericFormat written{};  // its decimals as written

    const NumericFormat& format() const { return written; }
};

// The pattern a text must match as a whole to be numeric: an optional prefix without
// digits, signs or points, one number (sign, digits with optional comma groups of three,
// optional decimals), an optional suffix without digits. Digits are the decimal digits of
// every script; white space is Unicode white space.
extern const std::string NUMERIC_VALUE_RE;

// The most decimals an amount is read with. Every amount is written with the decimals of the
// values it comes from, so a million of them would make every cell of a daily burn a
// megabyte; past this nothing useful is left of 28 significant digits.
inline constexpr std::int64_t MAX_AMOUNT_PLACES = 100;

// `value`, read from the task's `field`, when its decimals are within MAX_AMOUNT_PLACES; else
// fails with "Task '{name}' has numeric field '{field}' with {n} decimals; at most 100 are
// read".
const NumericValue& _readable_amount(const NumericValue& value, const Task& task,
                                     const std::string& field);

// A whole number exactly; a fraction by its shortest round-trip text, with the places of its
// six-decimal form less trailing zeros; a text that matches NUMERIC_VALUE_RE. Anything else
// (null, true/false, arrays, objects, other texts) is not numeric. Throws quorvane::Error for
// a fraction that is not finite, which no amount can hold.
std::optional<NumericValue> _parse_numeric_table_value(const Json& raw);

// The common format of several values: nothing for an empty list or when any prefix or suffix
// differs from the first; otherwise the largest places, and thousands when any has them.
std::optional<NumericFormat> _merge_numeric_specs(const std::vector<NumericFormat>& formats);
std::optional<NumericFormat> _merge_numeric_specs(const std::vector<NumericValue>& values);

// The amount rounded half to even and written in the format: a minus sign in front of
// everything (negative zero shows no sign), then the prefix (a space after one ending in a
// colon), the number, and the suffix after a space. Throws quorvane::Error when the rounded
// amount needs more than 28 significant digits.
std::string _format_numeric_table_value(const support::Decimal& amount,
                                        const NumericFormat& format);
std::string _format_numeric_table_value(const support::Decimal& amount, const NumericValue& format);
// Its last step: `number`, the amount already rounded to the format's places in fixed
// notation (a minus sign only below zero), with trailing zeros trimmed to the format and its
// prefix and suffix.
std::string _finish_numeric_text(std::string number, const NumericFormat& format);

// The format for amounts scaled by `factor`: places as before, up to as many more as the
// factor has decimals (without trailing zeros): 0.001 adds 3, 1000 adds none.
NumericFormat _numeric_display_spec(const NumericFormat& format, const support::Decimal& factor);

// An amount shown under a display factor: amount × factor in the display format of `format`
// and `factor`. What every table cell, footer total and burn amount shows.
std::string _format_numeric_display(const support::Decimal& amount, const NumericFormat& format,
                                    const support::Decimal& factor);
std::string _format_numeric_display(const support::Decimal& amount, const NumericValue& format,
                                    const support::Decimal& factor);

// A display factor: 1 for null; otherwise the value's text form read as a decimal number
// (white space around it ignored, exponents allowed), exactly as written. Throws
// quorvane::Error "style.table_columns display_factor must be numeric when provided" for
// true/false and texts that are no number, and "... must be a finite number" for Infinity,
// Inf and NaN.
support::Decimal _coerce_display_factor(const Json& raw);

}  // namespace quorvane::render
