/*
 * Reads a date text against a strftime-style format and returns the date it names. read_date
 * compiles the format into elements, keeps the result cached by format string, checks the text's
 * length, decodes the text to code points, and asks match for the length each element took. It
 * then walks those lengths to read each field's value and works out the year. The date comes from
 * the first source present, in this order: day of year, month or day, ISO week, Sunday- or
 * Monday-based week, and otherwise 1 January. Time-of-day and zone fields must match the text but
 * do not change the result.
 */
#include "support/date_reader.hpp"

#include <array>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "quorvane/error.hpp"
#include "support/calendar.hpp"
#include "support/json.hpp"
#include "support/unicode.hpp"

// The format is read into a sequence of elements (literal characters, white-space runs and
// fields), and the text is matched against them by a depth-first search that tries each
// element's possible lengths in a fixed order of preference and remembers, one bit each,
// every (element, position) from which the rest failed once. Each such state is tried at
// most once, so a text is read in time proportional to its length times the format's,
// however the fields could be split: no backtracking blow-up, and no engine limit that would
// turn a match into a mismatch. Formats and date texts longer than MAX_DATE_CHARACTERS fail
// at once: a format of 200 characters compiles to at most 1 300 elements (%c is 13), so one
// match tries at most 1 301 x 201 states and keeps 33 kB of bits for them.

