// printf's "%.Nf" for doubles, without printf.
#pragma once

#include <cstddef>
#include <optional>

namespace quorvane::cli {

// Longest text fixed_text writes: the digits of the largest double, a sign, a point and
// MAX_FIXED_PRECISION decimals.
inline constexpr int MAX_FIXED_PRECISION = 60;
inline constexpr std::size_t FIXED_TEXT_CAPACITY = 400;

// What snprintf(out, ..., "%.*f", precision, value) writes in the C locale, without the
// terminating zero: its length, or nothing for values that are not finite and precisions
// outside 0..MAX_FIXED_PRECISION (which are left to printf). `out` holds FIXED_TEXT_CAPACITY
// characters.
std::optional<std::size_t> fixed_text(char* out, double value, int precision);

}  // namespace quorvane::cli
