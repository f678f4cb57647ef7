#include "support/unicode.hpp"

#include <unicode/ucasemap.h>
#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utf8.h>

#include <memory>
#include <vector>

namespace quorvane::support {

std::u32string utf8_decode(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    const auto* s = reinterpret_cast<const uint8_t*>(text.data());
    int32_t length = static_cast<int32_t>(text.size());
    int32_t i = 0;
    while (i < length) {
        UChar32 c;
        U8_NEXT(s, i, length, c);
        out.push_back(c < 0 ? U'\uFFFD' : static_cast<char32_t>(c));
    }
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

bool is_space(char32_t c) {
    return u_isspace(static_cast<UChar32>(c)) != 0;
}

int digit_value(char32_t c) {
    auto cp = static_cast<UChar32>(c);
    if (u_charType(cp) != U_DECIMAL_DIGIT_NUMBER)
        return -1;
    return u_charDigitValue(cp);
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

std::string to_lower(std::string_view text) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UCaseMap, decltype(&ucasemap_close)> map(ucasemap_open("", 0, &status),
                                                             &ucasemap_close);
    std::string out(text.size() + 16, '\0');
    for (int attempt = 0; attempt < 2; ++attempt) {
        status = U_ZERO_ERROR;
        int32_t n = ucasemap_utf8ToLower(map.get(), out.data(), static_cast<int32_t>(out.size()),
                                         text.data(), static_cast<int32_t>(text.size()), &status);
        if (status == U_BUFFER_OVERFLOW_ERROR) {
            out.assign(static_cast<std::size_t>(n), '\0');
            continue;
        }
        out.resize(U_SUCCESS(status) ? static_cast<std::size_t>(n) : 0);
        break;
    }
    return out;
}

namespace {

std::string title_of_char(char32_t c) {
    UChar src[2];
    int32_t src_len = 0;
    U16_APPEND_UNSAFE(src, src_len, static_cast<UChar32>(c));
    UChar dest[16];
    UErrorCode status = U_ZERO_ERROR;
    int32_t n = u_strToTitle(dest, 16, src, src_len, nullptr, "", &status);
    if (U_FAILURE(status))
        return utf8_encode(std::u32string(1, c));
    std::u32string out;
    for (int32_t i = 0; i < n;) {
        UChar32 cp;
        U16_NEXT(dest, i, n, cp);
        out.push_back(static_cast<char32_t>(cp));
    }
    return utf8_encode(out);
}

}  // namespace

std::string title_case(std::string_view text) {
    // A word starts at every cased letter that follows an uncased character; its first
    // letter goes to title case and the following cased letters to lower case.
    std::u32string cps = utf8_decode(text);
    std::string out;
    bool previous_cased = false;
    for (char32_t c : cps) {
        bool cased = u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_CASED) != 0;
        std::string piece = utf8_encode(std::u32string(1, c));
        if (cased) {
            out += previous_cased ? to_lower(piece) : title_of_char(c);
        } else {
            out += piece;
        }
        previous_cased = cased;
    }
    return out;
}

}  // namespace quorvane::support