namespace quorvane::support {
namespace {

// Lower case because only the text side is case-folded when matching. The index plus one is the
// month number.
constexpr std::array<std::u32string_view, 12> MONTH_ABBR = {
    U"jan", U"feb", U"mar", U"apr", U"may", U"jun", U"jul", U"aug", U"sep", U"oct", U"nov", U"dec"};
constexpr std::array<std::u32string_view, 12> MONTH_FULL = {
    U"january", U"february", U"march",     U"april",   U"may",      U"june",
    U"july",    U"august",   U"september", U"october", U"november", U"december"};
// Monday first.
constexpr std::array<std::u32string_view, 7> DAY_ABBR = {U"mon", U"tue", U"wed", U"thu",
                                                         U"fri", U"sat", U"sun"};
// As in DAY_ABBR, the index is the Monday-0 weekday that read_date stores.
constexpr std::array<std::u32string_view, 7> DAY_FULL = {
    U"monday", U"tuesday", U"wednesday", U"thursday", U"friday", U"saturday", U"sunday"};

// One value per directive that reads text. Several letters can share a field, as %d and %e do,
// because a field only sets which lengths are accepted and where the value is stored.
enum class Field {
    year4,         // %Y
    year2,         // %y
    century,       // %C
    iso_year4,     // %G
    iso_year2,     // %g
    month,         // %m
    month_abbr,    // %b %h
    month_full,    // %B
    day,           // %d %e
    yday,          // %j
    week_sunday,   // %U
    week_monday,   // %W
    week_iso,      // %V
    weekday_abbr,  // %a
    weekday_full,  // %A
    weekday_sun0,  // %w: Sunday 0 ... Saturday 6
    weekday_mon1,  // %u: Monday 1 ... Sunday 7
    hour24,        // %H
    hour24_blank,  // %k
    hour12,        // %I
    hour12_blank,  // %l
    minute,        // %M
    second,        // %S
    fraction,      // %f
    am_pm,         // %p
    zone_name,     // %Z
    zone_offset,   // %z
};

// A literal matches one case-folded character, a space matches one or more white-space characters,
// and a field matches whatever field_lengths allows.
enum class Kind { literal, space, field };

// c is used only by literals and field only by fields; each keeps its default in the other kinds.
struct Element {
    Kind kind;
    char32_t c = 0;  // a literal, case-folded
    Field field = Field::year4;
};

struct Compiled {
    std::vector<Element> elements;
};

// The directives that stand for a whole format of their own, with the C locale's meanings.
std::optional<std::string_view> expansion(char spec) {
    // Only %c expands to more than a few fields. None of these expansions contains another
    // expansion, so compile_into recurses at most one level.
    switch (spec) {
        case 'c':
            return "%a %b %e %H:%M:%S %Y";
        case 'x':
        case 'D':
            return "%m/%d/%y";
        case 'X':
        case 'T':
            return "%H:%M:%S";
        case 'F':
            return "%Y-%m-%d";
        case 'r':
            return "%I:%M:%S %p";
        case 'R':
            return "%H:%M";
        default:
            return std::nullopt;
    }
}

// compile_into rejects, with a bad directive error, any letter handled neither here nor in
// expansion.
std::optional<Field> field_of(char spec) {
    switch (spec) {
        case 'Y':
            return Field::year4;
        case 'y':
            return Field::year2;
        case 'C':
            return Field::century;
        case 'G':
            return Field::iso_year4;
        case 'g':
            return Field::iso_year2;
        case 'm':
            return Field::month;
        case 'b':
        case 'h':
            return Field::month_abbr;
        case 'B':
            return Field::month_full;
        case 'd':
        case 'e':
            return Field::day;
        case 'j':
            return Field::yday;
        case 'U':
            return Field::week_sunday;
        case 'W':
            return Field::week_monday;
        case 'V':
            return Field::week_iso;
        case 'a':
            return Field::weekday_abbr;
        case 'A':
            return Field::weekday_full;
        case 'w':
            return Field::weekday_sun0;
        case 'u':
            return Field::weekday_mon1;
        case 'H':
            return Field::hour24;
        case 'k':
            return Field::hour24_blank;
        case 'I':
            return Field::hour12;
        case 'l':
            return Field::hour12_blank;
        case 'M':
            return Field::minute;
        case 'S':
            return Field::second;
        case 'f':
            return Field::fraction;
        case 'p':
            return Field::am_pm;
        case 'Z':
            return Field::zone_name;
        case 'z':
            return Field::zone_offset;
        default:
            return std::nullopt;
    }
}

// A space element needs at least one white-space character in the text, because lengths_at offers
// lengths only from the whole run down to 1.
void add_space(std::vector<Element>& out) {
    // Adjacent runs are one run: "%n " still matches a single blank.
    if (out.empty() || out.back().kind != Kind::space)
        out.push_back(Element{Kind::space});
}

// Walks the format by code point and appends to out, so an expansion's elements join the ones
// around it. format is used only in error messages.
void compile_into(std::u32string_view cps, const std::string& format, std::vector<Element>& out) {
    for (std::size_t i = 0; i < cps.size(); ++i) {
        char32_t c = cps[i];
        if (c == U'%') {
            // A % as the last character has no directive after it.
            if (i + 1 >= cps.size()) {
                throw Error("stray % in format " + in_quotes(format));
            }
            char32_t spec = cps[++i];
            if (spec == U'%') {
                out.push_back(Element{Kind::literal, U'%'});
                continue;
            }
            if (spec == U'n' || spec == U't') {
                add_space(out);
                continue;
            }
            // A code point above 127 becomes '\0', which neither switch accepts. Narrowing it to a
            // byte instead could produce an ASCII directive letter.
            char ascii = spec < 128 ? static_cast<char>(spec) : '\0';
            if (auto expanded = expansion(ascii)) {
                compile_into(utf8_decode(*expanded), format, out);
                continue;
            }
            auto field = field_of(ascii);
            if (!field) {
                throw Error("bad directive '%" + utf8_encode(std::u32string(1, spec)) +
                            "' in format " + in_quotes(format));
            }
            out.push_back(Element{Kind::field, 0, *field});
        } else if (is_space(c)) {
            add_space(out);
        } else {
            // Folded once here, so lengths_at only has to fold the text.
            out.push_back(Element{Kind::literal, fold_case(c)});
        }
    }
}

// Characters in a text: the bytes that do not continue a UTF-8 sequence.
std::size_t characters(std::string_view text) {
    // A two-byte é counts as one character, so the limit is measured in characters, not bytes.
    std::size_t n = 0;
    for (unsigned char c : text)
        n += (c & 0xC0) != 0x80 ? 1 : 0;
    return n;
}

Compiled compile(const std::string& format) {
    // Checked before compiling, so an overlong format never builds elements or reaches match.
    if (characters(format) > MAX_DATE_CHARACTERS) {
        throw Error("date format " + in_quotes(format) + " is longer than " +
                    std::to_string(MAX_DATE_CHARACTERS) + " characters");
    }
    Compiled out;
    compile_into(utf8_decode(format), format, out.elements);
    return out;
}

bool is_digit(char32_t c) {
    return c >= U'0' && c <= U'9';
}

// Value of `n` ASCII digits at `at`, or -1 when they are not all there.
int digits_at(std::u32string_view text, std::size_t at, std::size_t n) {
    // Bounds are checked before any digit is read. With n of 0 the value is 0.
    if (at + n > text.size())
        return -1;
    int value = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (!is_digit(text[at + i]))
            return -1;
        value = value * 10 + static_cast<int>(text[at + i] - U'0');
    }
    return value;
}

// word must already be lower case, because only the text is folded.
bool word_at(std::u32string_view text, std::size_t at, std::u32string_view word) {
    if (at + word.size() > text.size())
        return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (fold_case(text[at + i]) != word[i])
            return false;
    }
    return true;
}

