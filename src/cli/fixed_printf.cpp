#include "cli/fixed_printf.hpp"

#include <charconv>
#include <cmath>

namespace quorvane::cli {

std::optional<std::size_t> fixed_text(char* out, double value, int precision) {
    if (!std::isfinite(value) || precision < 0 || precision > MAX_FIXED_PRECISION)
        return std::nullopt;
    // to_chars with a precision rounds the exact binary value correctly, as glibc does.
    auto [end, error] =
        std::to_chars(out, out + FIXED_TEXT_CAPACITY, value, std::chars_format::fixed, precision);
    if (error != std::errc())
        return std::nullopt;
    return static_cast<std::size_t>(end - out);
}

}  // namespace quorvane::cli
