#include "support/date_reader.hpp"

#include <array>
#include <cctype>
#include <map>
#include <memory>
#include <vector>

#include "quorvane/error.hpp"
#include "support/calendar.hpp"
#include "support/json.hpp"
#include "support/regex.hpp"
#include "support/unicode.hpp"

namespace quorvane::support {
namespace {

constexpr std::array<const char*, 12> MONTH_ABBR = {"jan", "feb", "mar", "apr", "may", "jun",
                                                    "jul", "aug", "sep", "oct", "nov", "dec"};
constexpr std::array<const char*, 12> MONTH_FULL = {
    "january", "february", "march",     "april",   "may",      "june",
    "july",    "august",   "september", "october", "november", "december"};

enum class Field { year4, year2, month, day, month_name, yday, second, ignored };

struct Directive {
    Field field;
    const char* pattern;
};

const std::map<char, Directive>& directives() {
    static const std::map<char, Directive> table = {
        {'Y', {Field::year4, "[0-9]{4}"}},
        {'y', {Field::year2, "[0-9]{2}"}},
        {'m', {Field::month, "1[0-2]|0[1-9]|[1-9]"}},
        {'d', {Field::day, "3[01]|[12][0-9]|0[1-9]|[1-9]| [1-9]"}},
        {'b', {Field::month_name, "jan|feb|mar|apr|may|jun|jul|aug|sep|oct|nov|dec"}},
        {'B',
         {Field::month_name,
          "january|february|march|april|may|june|july|august|september|october|november|"
          "december"}},
        {'j',
         {Field::yday,
          "36[0-6]|3[0-5][0-9]|[12][0-9][0-9]|0[1-9][0-9]|00[1-9]|[1-9][0-9]|"
          "0[1-9]|[1-9]"}},
        {'H', {Field::ignored, "2[0-3]|[0-1][0-9]|[0-9]"}},
        {'I', {Field::ignored, "1[0-2]|0[1-9]|[1-9]"}},
        {'M', {Field::ignored, "[0-5][0-9]|[0-9]"}},
        {'S', {Field::second, "6[0-1]|[0-5][0-9]|[0-9]"}},
        {'f', {Field::ignored, "[0-9]{1,6}"}},
        {'p', {Field::ignored, "am|pm"}},
        {'a', {Field::ignored, "mon|tue|wed|thu|fri|sat|sun"}},
        {'A', {Field::ignored, "monday|tuesday|wednesday|thursday|friday|saturday|sunday"}},
        {'w', {Field::ignored, "[0-6]"}},
        {'u', {Field::ignored, "[1-7]"}},
        {'Z', {Field::ignored, "utc|gmt|z|"}},
        {'z', {Field::ignored, "[+-][0-9]{2}:?[0-9]{2}|z"}},
    };
    return table;
}

struct Compiled {
    std::unique_ptr<Regex> regex;
    std::vector<Field> groups;  // the field of capture group i + 1
};

Compiled compile(const std::string& format) {
    Compiled out;
    std::string pattern;
    std::u32string cps = utf8_decode(format);
    for (std::size_t i = 0; i < cps.size(); ++i) {
        char32_t c = cps[i];
        if (c == U'%') {
            if (i + 1 >= cps.size()) {
                throw Error("stray % in format " + in_quotes(format));
            }
            char32_t spec = cps[++i];
            if (spec == U'%') {
                pattern += "%";
                continue;
            }
            auto found =
                spec < 128 ? directives().find(static_cast<char>(spec)) : directives().end();
            if (found == directives().end()) {
                throw Error("bad directive '%" + utf8_encode(std::u32string(1, spec)) +
                            "' in format " + in_quotes(format));
            }
            pattern += "(" + std::string(found->second.pattern) + ")";
            out.groups.push_back(found->second.field);
        } else if (is_space(c)) {
            while (i + 1 < cps.size() && is_space(cps[i + 1]))
                ++i;
            pattern += std::string("[") + WHITE_SPACE_CLASS + "]+";
        } else if (c < 128 && !std::isalnum(static_cast<int>(c))) {
            pattern += '\\';
            pattern += static_cast<char>(c);
        } else {
            pattern += utf8_encode(std::u32string(1, c));
        }
    }
    out.regex = std::make_unique<Regex>(pattern, Regex::Options{.caseless = true});
    return out;
}

int month_of_name(const std::string& name) {
    std::string lower = to_lower(name);
    for (int i = 0; i < 12; ++i) {
        if (lower == MONTH_ABBR[i] || lower == MONTH_FULL[i])
            return i + 1;
    }
    return 1;
}

}  // namespace

Date read_date(const std::string& text, const std::string& format) {
    // Descriptions use one format for all their dates: keep the last compiled one.
    static std::string cached_format;
    static std::unique_ptr<Compiled> cached;
    if (!cached || cached_format != format) {
        auto fresh = std::make_unique<Compiled>(compile(format));
        cached = std::move(fresh);
        cached_format = format;
    }
    auto match = cached->regex->full_match(text);
    if (!match) {
        throw Error("date " + in_quotes(text) + " does not match format " + in_quotes(format));
    }
    int year = 1900;
    unsigned month = 1;
    unsigned day = 1;
    int yday = 0;
    for (std::size_t g = 0; g < cached->groups.size(); ++g) {
        const auto& value = (*match)[g + 1];
        if (!value)
            continue;
        std::string v = strip(*value);
        switch (cached->groups[g]) {
            case Field::year4:
                year = std::stoi(v);
                break;
            case Field::year2: {
                int two = std::stoi(v);
                year = two >= 69 ? 1900 + two : 2000 + two;
                break;
            }
            case Field::month:
                month = static_cast<unsigned>(std::stoi(v));
                break;
            case Field::day:
                day = static_cast<unsigned>(std::stoi(v));
                break;
            case Field::month_name:
                month = static_cast<unsigned>(month_of_name(v));
                break;
            case Field::yday:
                yday = std::stoi(v);
                break;
            case Field::second:
                if (std::stoi(v) > 59) {
                    throw Error("date " + in_quotes(text) + ": second must be in 0..59");
                }
                break;
            case Field::ignored:
                break;
        }
    }
    if (year == 0) {
        throw Error("date " + in_quotes(text) + ": year 0 is out of range");
    }
    try {
        if (yday > 0) {
            Date first = make_date(year, 1, 1);
            Date d = from_day_number(day_number(first) + yday - 1);
            if (static_cast<int>(d.year()) != year) {
                throw Error("day of year is out of range");
            }
            return d;
        }
        return make_date(year, month, day);
    } catch (const Error& e) {
        throw Error("date " + in_quotes(text) + " is not a valid date: " + e.what());
    }
}

}  // namespace quorvane::support