// A number of one or two digits between low and high: two digits first, then one, then (when
// `blank` allows) a blank and one digit.
void one_or_two(std::u32string_view text, std::size_t at, int low, int high, bool blank,
                std::vector<std::size_t>& out) {
    // Two digits come first, so "12" reads as 12 rather than 1 followed by "2". The one-digit
    // length stays as a fallback in case the rest of the format needs it.
    int two = digits_at(text, at, 2);
    if (two >= low && two <= high)
        out.push_back(2);
    int one = digits_at(text, at, 1);
    if (one >= low && one <= high)
        out.push_back(1);
    // Used only by the day, %k and %l, where " 5" is read as a two-character 5. This and the
    // two-digit case never both apply, because the first character cannot be both a digit and a
    // blank.
    if (blank && at < text.size() && text[at] == U' ') {
        int after = digits_at(text, at + 1, 1);
        if (after >= low && after <= high)
            out.push_back(2);
    }
}

// Every word of the list that matches pushes its length, in list order.
void words(std::u32string_view text, std::size_t at, const auto& list,
           std::vector<std::size_t>& out) {
    for (std::u32string_view word : list) {
        if (word_at(text, at, word))
            out.push_back(word.size());
    }
}

// The lengths (in characters) that the field can take at `at`, most preferred first.
void field_lengths(Field field, std::u32string_view text, std::size_t at,
                   std::vector<std::size_t>& out) {
    switch (field) {
        case Field::year4:
        case Field::iso_year4:
            // %Y and %G take exactly four digits, so a year below 1000 must be written with
            // leading zeros.
            if (digits_at(text, at, 4) >= 0)
                out.push_back(4);
            return;
        case Field::year2:
        case Field::iso_year2:
        case Field::century:
            if (digits_at(text, at, 2) >= 0)
                out.push_back(2);
            return;
        case Field::month:
            return one_or_two(text, at, 1, 12, false, out);
        case Field::month_abbr:
            return words(text, at, MONTH_ABBR, out);
        case Field::month_full:
            return words(text, at, MONTH_FULL, out);
        case Field::day:
            return one_or_two(text, at, 1, 31, true, out);
        case Field::yday: {
            // Three digits come first, then two or one digit up to 99. Whether the number fits the
            // year is checked later, in day_in_year.
            int three = digits_at(text, at, 3);
            if (three >= 1 && three <= 366)
                out.push_back(3);
            return one_or_two(text, at, 1, 99, false, out);
        }
        case Field::week_sunday:
        case Field::week_monday:
            return one_or_two(text, at, 0, 53, false, out);
        case Field::week_iso:
            return one_or_two(text, at, 1, 53, false, out);
        case Field::weekday_abbr:
            return words(text, at, DAY_ABBR, out);
        case Field::weekday_full:
            return words(text, at, DAY_FULL, out);
        case Field::weekday_sun0: {
            int d = digits_at(text, at, 1);
            if (d >= 0 && d <= 6)
                out.push_back(1);
            return;
        }
        case Field::weekday_mon1: {
            int d = digits_at(text, at, 1);
            if (d >= 1 && d <= 7)
                out.push_back(1);
            return;
        }
        case Field::hour24:
            return one_or_two(text, at, 0, 23, false, out);
        case Field::hour24_blank:
            return one_or_two(text, at, 0, 23, true, out);
        case Field::hour12:
            return one_or_two(text, at, 1, 12, false, out);
        case Field::hour12_blank:
            return one_or_two(text, at, 1, 12, true, out);
        case Field::minute:
            return one_or_two(text, at, 0, 59, false, out);
        case Field::second:
            // Accepts 60 and 61 so the text still matches; read_date then rejects them with its
            // own message.
            return one_or_two(text, at, 0, 61, false, out);
        case Field::fraction:
            // Offers the longest first, six digits down to one. A shorter run of digits fails
            // digits_at for every longer n.
            for (std::size_t n = 6; n >= 1; --n) {
                if (digits_at(text, at, n) >= 0)
                    out.push_back(n);
            }
            return;
        case Field::am_pm:
            return words(text, at, std::array<std::u32string_view, 2>{U"am", U"pm"}, out);
        case Field::zone_name:
            words(text, at, std::array<std::u32string_view, 3>{U"utc", U"gmt", U"z"}, out);
            // A zero length is always offered last, so %Z also matches when no zone name is
            // present.
            out.push_back(0);
            return;
        case Field::zone_offset:
            // Offers "+05:30" as 6 characters and "+0530" as 5. When the fourth character is ':',
            // the 5-character check fails on it.
            if (at < text.size() && (text[at] == U'+' || text[at] == U'-') &&
                digits_at(text, at + 1, 2) >= 0) {
                if (at + 3 < text.size() && text[at + 3] == U':' && digits_at(text, at + 4, 2) >= 0)
                    out.push_back(6);
                if (digits_at(text, at + 3, 2) >= 0)
                    out.push_back(5);
            }
            // A bare Z, in either case, is one character.
            if (at < text.size() && fold_case(text[at]) == U'z')
                out.push_back(1);
            return;
    }
}

