/*
 * Turns a duration value into a unit and a count. A text of digits alone means days. Anything else
 * must match DURATION_RE as a whole, whose first group is the count and whose second is the unit
 * word. Weeks become days, and counts too long to matter are capped at MAX_COUNT.
 */
#include "parser/duration.hpp"

#include <cctype>

#include "quorvane/error.hpp"
#include "support/json.hpp"
#include "support/regex.hpp"
#include "support/unicode.hpp"

namespace quorvane::reading {

const std::string DURATION_RE =
    std::string("\\A[") + support::WHITE_SPACE_CLASS + "]*([0-9]+)[" + support::WHITE_SPACE_CLASS +
    "]*(d|day|days|w|week|weeks|m|month|months|y|year|years|wd|workday|workdays)[" +
    support::WHITE_SPACE_CLASS + "]*\\z";

namespace {

// No date lies further apart than this many days; larger counts fail as out of range.
constexpr long MAX_COUNT = 10'000'000;

// Leading zeros are skipped so that only significant digits are counted: "000" gives 0, and
// "000123456789" has nine significant digits and so gives MAX_COUNT. This keeps std::stol from
// overflowing.
long read_count(const std::string& digits) {
    std::size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos)
        return 0;
    if (digits.size() - first > 8)
        return MAX_COUNT;
    return std::stol(digits.substr(first));
}

std::string invalid_message(const std::string& spec) {
    return "Invalid duration spec " + support::in_quotes(spec) +
           ". Use e.g. '14d', '2w', '3m', '2y', or a plain integer (days).";
}

}  // namespace

Duration _parse_duration(const Json& spec) {
    static const support::Regex pattern(DURATION_RE, {.caseless = true});
    std::string text = support::strip(support::text_form(spec));
    // An empty text is not taken as digits, so it falls through to the pattern and fails there.
    bool all_digits = !text.empty();
    for (char c : text) {
        all_digits = all_digits && std::isdigit(static_cast<unsigned char>(c));
    }
    if (all_digits)
        return {DurationUnit::days, read_count(text)};
    auto match = pattern.full_match(text);
    if (!match)
        throw Error(invalid_message(text));
    long count = read_count(*(*match)[1]);
    std::string unit = support::to_lower(*(*match)[2]);
    // "wd", "workday" and "workdays" start with 'w' like the week words, so they must be picked
    // out before the switch would turn them into weeks.
    if (unit.starts_with("w") && unit != "w" && !unit.starts_with("week"))
        return {DurationUnit::workdays, count};
    switch (unit[0]) {
        case 'd':
            return {DurationUnit::days, count};
        case 'w':
            // "3w" gives 21 days. A capped count stays MAX_COUNT instead of being multiplied.
            return {DurationUnit::days, count >= MAX_COUNT ? MAX_COUNT : count * 7};
        case 'm':
            return {DurationUnit::months, count};
        default:
            return {DurationUnit::years, count};
    }
}

}  // namespace quorvane::reading
