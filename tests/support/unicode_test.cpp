#include "support/unicode.hpp"

#include <gtest/gtest.h>
#include <unicode/ucasemap.h>
#include <unicode/uchar.h>

#include <memory>
#include <string>

namespace {

using namespace quorvane::support;

std::string icu_case(std::string_view text, bool upper) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UCaseMap, decltype(&ucasemap_close)> map(ucasemap_open("", 0, &status),
                                                             &ucasemap_close);
    std::string out(text.size() * 3 + 16, '\0');
    auto convert = upper ? ucasemap_utf8ToUpper : ucasemap_utf8ToLower;
    int32_t n = convert(map.get(), out.data(), static_cast<int32_t>(out.size()), text.data(),
                        static_cast<int32_t>(text.size()), &status);
    EXPECT_TRUE(U_SUCCESS(status));
    out.resize(static_cast<std::size_t>(n));
    return out;
}

// ASCII is answered without ICU, so that a plan in ASCII never loads it: every answer for an
// ASCII character must be ICU's.
TEST(Unicode, AsciiAnswersAreIcus) {
    for (char32_t c = 0; c < 0x80; ++c) {
        auto cp = static_cast<UChar32>(c);
        int category = u_charType(cp);
        EXPECT_EQ(is_space(c), u_isspace(cp) != 0) << int(c);
        EXPECT_EQ(is_zero_width_mark(c), category == U_NON_SPACING_MARK ||
                                             category == U_ENCLOSING_MARK ||
                                             category == U_FORMAT_CHAR)
            << int(c);
        EXPECT_EQ(digit_value(c), category == U_DECIMAL_DIGIT_NUMBER ? u_charDigitValue(cp) : -1)
            << int(c);
        EXPECT_EQ(fold_case(c), static_cast<char32_t>(u_foldCase(cp, U_FOLD_CASE_DEFAULT)))
            << int(c);
    }
    // Every ASCII character after every other one: lower case as ICU has it, and title case
    // as ICU's letters and case mapping make it.
    std::string pairs;
    for (int a = 1; a < 0x80; ++a) {
        for (int b = 1; b < 0x80; ++b) {
            pairs += static_cast<char>(a);
            pairs += static_cast<char>(b);
        }
    }
    EXPECT_EQ(to_lower(pairs), icu_case(pairs, false));
    std::string titled;
    bool previous_letter = false;
    for (char c : pairs) {
        bool letter = u_isalpha(static_cast<UChar32>(c)) != 0;
        titled += letter ? icu_case(std::string(1, c), !previous_letter) : std::string(1, c);
        previous_letter = letter;
    }
    EXPECT_EQ(title_case(pairs), titled);
}

// Text beyond ASCII still goes to ICU, also next to ASCII.
TEST(Unicode, TextBeyondAscii) {
    EXPECT_EQ(to_lower("ÉTÉ ABC İ"), "été abc i\xCC\x87");
    EXPECT_EQ(title_case("élan VITAL été_ab 3d ǆemal"), "Élan Vital Été_Ab 3D Ǆemal");
    EXPECT_EQ(strip("\u00A0\u2003 x y\u3000\t"), "x y");
    EXPECT_EQ(digit_value(U'\u0663'), 3);
    EXPECT_EQ(fold_case(U'\u00C9'), U'\u00E9');
    EXPECT_TRUE(is_zero_width_mark(U'\u0301'));
    EXPECT_TRUE(is_zero_width_mark(U'\u200D'));
    EXPECT_FALSE(is_space(U'\u200B'));
}

}  // namespace
