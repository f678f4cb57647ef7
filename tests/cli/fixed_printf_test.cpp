// printf's fixed notation without printf: the same text as glibc for every finite double and
// precision, ties and the numbers Cairo writes included.
#include "cli/fixed_printf.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace quorvane::cli {
namespace {

// Reference text from the C library; the extra byte holds the null snprintf always adds, and n is
// the length it reports without that null.
std::string by_printf(double value, int precision) {
    std::vector<char> buffer(FIXED_TEXT_CAPACITY + 1);
    int n = std::snprintf(buffer.data(), buffer.size(), "%.*f", precision, value);
    return std::string(buffer.data(), static_cast<std::size_t>(n));
}

// An empty result from fixed_text means it declines the value; the marker string turns that into a
// visible mismatch instead of an empty string.
std::string ours(double value, int precision) {
    char buffer[FIXED_TEXT_CAPACITY];
    auto length = fixed_text(buffer, value, precision);
    return length ? std::string(buffer, *length) : "(left to printf)";
}

TEST(FixedText, WritesWhatPrintfWrites) {
    const double max = std::numeric_limits<double>::max();
    const double tiny = std::numeric_limits<double>::denorm_min();
    // Exact binary ties check round-half-even as printf does it: at precision 0, 0.5 gives 0, 1.5
    // gives 2 and 2.5 gives 2, and 0.125 to 2 places gives 0.12; max and denorm_min give the
    // longest integer part and the deepest fraction.
    const std::vector<double> values = {
        0.0,  -0.0,   0.5,     1.5,       2.5,   -2.5,   0.125,         0.375, 1e-7,
        0.1,  0.09,   123.456, 1e15,      1e22,  max,    -max,          tiny,  -tiny,
        72.0, 1e-300, 0.015,   1.0000005, 841.5, 0.0625, 999999.9999995};
    for (double value : values) {
        for (int precision : {0, 1, 2, 3, 6, 18, 24, MAX_FIXED_PRECISION})
            EXPECT_EQ(ours(value, precision), by_printf(value, precision))
                << value << " to " << precision;
    }
}

TEST(FixedText, AgreesOnRandomDoubles) {
    // A fixed seed makes any failure repeat on the next run.
    std::mt19937_64 random(1217);
    // Every bit pattern of finite doubles, and coordinates of a page in points.
    std::uniform_real_distribution<double> page(-20000.0, 20000.0);
    std::uniform_int_distribution<int> precision(0, 24);
    for (int i = 0; i < 50000; ++i) {
        // Raw 64-bit patterns reach every exponent; infinities and NaNs are skipped because
        // fixed_text leaves them to printf.
        double value = std::bit_cast<double>(random());
        if (!std::isfinite(value))
            continue;
        int p = precision(random);
        // ASSERT stops at the first mismatch instead of reporting thousands of them.
        ASSERT_EQ(ours(value, p), by_printf(value, p)) << std::hexfloat << value << " to " << p;
    }
    for (int i = 0; i < 200000; ++i) {
        // Dividing by 2 to the power of i mod 20 spreads the page coordinates over smaller
        // magnitudes, down to about 0.02.
        double value = page(random) / (1 << (i % 20));
        ASSERT_EQ(ours(value, 6), by_printf(value, 6)) << std::hexfloat << value;
        ASSERT_EQ(ours(value, 18), by_printf(value, 18)) << std::hexfloat << value;
    }
    // Exact ties at the last place: k/2^n to n - 1 decimals.
    for (int n = 1; n < 12; ++n) {
        for (int k = 1; k < 200; k += 2) {
            // With k odd, k/2^n has exactly n decimals and the last is 5, so rounding to n - 1
            // decimals is an exact tie: n = 3 and k = 1 give 0.125, which printf writes as 0.12.
            double value = std::ldexp(k, -n);
            ASSERT_EQ(ours(value, n - 1), by_printf(value, n - 1)) << value;
        }
    }
}

TEST(FixedText, LeavesTheRestToPrintf) {
    char buffer[FIXED_TEXT_CAPACITY];
    // Infinity, NaN, a negative precision and a precision above MAX_FIXED_PRECISION each make
    // fixed_text return an empty result.
    EXPECT_FALSE(fixed_text(buffer, std::numeric_limits<double>::infinity(), 6));
    EXPECT_FALSE(fixed_text(buffer, std::nan(""), 6));
    EXPECT_FALSE(fixed_text(buffer, 1.0, -1));
    EXPECT_FALSE(fixed_text(buffer, 1.0, MAX_FIXED_PRECISION + 1));
}

}  // namespace
}  // namespace quorvane::cli
