// Cairo writes every number of a PDF or SVG file with snprintf: "%f", or "%.18f" and then
// "%.*f" for values below 0.1. glibc converts a double to 18 decimals exactly, with big-number
// arithmetic: in a 1000-task SVG chart (callgrind) those calls took 343 of 891 million
// instructions, some 2 800 a number. The command answers these three formats itself through
// std::to_chars, which gives the same digits in about 600 instructions (the chart: 661
// million in all); every other format, and every value that is not finite, goes to glibc.
// The definition in the executable is the one that the dynamic linker binds Cairo's calls to.
//
// No stdio header here: its declarations of these functions would clash with ours.
#include <clocale>
#include <cstdarg>
#include <cstddef>
#include <cstring>

#include "cli/fixed_printf.hpp"

extern "C" {
int __vsnprintf_chk(char* s, std::size_t maxlen, int flag, std::size_t slen, const char* format,
                    va_list ap) noexcept;
int __snprintf_chk(char* s, std::size_t maxlen, int flag, std::size_t slen, const char* format,
                   ...) noexcept;
}

namespace {

// True for a fixed format with a double argument, with its precision (-1: read from the
// arguments). Only while numbers are written with a point, as in the C locale.
bool fixed_format(const char* format, int& precision) {
    if (std::strcmp(format, "%f") == 0)
        precision = 6;
    else if (std::strcmp(format, "%.18f") == 0)
        precision = 18;
    else if (std::strcmp(format, "%.*f") == 0)
        precision = -1;
    else
        return false;
    return std::strcmp(std::localeconv()->decimal_point, ".") == 0;
}

}  // namespace

int __snprintf_chk(char* s, std::size_t maxlen, int flag, std::size_t slen, const char* format,
                   ...) noexcept {
    va_list ap;
    va_start(ap, format);
    int precision = 0;
    if (slen >= maxlen && fixed_format(format, precision)) {
        va_list copy;
        va_copy(copy, ap);
        if (precision < 0)
            precision = va_arg(copy, int);
        double value = va_arg(copy, double);
        va_end(copy);
        char text[quorvane::cli::FIXED_TEXT_CAPACITY];
        if (auto length = quorvane::cli::fixed_text(text, value, precision)) {
            va_end(ap);
            if (maxlen > 0) {
                std::size_t kept = *length < maxlen ? *length : maxlen - 1;
                std::memcpy(s, text, kept);
                s[kept] = '\0';
            }
            return static_cast<int>(*length);
        }
    }
    int result = __vsnprintf_chk(s, maxlen, flag, slen, format, ap);
    va_end(ap);
    return result;
}