void lengths_at(const Element& e, std::u32string_view text, std::size_t at,
                std::vector<std::size_t>& out) {
    // Starts empty, so an element that cannot match at `at` leaves no lengths and its frame fails
    // at once.
    out.clear();
    switch (e.kind) {
        case Kind::literal:
            if (at < text.size() && fold_case(text[at]) == e.c)
                out.push_back(1);
            return;
        case Kind::space: {
            // Offers lengths from the whole white-space run down to 1 character.
            std::size_t run = 0;
            while (at + run < text.size() && is_space(text[at + run]))
                ++run;
            for (std::size_t n = run; n >= 1; --n)
                out.push_back(n);
            return;
        }
        case Kind::field:
            field_lengths(e.field, text, at, out);
            return;
    }
}

// The length each element took in the preferred match of the whole text, or nothing.
std::optional<std::vector<std::size_t>> match(const std::vector<Element>& elements,
                                              std::u32string_view text, std::uint64_t* states) {
    // One frame per element being matched. Its depth in the stack is the element's index, at is
    // where the element starts in the text, lengths are its options, and next points to the first
    // option not yet tried.
    struct Frame {
        std::size_t at;
        std::vector<std::size_t> lengths;
        std::size_t next = 0;
    };
    std::vector<Frame> stack;
    // One bit per (element, position), including one past the last of each. A bit is set once the
    // rest of the format has failed from that state. key lays the bits out row by row.
    std::vector<bool> failed((elements.size() + 1) * (text.size() + 1));
    auto key = [&](std::size_t element, std::size_t at) {
        return element * (text.size() + 1) + at;
    };
    // Counts each visit in *states when states is given. The frame at depth elements.size() gets
    // no lengths; it only checks that the whole text has been used.
    auto push = [&](std::size_t at) {
        if (states)
            ++*states;
        Frame frame{at, {}};
        if (stack.size() < elements.size())
            lengths_at(elements[stack.size()], text, at, frame.lengths);
        stack.push_back(std::move(frame));
    };
    push(0);
    while (!stack.empty()) {
        Frame& top = stack.back();
        std::size_t element = stack.size() - 1;
        // Past the last element. The match is complete if the whole text was used, and the length
        // each earlier frame chose is the one just before its next.
        if (element == elements.size()) {
            if (top.at == text.size()) {
                std::vector<std::size_t> taken;
                for (std::size_t i = 0; i + 1 < stack.size(); ++i)
                    taken.push_back(stack[i].lengths[stack[i].next - 1]);
                return taken;
            }
            // A terminal frame that stops short of the text's end returns to its parent, which
            // then tries its next length.
            stack.pop_back();
            continue;
        }
        bool advanced = false;
        while (top.next < top.lengths.size()) {
            std::size_t after = top.at + top.lengths[top.next++];
            // Skips any continuation already known to fail, so each non-terminal state is expanded
            // at most once.
            if (!failed[key(element + 1, after)]) {
                push(after);
                advanced = true;
                break;
            }
        }
        if (!advanced) {
            // Every option of this element failed from this position; the state is recorded so
            // that no other path tries it again.
            failed[key(element, top.at)] = true;
            stack.pop_back();
        }
    }
    return std::nullopt;
}

