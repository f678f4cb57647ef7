// Exact base-10 amounts: a sign, a whole-number coefficient and a power-of-ten exponent.
// Construction is exact at any length; sums, differences, products and quotients keep 28
// significant digits, rounded half to even. No binary floating point is involved anywhere.
#pragma once

#include <gmpxx.h>

#include <compare>
#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quorvane::support {

class Decimal {
  public:
    // Significant digits kept by arithmetic results.
    static constexpr int PRECISION = 28;
    // Exponent range of arithmetic results: an adjusted exponent above EMAX fails, values
    // below 1E-999999 lose digits gradually and end as zero with exponent ETINY.
    static constexpr std::int64_t EMAX = 999'999;
    static constexpr std::int64_t EMIN = -999'999;
    static constexpr std::int64_t ETINY = EMIN - PRECISION + 1;

    // Positive zero.
    Decimal() = default;
    // Any integer, exactly.
    template <std::integral T>
    requires(!std::same_as<T, bool>)
        Decimal(T value)  // NOLINT(google-explicit-constructor): amounts mix freely with integers
    {
        static_assert(sizeof(long) == 8, "mpz_class takes 64-bit values as long");
        if constexpr (std::is_signed_v<T>) {
            coefficient_ = static_cast<long>(value);
            negative_ = value < 0;
            if (negative_)
                coefficient_ = -coefficient_;
        } else {
            coefficient_ = static_cast<unsigned long>(value);
        }
    }

    // (-1)^negative * coefficient * 10^exponent. The coefficient's sign is ignored; exponents
    // are limited to +-10^18, which no amount comes near.
    static Decimal from_parts(bool negative, mpz_class coefficient, std::int64_t exponent);

    // Reads "[+|-]digits[.digits][(e|E)[+|-]digits]" exactly, where one side of the point may
    // be empty (".5", "5.") and a digit is a decimal digit of any script. "1234.50" keeps its
    // exponent -2 and "-0.000" is a negative zero. Nothing else is accepted: no white space,
    // no grouping, no words such as NaN, no exponent beyond +-10^18.
    static std::optional<Decimal> parse(std::string_view text);

    bool is_zero() const { return coefficient_ == 0; }
    // Below zero; a negative zero is not.
    bool is_negative() const { return negative_ && !is_zero(); }
    // Carries a minus sign, negative zero included.
    bool sign_bit() const { return negative_; }
    const mpz_class& coefficient() const { return coefficient_; }
    std::int64_t exponent() const { return exponent_; }
    // Exponent of the most significant digit: 2 for 123.4, -3 for 0.00105.
    std::int64_t adjusted() const;

    // Exact negation, except that the negation of any zero is a positive zero.
    Decimal operator-() const;
    // Rounded to PRECISION digits. The sum takes the smaller exponent of its operands (an
    // exact zero from opposite signs is +0), the product the sum of both exponents, the
    // quotient the difference of both when exact and enough digits otherwise. Throw
    // quorvane::Error on overflow and on division by zero.
    friend Decimal operator+(const Decimal& a, const Decimal& b);
    friend Decimal operator-(const Decimal& a, const Decimal& b);
    friend Decimal operator*(const Decimal& a, const Decimal& b);
    friend Decimal operator/(const Decimal& a, const Decimal& b);
    Decimal& operator+=(const Decimal& other) { return *this = *this + other; }
    Decimal& operator-=(const Decimal& other) { return *this = *this - other; }
    Decimal& operator*=(const Decimal& other) { return *this = *this * other; }
    Decimal& operator/=(const Decimal& other) { return *this = *this / other; }

    // Compare values: 1.0 == 1.00 and -0 == 0.
    friend bool operator==(const Decimal& a, const Decimal& b) {
        return compare(a, b) == std::weak_ordering::equivalent;
    }
    friend std::weak_ordering operator<=>(const Decimal& a, const Decimal& b) {
        return compare(a, b);
    }
    static std::weak_ordering compare(const Decimal& a, const Decimal& b);

    // The value rounded half to even to exactly `places` decimals (exponent -places), sign
    // kept, so -0.001 gives -0.00. Throws quorvane::Error when the result would need more
    // than PRECISION digits or places lie outside the exponent range.
    Decimal quantize(std::int64_t places) const;

    // Decimals left once trailing zeros are removed: 0 for 1, 1000 and 0; 1 for 1.50; 8 for
    // 0.00000025.
    std::int64_t places_without_trailing_zeros() const;

    // Fixed notation with exactly max(0, -exponent) decimals, optionally with a comma between
    // every three digits of the integer part. Only values below zero get a minus sign: a
    // negative zero is written as zero.
    std::string to_fixed(bool thousands = false) const;

    // Scientific text that shows sign, coefficient and exponent: "1234.50", "-0", "1E+16",
    // "0E-1000026". For tests and messages.
    std::string to_string() const;

  private:
    bool negative_ = false;
    mpz_class coefficient_;  // never negative
    std::int64_t exponent_ = 0;
};

__extension__ typedef unsigned __int128 Uint128;

// A Decimal whose coefficient fits in 128 bits, kept without GMP: every rounded result of
// Decimal arithmetic is one (28 digits need 94 bits). The operations below give exactly what
// Decimal's give (value, exponent and sign, errors included): they work in 128 bits where the
// operands allow, which is nearly always, and go through Decimal where they do not.
struct CompactDecimal {
    Uint128 coefficient = 0;
    std::int64_t exponent = 0;
    bool negative = false;

    bool is_zero() const { return coefficient == 0; }
    bool is_negative() const { return negative && coefficient != 0; }
};

// Nothing when the coefficient needs more than 128 bits.
std::optional<CompactDecimal> to_compact(const Decimal& value);
Decimal to_decimal(const CompactDecimal& value);

// a + b, a × b, a ÷ b and a.quantize(places), as Decimal computes them.
CompactDecimal add(const CompactDecimal& a, const CompactDecimal& b);
CompactDecimal multiply(const CompactDecimal& a, const CompactDecimal& b);
CompactDecimal divide(const CompactDecimal& a, const CompactDecimal& b);
CompactDecimal quantize(const CompactDecimal& value, std::int64_t places);
// Decimal::to_fixed of the same value.
std::string to_fixed(const CompactDecimal& value, bool thousands = false);

// The same operations in 128 bits only: nothing where they would need Decimal. For tests
// that hold both routes equal.
std::optional<CompactDecimal> add_in_128_bits(const CompactDecimal& a, const CompactDecimal& b);
std::optional<CompactDecimal> multiply_in_128_bits(const CompactDecimal& a,
                                                   const CompactDecimal& b);
std::optional<CompactDecimal> divide_in_128_bits(const CompactDecimal& a, const CompactDecimal& b);
std::optional<CompactDecimal> quantize_in_128_bits(const CompactDecimal& value,
                                                   std::int64_t places);

}  // namespace quorvane::support
