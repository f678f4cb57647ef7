#include "support/unicode.hpp"

#include <unicode/ucasemap.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace quorvane::support {

Utf8Char utf8_char_at(std::string_view text, std::size_t at) {
    const auto* s = reinterpret_cast<const uint8_t*>(text.data() + at);
    // No code point is longer than four bytes, so a window keeps the offsets in int32_t.
    auto length = static_cast<int32_t>(std::min<std::size_t>(text.size() - at, 4));
    int32_t i = 0;
    UChar32 c;
    U8_NEXT(s, i, length, c);
    return {c < 0 ? U'\uFFFD' : static_cast<char32_t>(c), static_cast<std::size_t>(i)};
}

std::u32string utf8_decode(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        Utf8Char c = utf8_char_at(text, i);
        out.push_back(c.cp);
        i += c.length;
    }
    return out;
}

namespace {

// ASCII is answered here, the rest by ICU: the command loads ICU on first use (see
// cli/lazy_libraries.cpp), and a plan in ASCII then never loads it. A test holds every answer
// for ASCII equal to ICU's.
constexpr bool is_ascii(char32_t c) {
    return c < 0x80;
}

constexpr bool is_ascii_letter(char32_t c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

constexpr char upper_ascii_char(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

constexpr char lower_ascii_char(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

std::string ascii_lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = lower_ascii_char(c);
    return out;
}

std::string utf8_encode(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text) {
        uint8_t buf[4];
        int32_t n = 0;
        UBool error = false;
        U8_APPEND(buf, n, 4, static_cast<UChar32>(c), error);
        if (error) {
            out += "\xEF\xBF\xBD";
        } else {
            out.append(reinterpret_cast<const char*>(buf), static_cast<std::size_t>(n));
        }
    }
    return out;
}

bool is_zero_width_mark(char32_t c) {
    // No ASCII character is a mark or a format character.
    if (is_ascii(c))
        return false;
    int category = u_charType(static_cast<UChar32>(c));
    return category == U_NON_SPACING_MARK || category == U_ENCLOSING_MARK ||
           category == U_FORMAT_CHAR;
}

bool is_space(char32_t c) {
    // Tab to carriage return, the four information separators, and the space.
    if (is_ascii(c))
        return (c >= 0x09 && c <= 0x0D) || (c >= 0x1C && c <= 0x20);
    return u_isspace(static_cast<UChar32>(c)) != 0;
}

int digit_value(char32_t c) {
    if (is_ascii(c))
        return c >= '0' && c <= '9' ? static_cast<int>(c - '0') : -1;
    auto cp = static_cast<UChar32>(c);
    if (u_charType(cp) != U_DECIMAL_DIGIT_NUMBER)
        return -1;
    return u_charDigitValue(cp);
}

char32_t fold_case(char32_t c) {
    if (is_ascii(c))
        return static_cast<unsigned char>(lower_ascii_char(static_cast<char>(c)));
    return static_cast<char32_t>(u_foldCase(static_cast<UChar32>(c), U_FOLD_CASE_DEFAULT));
}

std::string strip(std::string_view text) {
    std::u32string cps = utf8_decode(text);
    std::size_t first = 0;
    std::size_t last = cps.size();
    while (first < last && is_space(cps[first]))
        ++first;
    while (last > first && is_space(cps[last - 1]))
        --last;
    return utf8_encode(std::u32string_view(cps).substr(first, last - first));
}

namespace {

// Full case mapping of a UTF-8 text in the root locale by `convert` (ucasemap_utf8ToLower
// or ucasemap_utf8ToUpper).
template <class Convert>
std::string map_case(std::string_view text, Convert convert) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UCaseMap, decltype(&ucasemap_close)> map(ucasemap_open("", 0, &status),
                                                             &ucasemap_close);
    std::string out(text.size() + 16, '\0');
    for (int attempt = 0; attempt < 2; ++attempt) {
        status = U_ZERO_ERROR;
        int32_t n = convert(map.get(), out.data(), static_cast<int32_t>(out.size()), text.data(),
                            static_cast<int32_t>(text.size()), &status);
        if (status == U_BUFFER_OVERFLOW_ERROR) {
            out.assign(static_cast<std::size_t>(n), '\0');
            continue;
        }
        out.resize(U_SUCCESS(status) ? static_cast<std::size_t>(n) : 0);
        break;
    }
    return out;
}

}  // namespace

std::string to_lower(std::string_view text) {
    if (std::all_of(text.begin(), text.end(),
                    [](char c) { return is_ascii(static_cast<unsigned char>(c)); }))
        return ascii_lower(text);
    return map_case(text, ucasemap_utf8ToLower);
}

std::string title_case(std::string_view text) {
    // Letters of every script (general category L) mark the words: a letter after anything
    // but a letter goes to upper case, a letter after a letter to lower case. Uncased letters
    // (CJK, Arabic...) count as letters too; every other character stays as it is.
    std::string out;
    bool previous_letter = false;
    for (char32_t c : utf8_decode(text)) {
        if (is_ascii(c)) {
            bool letter = is_ascii_letter(c);
            auto ch = static_cast<char>(c);
            out += !letter ? ch : previous_letter ? lower_ascii_char(ch) : upper_ascii_char(ch);
            previous_letter = letter;
            continue;
        }
        bool letter = u_isalpha(static_cast<UChar32>(c)) != 0;
        std::string piece = utf8_encode(std::u32string(1, c));
        if (letter) {
            out += previous_letter ? map_case(piece, ucasemap_utf8ToLower)
                                   : map_case(piece, ucasemap_utf8ToUpper);
        } else {
            out += piece;
        }
        previous_letter = letter;
    }
    return out;
}

}  // namespace quorvane::support