// Reads the digits of a matched value and ignores everything else, so " 5" gives 5 and a word
// gives 0.
int ascii_number(std::u32string_view text) {
    int value = 0;
    for (char32_t c : text) {
        if (is_digit(c))
            value = value * 10 + static_cast<int>(c - U'0');
    }
    return value;
}

// Returns the index of the first list word the value starts with, or 0 if none does. Values that
// reach here already matched a word of the same list in the matcher.
int index_in(std::u32string_view text, const auto& list) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (word_at(text, 0, list[i]))
            return static_cast<int>(i);
    }
    return 0;
}

// 69 to 99 give 1969 to 1999, and 0 to 68 give 2000 to 2068: 68 is 2068 and 69 is 1969.
int two_digit_year(int two) {
    return two >= 69 ? 1900 + two : 2000 + two;
}

long days_in_year(int year) {
    return std::chrono::year(year).is_leap() ? 366 : 365;
}

// The date `offset` days after 1 January of `year`, which must stay in that year.
Date day_in_year(int year, long offset, const char* what) {
    // offset counts from zero: 365 passes in a leap year and throws otherwise, with the error
    // naming `what`.
    if (offset < 0 || offset >= days_in_year(year)) {
        throw Error(std::string(what) + " is outside the year " + std::to_string(year));
    }
    return from_day_number(day_number(make_date(year, 1, 1)) + offset);
}

}  // namespace

