// Reading dates: the whole strftime set that dates can use, week numbers, and texts whose
// fields could be split in very many ways.
#include <gtest/gtest.h>

#include <string>

#include "quorvane/error.hpp"
#include "support/calendar.hpp"
#include "support/date_reader.hpp"

namespace quorvane::support {
namespace {

Date ymd(int y, unsigned m, unsigned d) {
    return Date{std::chrono::year(y), std::chrono::month(m), std::chrono::day(d)};
}

TEST(DateReaderSet, ReadsTheRestOfTheDirectives) {
    struct Case {
        const char* text;
        const char* format;
        Date expected;
    };
    const Case cases[] = {
        // the C locale's composite forms
        {"Tue Mar  5 13:45:00 2024", "%c", ymd(2024, 3, 5)},
        {"tue mar 5 13:45:00 2024", "%c", ymd(2024, 3, 5)},
        {"TUE MAR 5 13:45:00 2024", "%c", ymd(2024, 3, 5)},
        // literals match without regard to case, in ASCII and beyond
        {"5 e 3 2024", "%d E %m %Y", ymd(2024, 3, 5)},
        {"5 é 3 2024", "%d É %m %Y", ymd(2024, 3, 5)},
        {"03/05/24", "%x", ymd(2024, 3, 5)},
        {"03/05/24 13:45:07", "%x %X", ymd(2024, 3, 5)},
        {"03/05/99", "%D", ymd(1999, 3, 5)},
        {"2024-03-05", "%F", ymd(2024, 3, 5)},
        {"2024-03-05 01:02:03 PM", "%F %r", ymd(2024, 3, 5)},
        {"2024-03-05T13:45", "%FT%R", ymd(2024, 3, 5)},
        {"2024-03-05T13:45:59", "%FT%T", ymd(2024, 3, 5)},
        // day with a leading blank, month name by %h, hours with blanks
        {" 5 Mar 2024", "%e %h %Y", ymd(2024, 3, 5)},
        {"15 Mar 2024", "%e %h %Y", ymd(2024, 3, 15)},
        {"2024-03-05  7h", "%F %kh", ymd(2024, 3, 5)},
        {"2024-03-05  7h", "%F %lh", ymd(2024, 3, 5)},
        // %n and %t are white space
        {"2024\t03\n05", "%Y%t%m%n%d", ymd(2024, 3, 5)},
        // century, alone and with %y
        {"20 24-03-05", "%C %y-%m-%d", ymd(2024, 3, 5)},
        {"19", "%C", ymd(1900, 1, 1)},
        {"21", "%C", ymd(2100, 1, 1)},
        // week numbers with a weekday: 2024 begins on a Monday, 2023 on a Sunday
        {"2024 00 1", "%Y %U %w", ymd(2024, 1, 1)},    // week 0 of a Sunday-first count
        {"2024 01 0", "%Y %U %w", ymd(2024, 1, 7)},    // its first Sunday
        {"2024 01 Mon", "%Y %W %a", ymd(2024, 1, 1)},  // the first Monday starts week 1
        {"2024 10 Friday", "%Y %W %A", ymd(2024, 3, 8)},
        {"2023 00 Sun", "%Y %W %a", ymd(2023, 1, 1)},
        {"2023 01 Sun", "%Y %U %a", ymd(2023, 1, 1)},
        {"2024 52 7", "%Y %W %u", ymd(2024, 12, 29)},
        // a week number without a weekday: the first day of that week within the year
        {"2024 10", "%Y %W", ymd(2024, 3, 4)},
        {"2023 00", "%Y %W", ymd(2023, 1, 1)},
        {"2024 00", "%Y %U", ymd(2024, 1, 1)},
        // ISO weeks: week 1 holds 4 January
        {"2024-W01-1", "%G-W%V-%u", ymd(2024, 1, 1)},
        {"2020-W53-7", "%G-W%V-%u", ymd(2021, 1, 3)},
        {"2021-W01-1", "%G-W%V-%u", ymd(2021, 1, 4)},
        {"2015 W53 Thu", "%G W%V %a", ymd(2015, 12, 31)},
        {"2026-W01", "%G-W%V", ymd(2025, 12, 29)},
        {"24-W10-3", "%g-W%V-%u", ymd(2024, 3, 6)},
        // the ends of the calendar
        {"0001-W01-1", "%G-W%V-%u", ymd(1, 1, 1)},
        {"Fri Dec 31 23:59:59 9999", "%c", ymd(9999, 12, 31)},
    };
    for (const auto& c : cases) {
        try {
            EXPECT_EQ(read_date(c.text, c.format), c.expected) << c.text << " / " << c.format;
        } catch (const Error& e) {
            ADD_FAILURE() << c.text << " / " << c.format << ": " << e.what();
        }
    }
}

TEST(DateReaderSet, RejectsWeeksOutsideTheirYear) {
    struct Case {
        const char* text;
        const char* format;
        const char* message;
    };
    const Case cases[] = {
        {"2024-W53-1", "%G-W%V-%u",
         "date '2024-W53-1' is not a valid date: week 53 is outside the ISO year 2024"},
        {"2023 00 Mon", "%Y %W %a",
         "date '2023 00 Mon' is not a valid date: day of week is outside the year 2023"},
        {"2024 53 Sun", "%Y %W %a",
         "date '2024 53 Sun' is not a valid date: day of week is outside the year 2024"},
        {"2024 54", "%Y %W", "date '2024 54' does not match format '%Y %W'"},
        {"Tue Mar 5 13:45:00", "%c", "date 'Tue Mar 5 13:45:00' does not match format '%c'"},
    };
    for (const auto& c : cases) {
        try {
            Date d = read_date(c.text, c.format);
            ADD_FAILURE() << c.text << " read as " << iso_date(d);
        } catch (const Error& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

// Fields of one or two digits next to each other can be split in exponentially many ways; a
// reader that backtracks over them either takes seconds or gives up and calls a match a
// mismatch. Each of these must read, or fail, at once.
TEST(DateReaderSet, ManyAdjacentFieldsReadWithoutBlowUp) {
    std::string format29;
    for (int i = 0; i < 29; ++i)
        format29 += "%d";
    // 29 days written with one digit each: only one split fits the 29 digits.
    EXPECT_EQ(read_date(std::string(29, '1'), format29), ymd(1900, 1, 1));
    // 28 fields against 200 texts that cannot match: each fails by search, not by a limit.
    std::string format28;
    for (int i = 0; i < 28; ++i)
        format28 += "%d";
    for (int i = 0; i < 200; ++i) {
        std::string text(57, static_cast<char>('1' + i % 9));
        EXPECT_THROW(read_date(text, format28), Error);
    }
    // A long white-space run between many fields.
    std::string spaced = "2024" + std::string(190, ' ') + "03 05";
    EXPECT_EQ(read_date(spaced, "%Y %m %d"), ymd(2024, 3, 5));
}

// The search keeps one bit per (element, position) and tries each at most once: a format
// and a text at the limits cost at most their product, and past the limits nothing is tried.
TEST(DateReaderSet, FormatsAndTextsAreBoundedBeforeMatching) {
    std::string zones;
    for (int i = 0; i < 100; ++i)
        zones += "%Z";  // each matches nothing, "UTC", "GMT" or "Z"
    std::string utc;
    for (int i = 0; i < 50; ++i)
        utc += "utc";
    std::string near_miss = utc + std::string(49, 'z') + "!";  // 200 characters
    std::uint64_t states = 0;
    EXPECT_THROW(read_date(near_miss, zones, &states), Error);
    EXPECT_GT(states, 200u);
    EXPECT_LE(states, 101u * 201u);

    struct Case {
        std::string text;
        std::string format;
        std::string message;
    };
    std::string accents;
    for (int i = 0; i < 198; ++i)
        accents += "\u00e9";
    const std::vector<Case> cases = {
        {"2024", zones + "%Y",
         "date format '" + zones.substr(0, 200) + "\u2026' is longer than 200 characters"},
        {std::string(201, 'z'), "%Z",
         "date '" + std::string(200, 'z') + "\u2026' is longer than 200 characters"},
        // Characters, not bytes: 198 two-byte letters and %Y are within the limit.
        {"2024", accents + "%Y", "date '2024' does not match format '" + accents + "%Y'"},
    };
    for (const Case& c : cases) {
        states = 0;
        try {
            read_date(c.text, c.format, &states);
            ADD_FAILURE() << c.message;
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

TEST(DateReaderSet, AHugeFormatFailsWithAShortMessage) {
    std::string format(200000, 'x');
    format += "%Q";
    try {
        read_date("2024", format);
        FAIL();
    } catch (const Error& e) {
        std::string message = e.what();
        EXPECT_LT(message.size(), 300u);
        EXPECT_EQ(message.rfind("date format 'xxx", 0), 0u) << message;
    }
    std::string long_format(200000, '-');
    try {
        read_date("2024", long_format + "%Y");
        FAIL();
    } catch (const Error& e) {
        EXPECT_LT(std::string(e.what()).size(), 300u);
    }
}

}  // namespace
}  // namespace quorvane::support