Date read_date(const std::string& text, const std::string& format, std::uint64_t* states) {
    // Descriptions use one format for all their dates: keep the last compiled one.
    static std::string cached_format;
    static std::unique_ptr<Compiled> cached;
    // A cache with one entry, which a new format replaces. compile runs before either static
    // changes, so a format that fails to compile leaves the previous entry in place.
    if (!cached || cached_format != format) {
        auto fresh = std::make_unique<Compiled>(compile(format));
        cached = std::move(fresh);
        cached_format = format;
    }
    // The text is checked after the format is compiled, so a bad format is reported before a bad
    // text.
    if (characters(text) > MAX_DATE_CHARACTERS) {
        throw Error("date " + in_quotes(text) + " is longer than " +
                    std::to_string(MAX_DATE_CHARACTERS) + " characters");
    }
    std::u32string chars = utf8_decode(text);
    // taken holds one length per element, in element order; adding them up in turn walks the text.
    auto taken = match(cached->elements, chars, states);
    if (!taken) {
        throw Error("date " + in_quotes(text) + " does not match format " + in_quotes(format));
    }
    std::optional<int> year;
    std::optional<int> year2;
    std::optional<int> century;
    std::optional<int> iso_year;
    unsigned month = 1;
    bool month_given = false;
    unsigned day = 1;
    bool day_given = false;
    // 0 means no %j was read; the matcher never accepts 0 for that field.
    int yday = 0;
    std::optional<int> week_sunday;
    std::optional<int> week_monday;
    std::optional<int> week_iso;
    std::optional<int> weekday;  // Monday 0 ... Sunday 6
    std::size_t at = 0;
    // The slice for each element is found by adding its length to at, literals and spaces
    // included, so each field's value lines up with its element.
    for (std::size_t i = 0; i < taken->size(); ++i) {
        std::u32string_view value = std::u32string_view(chars).substr(at, (*taken)[i]);
        at += (*taken)[i];
        const Element& e = cached->elements[i];
        if (e.kind != Kind::field)
            continue;
        int number = ascii_number(value);
        switch (e.field) {
            case Field::year4:
                // A field repeated in the format overwrites the earlier value, so the last one
                // counts.
                year = number;
                break;
            case Field::year2:
                year2 = number;
                break;
            case Field::century:
                century = number;
                break;
            case Field::iso_year4:
                iso_year = number;
                break;
            case Field::iso_year2:
                // %g is widened to four digits at once. %y is kept as it is until the year is
                // worked out, because %C may combine with it.
                iso_year = two_digit_year(number);
                break;
            case Field::month:
                month = static_cast<unsigned>(number);
                month_given = true;
                break;
            case Field::month_abbr:
                month = static_cast<unsigned>(index_in(value, MONTH_ABBR) + 1);
                month_given = true;
                break;
            case Field::month_full:
                month = static_cast<unsigned>(index_in(value, MONTH_FULL) + 1);
                month_given = true;
                break;
            case Field::day:
                day = static_cast<unsigned>(number);
                day_given = true;
                break;
            case Field::yday:
                yday = number;
                break;
            case Field::week_sunday:
                week_sunday = number;
                break;
            case Field::week_monday:
                week_monday = number;
                break;
            case Field::week_iso:
                week_iso = number;
                break;
            case Field::weekday_abbr:
                weekday = index_in(value, DAY_ABBR);
                break;
            case Field::weekday_full:
                weekday = index_in(value, DAY_FULL);
                break;
            case Field::weekday_sun0:
                // %w counts from Sunday as 0, so Sunday gives (0 + 6) % 7 = 6 and Monday gives 0.
                // %u runs from Monday 1 to Sunday 7 and also becomes 0 to 6.
                weekday = (number + 6) % 7;
                break;
            case Field::weekday_mon1:
                weekday = number - 1;
                break;
            case Field::second:
                // Matching allowed 60 and 61; they are rejected here. This check is outside the
                // try below, so its message is not wrapped.
                if (number > 59) {
                    throw Error("date " + in_quotes(text) + ": second must be in 0..59");
                }
                break;
            default:
                break;  // time of day and zone: read and dropped
        }
    }
    // %Y wins; else a century with or without %y; else %y alone.
    int full_year = 1900;
    // With no year field the year is 1900. %C 20 with %y 24 gives 2024, %C alone gives 20 * 100 +
    // 0 = 2000, and %y alone goes through two_digit_year.
    if (year) {
        full_year = *year;
    } else if (century) {
        full_year = *century * 100 + year2.value_or(0);
    } else if (year2) {
        full_year = two_digit_year(*year2);
    }
    // Year 0 can come from %Y 0000, or from %C 00 without %y.
    if (full_year == 0) {
        throw Error("date " + in_quotes(text) + ": year 0 is out of range");
    }
    // Any error from building the date, including one from make_date, is rethrown with the date
    // text in front.
    try {
        // %j takes priority over every other date field; a month or day given with it is ignored.
        if (yday > 0) {
            return day_in_year(full_year, yday - 1, "day of year");
        }
        // A month or a day, even one alone, builds the date from month and day and ignores any
        // week or weekday field. A missing month or day defaults to 1.
        if (month_given || day_given) {
            return make_date(full_year, month, day);
        }
        if (week_iso) {
            // ISO weeks: week 1 holds 4 January; a week number alone means its Monday.
            int y = iso_year.value_or(full_year);
            // Example: 2020-01-04 is a Saturday (weekday 5), so week 1's Monday is 2019-12-30.
            // Week 2 with %u 3 (weekday 2) is then 2020-01-06 plus 2 days, which is 2020-01-08.
            Date jan4 = make_date(y, 1, 4);
            long monday1 = day_number(jan4) - weekday_monday0(jan4);
            Date d = add_days(from_day_number(monday1 + (*week_iso - 1) * 7L), weekday.value_or(0));
            // The ISO year of a day is the year of the Thursday of its week.
            Date thursday = from_day_number(day_number(d) - weekday_monday0(d) + 3);
            // A week number beyond the ISO year's last week, such as 53 in a year that has only
            // 52, puts its Thursday in the next year, so it is rejected here.
            if (static_cast<int>(thursday.year()) != y) {
                throw Error("week " + std::to_string(*week_iso) + " is outside the ISO year " +
                            std::to_string(y));
            }
            return d;
        }
        if (week_sunday || week_monday) {
            // Week 1 begins on the year's first Sunday (%U) or Monday (%W); the days before
            // it are week 0. A week number alone means the first day of that week in the year.
            bool sunday_first = week_sunday.has_value();
            // When both %U and %W are present, %U is used.
            int week = sunday_first ? *week_sunday : *week_monday;
            Date jan1 = make_date(full_year, 1, 1);
            int jan1_weekday = weekday_monday0(jan1);  // Monday 0
            int start_weekday = sunday_first ? 6 : 0;
            // The number of days from 1 January to the first week start. With 1 January a
            // Wednesday (2) and %U: (6 - 2 + 7) % 7 = 4, so week 1 starts on 5 January.
            long first_start = (start_weekday - jan1_weekday + 7) % 7;
            if (!weekday) {
                long offset = first_start + (week - 1) * 7L;
                // Week 0 on its own gives a negative offset, which is clamped to 1 January: 4 - 7
                // = -3 becomes 0.
                return day_in_year(full_year, std::max(0L, offset), "week");
            }
            // The number of days from the week's start to the weekday. For Thursday (3) under %U
            // it is (3 - 6 + 7) % 7 = 4. So when 1 January is a Wednesday, Thursday of week 0 has
            // offset 4 - 7 + 4 = 1, which is 2 January.
            long into_week = (*weekday - start_weekday + 7) % 7;
            return day_in_year(full_year, first_start + (week - 1) * 7L + into_week, "day of week");
        }
        // With no date field at all, the result is 1 January of the year worked out above.
        return make_date(full_year, month, day);
    } catch (const Error& e) {
        throw Error("date " + in_quotes(text) + " is not a valid date: " + e.what());
    }
}

}  // namespace quorvane::support
