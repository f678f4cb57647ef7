/*
 * Decimal arithmetic on GMP integers plus a fixed 128-bit route for CompactDecimal values. Every
 * Decimal operator first computes an exact sign, coefficient and exponent, then passes them to
 * fit, which rounds half to even to PRECISION digits and enforces the exponent range. The
 * *_in_128_bits functions repeat the same steps in unsigned 128-bit integers and return nothing
 * whenever an intermediate value could pass 38 digits or the result would need subnormal rounding.
 * add, multiply, divide and quantize try that route first and otherwise convert through to_decimal
 * and to_compact, so both routes rest on the same rules. The only shared state is the two
 * read-only power-of-ten tables.
 */
#include "support/decimal.hpp"

#include <algorithm>
#include <array>
#include <utility>

#include "quorvane/error.hpp"
#include "support/unicode.hpp"

namespace quorvane::support {

namespace {

// PREC is taken as int64 so exponent arithmetic mixed with it stays 64-bit. ETOP is the largest
// exponent a full 28-digit result may carry: 999999 - 28 + 1 = 999972 keeps the adjusted exponent
// at EMAX.
constexpr std::int64_t PREC = Decimal::PRECISION;
constexpr std::int64_t ETOP = Decimal::EMAX - Decimal::PRECISION + 1;
// Largest exponent magnitude held: far beyond anything that survives arithmetic, and small
// enough that sums of a few exponents cannot overflow 64 bits.
constexpr std::int64_t EXPONENT_LIMIT = 1'000'000'000'000'000'000;

// 10^n; the small powers are used on every operation, so keep them.
mpz_class pow10(std::int64_t n) {
    // Built once, on the first call, holding 10^0 through 10^63.
    static const std::array<mpz_class, 64> small = [] {
        std::array<mpz_class, 64> table;
        table[0] = 1;
        for (std::size_t i = 1; i < table.size(); ++i)
            table[i] = table[i - 1] * 10;
        return table;
    }();
    // Exponents 0 to 63 are read from the table; larger ones are computed with mpz_ui_pow_ui on
    // every call.
    if (n < static_cast<std::int64_t>(small.size()))
        return small[static_cast<std::size_t>(n)];
    mpz_class out;
    mpz_ui_pow_ui(out.get_mpz_t(), 10, static_cast<unsigned long>(n));
    return out;
}

// Decimal digits of a coefficient; zero has one.
std::int64_t digit_count(const mpz_class& value) {
    if (value == 0)
        return 1;
    // mpz_sizeinbase may be one too large for base 10.
    auto n = static_cast<std::int64_t>(mpz_sizeinbase(value.get_mpz_t(), 10));
    // Corrects the possible overcount. For example, if 99 is reported as 3 digits, 99 < 10^2
    // brings the count down to 2.
    if (n > 1 && value < pow10(n - 1))
        --n;
    return n;
}

// Drops the last `k` digits of `value`, rounding half to even.
mpz_class drop_digits(const mpz_class& value, std::int64_t k) {
    // Nothing to drop.
    if (k <= 0)
        return value;
    // A value with fewer digits than k is below half of the unit that remains.
    if (k > digit_count(value))
        return 0;
    mpz_class unit = pow10(k);
    mpz_class quotient;
    mpz_class remainder;
    mpz_fdiv_qr(quotient.get_mpz_t(), remainder.get_mpz_t(), value.get_mpz_t(), unit.get_mpz_t());
    // Compares the remainder with half a unit. Dropping one digit of 125 gives quotient 12 and
    // remainder 5, an exact tie, so the even 12 is kept; 135 ties on the odd 13 and becomes 14.
    int half = cmp(2 * remainder, unit);
    if (half > 0 || (half == 0 && mpz_odd_p(quotient.get_mpz_t())))
        ++quotient;
    return quotient;
}

// Short enough for a message even when the coefficient has thousands of digits.
std::string brief(const Decimal& value) {
    // Values of up to 40 digits are shown in full; longer ones are described by their digit count
    // only.
    if (digit_count(value.coefficient()) <= 40)
        return value.to_string();
    return "a number of " + std::to_string(digit_count(value.coefficient())) + " digits";
}

// The message shows the exact, unrounded value that did not fit.
[[noreturn]] void overflow(bool negative, const mpz_class& coefficient, std::int64_t exponent) {
    throw Error("decimal amount out of range: " +
                brief(Decimal::from_parts(negative, coefficient, exponent)));
}

// Brings an exact result into the context: PRECISION digits at most, half-even rounding,
// exponents between ETINY and EMAX.
Decimal fit(bool negative, mpz_class coefficient, std::int64_t exponent) {
    // A zero keeps its sign, and its exponent is clamped into [ETINY, EMAX] with no digits to
    // lose.
    if (coefficient == 0) {
        return Decimal::from_parts(negative, 0,
                                   std::clamp(exponent, Decimal::ETINY, Decimal::EMAX));
    }
    // This is the smallest exponent that leaves at most PREC digits. For example, a 30-digit
    // coefficient at exponent -5 gives 30 - 5 - 28 = -3, so two digits are dropped.
    std::int64_t exp_min = digit_count(coefficient) + exponent - PREC;
    if (exp_min > ETOP)
        overflow(negative, coefficient, exponent);
    // Below the range, further digits are dropped, so a tiny value can round all the way to zero
    // at ETINY.
    exp_min = std::max(exp_min, Decimal::ETINY);
    // The value already fits, so it is kept exactly with its own exponent.
    if (exponent >= exp_min)
        return Decimal::from_parts(negative, std::move(coefficient), exponent);
    mpz_class rounded = drop_digits(coefficient, exp_min - exponent);
    if (digit_count(rounded) > PREC) {  // a carry such as 99..9 -> 100..0
        // The 29-digit carry result ends in 0, so this division is exact.
        rounded /= 10;
        ++exp_min;
        if (exp_min > ETOP)
            overflow(negative, rounded, exp_min);
    }
    return Decimal::from_parts(negative, std::move(rounded), exp_min);
}

// Fixed notation of a coefficient's digits (no sign, no leading zeros; "0" for zero) times ten
// to `exponent`, with a thousands separator when asked.
std::string fixed_notation(bool negative, std::string_view digits, std::int64_t exponent,
                           bool thousands) {
    std::string integer_part;
    std::string_view fraction;
    std::string padded;
    if (exponent >= 0) {
        // Zero stays "0" rather than gaining trailing zeros.
        integer_part = std::string(digits);
        if (digits != "0")
            integer_part.append(static_cast<std::size_t>(exponent), '0');
    } else {
        auto decimals = static_cast<std::size_t>(-exponent);
        // Pads with zeros so at least one integer digit remains. Digits "5" at exponent -3 become
        // "0005", which splits into "0" and "005", giving 0.005.
        if (digits.size() <= decimals) {
            padded.assign(decimals + 1 - digits.size(), '0');
            padded += digits;
            // digits now views padded, which is declared outside this branch so the view stays
            // valid until the end.
            digits = padded;
        }
        integer_part = std::string(digits.substr(0, digits.size() - decimals));
        fraction = digits.substr(digits.size() - decimals);
    }
    std::string out = negative ? "-" : "";
    if (thousands) {
        for (std::size_t i = 0; i < integer_part.size(); ++i) {
            // A comma goes before each digit that has a multiple of three digits after it: 1234567
            // is written 1,234,567.
            if (i > 0 && (integer_part.size() - i) % 3 == 0)
                out += ',';
            out += integer_part[i];
        }
    } else {
        out += integer_part;
    }
    if (!fraction.empty()) {
        out += '.';
        out += fraction;
    }
    return out;
}

}  // namespace

Decimal Decimal::from_parts(bool negative, mpz_class coefficient, std::int64_t exponent) {
    // Stores the magnitude only, and clamps the exponent to ±EXPONENT_LIMIT, so two stored
    // exponents can be added or subtracted without overflowing.
    Decimal out;
    out.negative_ = negative;
    out.coefficient_ = abs(coefficient);
    out.exponent_ = std::clamp(exponent, -EXPONENT_LIMIT, EXPONENT_LIMIT);
    return out;
}

std::optional<Decimal> Decimal::parse(std::string_view text) {
    // Decoded to code points so that digit_value can recognise digits of any script. It returns a
    // negative value for any other character, which ends a digit run.
    std::u32string chars = utf8_decode(text);
    std::size_t i = 0;
    const std::size_t n = chars.size();
    bool negative = false;
    if (i < n && (chars[i] == U'+' || chars[i] == U'-'))
        negative = chars[i++] == U'-';
    std::string digits;
    // Appends each digit as an ASCII character to the shared buffer and returns how many were
    // read. Integer and fraction digits therefore form one coefficient string.
    auto read_digits = [&](std::string& into) {
        std::size_t start = i;
        for (int d; i < n && (d = digit_value(chars[i])) >= 0; ++i) {
            into.push_back(static_cast<char>('0' + d));
        }
        return i - start;
    };
    std::size_t int_count = read_digits(digits);
    std::size_t frac_count = 0;
    if (i < n && chars[i] == U'.') {
        ++i;
        frac_count = read_digits(digits);
    }
    // Rejects a lone sign, a lone ".", and an empty text.
    if (int_count + frac_count == 0)
        return std::nullopt;
    std::int64_t exponent = 0;
    if (i < n && (chars[i] == U'e' || chars[i] == U'E')) {
        ++i;
        bool exp_negative = false;
        if (i < n && (chars[i] == U'+' || chars[i] == U'-'))
            exp_negative = chars[i++] == U'-';
        std::size_t start = i;
        for (int d; i < n && (d = digit_value(chars[i])) >= 0; ++i) {
            // Stops before exponent * 10 + d could pass EXPONENT_LIMIT, so the accumulator cannot
            // overflow.
            if (exponent > (EXPONENT_LIMIT - d) / 10)
                return std::nullopt;
            exponent = exponent * 10 + d;
        }
        if (i == start)
            return std::nullopt;
        if (exp_negative)
            exponent = -exponent;
    }
    // Anything left over, such as spaces or letters, rejects the whole text.
    if (i != n)
        return std::nullopt;
    // Each fraction digit lowers the exponent by one. "1234.50" becomes coefficient 123450 with
    // exponent -2, and "1.5e3" becomes 15 with exponent 2.
    return from_parts(negative, mpz_class(digits, 10),
                      exponent - static_cast<std::int64_t>(frac_count));
}

// For example, 0.00105 is 105E-5, so -5 + 3 - 1 = -3.
std::int64_t Decimal::adjusted() const {
    return exponent_ + digit_count(coefficient_) - 1;
}

Decimal Decimal::operator-() const {
    Decimal out = *this;
    // A zero is never marked negative after negation.
    out.negative_ = !negative_ && !is_zero();
    return out;
}

Decimal operator+(const Decimal& a, const Decimal& b) {
    // The smaller exponent is used only when the result is zero.
    std::int64_t exponent = std::min(a.exponent_, b.exponent_);
    // Two zeros give a negative zero only when both are negative.
    if (a.is_zero() && b.is_zero())
        return fit(a.negative_ && b.negative_, 0, exponent);
    if (a.is_zero() || b.is_zero()) {
        // Zero only contributes its exponent, and no more than a few digits' worth of it.
        const Decimal& other = a.is_zero() ? b : a;
        exponent = std::max(exponent, other.exponent_ - PREC - 1);
        return fit(other.negative_, other.coefficient_ * pow10(other.exponent_ - exponent),
                   exponent);
    }
    // Align the exponents. When one operand lies wholly below the rounding position of
    // the other, a single unit just below that position rounds the same way and keeps the
    // shift small.
    const Decimal* big = &a;
    // big is the operand with the larger exponent, and small's coefficient will be scaled relative
    // to it.
    const Decimal* small = &b;
    if (a.exponent_ < b.exponent_)
        std::swap(big, small);
    mpz_class small_coefficient = small->coefficient_;
    std::int64_t small_exponent = small->exponent_;
    // floor lies one position below the last digit that big's result can keep, and at least one
    // below big's exponent. For big = 1 at exponent 0 it is min(-1, 1 - 30) = -29. A small operand
    // whose leading digit lies below it becomes 1E-29, which rounds the same way.
    std::int64_t floor =
        big->exponent_ + std::min<std::int64_t>(-1, digit_count(big->coefficient_) - PREC - 2);
    if (digit_count(small_coefficient) + small_exponent - 1 < floor) {
        small_coefficient = 1;
        small_exponent = floor;
    }
    // The shift is at most big's exponent minus floor, so at most about PREC + 1 digits are added.
    mpz_class big_coefficient = big->coefficient_ * pow10(big->exponent_ - small_exponent);
    if (big->negative_ == small->negative_) {
        return fit(big->negative_, big_coefficient + small_coefficient, small_exponent);
    }
    int order = cmp(big_coefficient, small_coefficient);
    // Equal magnitudes of opposite sign cancel to +0 at the smaller original exponent, not at
    // floor.
    if (order == 0)
        return fit(false, 0, exponent);
    if (order > 0)
        return fit(big->negative_, big_coefficient - small_coefficient, small_exponent);
    // small is the larger magnitude here, so its sign wins.
    return fit(small->negative_, small_coefficient - big_coefficient, small_exponent);
}

Decimal operator-(const Decimal& a, const Decimal& b) {
    Decimal flipped = b;
    flipped.negative_ = !b.negative_;  // zero too: 0 - 0 is +0, -0 - 0 is -0
    return a + flipped;
}

Decimal operator*(const Decimal& a, const Decimal& b) {
    // Exponents are clamped to ±10^18, so their sum cannot overflow int64.
    return fit(a.negative_ != b.negative_, a.coefficient_ * b.coefficient_,
               a.exponent_ + b.exponent_);
}

Decimal operator/(const Decimal& a, const Decimal& b) {
    // Any dividend, zero included, fails when the divisor is zero.
    if (b.is_zero())
        throw Error("decimal division by zero");
    bool negative = a.negative_ != b.negative_;
    // The exponent an exact quotient would naturally have.
    std::int64_t ideal = a.exponent_ - b.exponent_;
    if (a.is_zero())
        return fit(negative, 0, ideal);
    // One digit more than kept, so that the rounding of the last kept digit is decided by
    // the quotient's own digits plus a sticky unit for any remainder.
    std::int64_t shift = digit_count(b.coefficient_) - digit_count(a.coefficient_) + PREC + 1;
    // For 1 / 3, shift = 1 - 1 + 29 = 29, so 10^29 / 3 leaves a 29-digit quotient, remainder 1 and
    // exponent -29. fit then rounds this to 28 threes.
    std::int64_t exponent = ideal - shift;
    mpz_class quotient;
    mpz_class remainder;
    if (shift >= 0) {
        mpz_class scaled = a.coefficient_ * pow10(shift);
        mpz_fdiv_qr(quotient.get_mpz_t(), remainder.get_mpz_t(), scaled.get_mpz_t(),
                    b.coefficient_.get_mpz_t());
    } else {
        mpz_class scaled = b.coefficient_ * pow10(-shift);
        mpz_fdiv_qr(quotient.get_mpz_t(), remainder.get_mpz_t(), a.coefficient_.get_mpz_t(),
                    scaled.get_mpz_t());
    }
    // For 2 / 3 the 29 digits end in 6 and are kept as they are. A last digit of 0 or 5 becomes 1
    // or 6, which places the value just above that point.
    if (remainder != 0) {
        // A last digit of 0 or 5 would read as an exact tie or an exact value.
        if (mpz_divisible_ui_p(quotient.get_mpz_t(), 5))
            ++quotient;
    } else {
        // Exact: come back toward the ideal exponent (1.00 / 2 = 0.50, 10 / 2 = 5).
        while (exponent < ideal && mpz_divisible_ui_p(quotient.get_mpz_t(), 10)) {
            quotient /= 10;
            ++exponent;
        }
    }
    return fit(negative, std::move(quotient), exponent);
}

std::weak_ordering Decimal::compare(const Decimal& a, const Decimal& b) {
    // A zero is less than any positive value and greater than any negative one, whatever its own
    // sign bit.
    if (a.is_zero() || b.is_zero()) {
        if (a.is_zero() && b.is_zero())
            return std::weak_ordering::equivalent;
        if (a.is_zero())
            return b.negative_ ? std::weak_ordering::greater : std::weak_ordering::less;
        return a.negative_ ? std::weak_ordering::less : std::weak_ordering::greater;
    }
    if (a.negative_ != b.negative_) {
        return a.negative_ ? std::weak_ordering::less : std::weak_ordering::greater;
    }
    // Same sign: compare magnitudes, by leading digit position first so that the scaling
    // below stays within the coefficients' own lengths.
    int magnitude = 0;
    std::int64_t adj_a = a.adjusted();
    std::int64_t adj_b = b.adjusted();
    // With the same sign, a higher leading digit means a larger magnitude.
    if (adj_a != adj_b) {
        magnitude = adj_a < adj_b ? -1 : 1;
    } else {
        // With equal adjusted exponents the two coefficients differ in length by exactly the
        // exponent gap, so scaling both to the lower exponent yields numbers of equal length.
        std::int64_t low = std::min(a.exponent_, b.exponent_);
        magnitude = cmp(a.coefficient_ * pow10(a.exponent_ - low),
                        b.coefficient_ * pow10(b.exponent_ - low));
    }
    // Among negatives, the larger magnitude is the smaller value.
    if (a.negative_)
        magnitude = -magnitude;
    if (magnitude == 0)
        return std::weak_ordering::equivalent;
    return magnitude < 0 ? std::weak_ordering::less : std::weak_ordering::greater;
}

Decimal Decimal::quantize(std::int64_t places) const {
    // places is limited so that the target exponent lies within [ETINY, EMAX].
    if (places < -EMAX || places > -ETINY) {
        throw Error("cannot round an amount to " + std::to_string(places) +
                    " decimal places: the limit is " + std::to_string(-ETINY));
    }
    std::int64_t target = -places;
    // A zero keeps its sign and takes the target exponent.
    if (is_zero())
        return from_parts(negative_, 0, target);
    // Checked before rounding (the padding could be huge) and again after a carry.
    auto too_many_digits = [&] {
        throw Error("cannot write " + brief(*this) + " with " + std::to_string(places) +
                    " decimal places: an amount holds at most 28 significant digits");
    };
    // adjusted - target + 1 is the digit count of the result. 123.456 at 2 places gives 2 + 2 + 1
    // = 5 digits. Checking this first avoids padding a huge coefficient with zeros.
    if (adjusted() > EMAX || adjusted() - target + 1 > PREC)
        too_many_digits();
    // Raising the exponent drops digits with half-even rounding. -0.001 at 2 places rounds to
    // coefficient 0, giving the -0.00 the header promises.
    mpz_class coefficient = exponent_ >= target ? coefficient_ * pow10(exponent_ - target)
                                                : drop_digits(coefficient_, target - exponent_);
    // Only a rounding carry can get past the first check, for example a full 28 nines rounding
    // upward.
    if (digit_count(coefficient) > PREC)
        too_many_digits();
    return from_parts(negative_, std::move(coefficient), target);
}

std::int64_t Decimal::places_without_trailing_zeros() const {
    if (is_zero())
        return 0;
    std::string digits = coefficient_.get_str();
    // Counts the trailing zeros of the coefficient. 1.50 is 150E-2, which has one trailing zero
    // and leaves -(-2 + 1) = 1 place.
    auto zeros = static_cast<std::int64_t>(digits.size() - digits.find_last_not_of('0') - 1);
    return std::max<std::int64_t>(0, -(exponent_ + zeros));
}

std::string Decimal::to_fixed(bool thousands) const {
    // Fixed notation is allowed only for exponents within [ETINY, EMAX], which bounds the padding
    // it writes.
    if (exponent_ > EMAX || exponent_ < ETINY) {
        throw Error("cannot write " + brief(*this) + " in fixed notation");
    }
    // is_negative rather than the sign bit, so a negative zero is written without a minus sign.
    return fixed_notation(is_negative(), coefficient_.get_str(), exponent_, thousands);
}

std::string Decimal::to_string() const {
    std::string digits = coefficient_.get_str();
    auto length = static_cast<std::int64_t>(digits.size());
    // left_digits is where the decimal point falls, counted from the left end of the digits.
    std::int64_t left_digits = exponent_ + length;
    // Plain notation while the exponent is not positive and the value is not tiny.
    std::int64_t dot = exponent_ <= 0 && left_digits > -6 ? left_digits : 1;
    std::string out = negative_ ? "-" : "";
    if (dot <= 0) {
        out += "0." + std::string(static_cast<std::size_t>(-dot), '0') + digits;
    } else if (dot >= length) {
        out += digits + std::string(static_cast<std::size_t>(dot - length), '0');
    } else {
        out += digits.substr(0, static_cast<std::size_t>(dot)) + '.' +
               digits.substr(static_cast<std::size_t>(dot));
    }
    // The E part is written only when the point was moved from its plain position.
    if (left_digits != dot) {
        std::int64_t e = left_digits - dot;
        out += (e < 0 ? "E-" : "E+") + std::to_string(e < 0 ? -e : e);
    }
    return out;
}

}  // namespace quorvane::support

namespace quorvane::support {

namespace {

// Digits that any product or sum below may reach: 10^38 < 2^128 < 10^39.
constexpr int MAX_128_DIGITS = 38;

// 10^0 through 10^38, computed at compile time; 10^38 is the largest that fits in 128 bits.
constexpr std::array<Uint128, MAX_128_DIGITS + 1> POW10_128 = [] {
    std::array<Uint128, MAX_128_DIGITS + 1> table{};
    table[0] = 1;
    for (std::size_t i = 1; i < table.size(); ++i)
        table[i] = table[i - 1] * 10;
    return table;
}();

// Decimal digits of a coefficient (zero has one), from its bit length.
int digits_128(Uint128 value) {
    if (value == 0)
        return 1;
    auto high = static_cast<std::uint64_t>(value >> 64);
    // bits is the position of the highest set bit plus one. The zero return above ensures the word
    // passed to the builtin is nonzero.
    int bits = high != 0 ? 128 - __builtin_clzll(high)
                         : 64 - __builtin_clzll(static_cast<std::uint64_t>(value));
    // 1233 / 4096 approximates log10(2). Both 1000 and 999 have 10 bits and give t = 3. The
    // comparison with 10^3 then yields 4 digits and 3 digits.
    int t = (bits * 1233) >> 12;  // floor(log10(2^bits)), within one of the answer
    if (t > MAX_128_DIGITS)
        return MAX_128_DIGITS + 1;
    return value >= POW10_128[static_cast<std::size_t>(t)] ? t + 1 : t;
}

// drop_digits in 128 bits; `value` has at most MAX_128_DIGITS digits.
Uint128 drop_digits_128(Uint128 value, std::int64_t k) {
    if (k <= 0)
        return value;
    if (k > digits_128(value))
        return 0;
    Uint128 unit = POW10_128[static_cast<std::size_t>(k)];
    Uint128 quotient = value / unit;
    // The doubled remainder is below 2 × 10^38, which fits in 128 bits.
    Uint128 twice_remainder = 2 * (value % unit);
    if (twice_remainder > unit || (twice_remainder == unit && (quotient & 1) != 0))
        ++quotient;
    return quotient;
}

// fit in 128 bits; nothing where fit would fail or lose the number below the range.
std::optional<CompactDecimal> fit_128(bool negative, Uint128 coefficient, std::int64_t exponent) {
    if (coefficient == 0)
        return CompactDecimal{0, std::clamp(exponent, Decimal::ETINY, Decimal::EMAX), negative};
    // A 39-digit coefficient is left for fit, since digits_128 and the power table stop at 38
    // digits.
    if (digits_128(coefficient) > MAX_128_DIGITS)
        return std::nullopt;
    std::int64_t exp_min = digits_128(coefficient) + exponent - PREC;
    // Values that would need rounding below ETINY are also left to fit, so the 128-bit route never
    // produces a subnormal result.
    if (exp_min > ETOP || exp_min < Decimal::ETINY)
        return std::nullopt;
    if (exponent >= exp_min)
        return CompactDecimal{coefficient, exponent, negative};
    Uint128 rounded = drop_digits_128(coefficient, exp_min - exponent);
    if (digits_128(rounded) > PREC) {  // a carry such as 99..9 -> 100..0
        rounded /= 10;
        ++exp_min;
        if (exp_min > ETOP)
            return std::nullopt;
    }
    return CompactDecimal{rounded, exp_min, negative};
}

// At most 37 digits, so a sum of two aligned operands stays below 2 × 10^37 and still fits the
// 38-digit bound.
bool within_128(const CompactDecimal& value) {
    return digits_128(value.coefficient) <= MAX_128_DIGITS - 1;
}

}  // namespace

std::optional<CompactDecimal> to_compact(const Decimal& value) {
    const mpz_class& c = value.coefficient();
    // A coefficient over 128 bits cannot be stored.
    if (mpz_sizeinbase(c.get_mpz_t(), 2) > 128)
        return std::nullopt;
    std::uint64_t words[2] = {0, 0};
    // Least significant word first. The coefficient is never negative, so no sign is lost, and a
    // zero coefficient exports no words and leaves both entries 0.
    mpz_export(words, nullptr, -1, sizeof(std::uint64_t), 0, 0, c.get_mpz_t());
    // The sign bit is used rather than is_negative, so a negative zero survives the round trip.
    return CompactDecimal{(static_cast<Uint128>(words[1]) << 64) | words[0], value.exponent(),
                          value.sign_bit()};
}

Decimal to_decimal(const CompactDecimal& value) {
    std::uint64_t words[2] = {static_cast<std::uint64_t>(value.coefficient),
                              static_cast<std::uint64_t>(value.coefficient >> 64)};
    mpz_class c;
    // Rebuilds the coefficient from the same word order that to_compact exports.
    mpz_import(c.get_mpz_t(), 2, -1, sizeof(std::uint64_t), 0, 0, words);
    return Decimal::from_parts(value.negative, std::move(c), value.exponent);
}

std::optional<CompactDecimal> add_in_128_bits(const CompactDecimal& a, const CompactDecimal& b) {
    if (!within_128(a) || !within_128(b))
        return std::nullopt;
    std::int64_t exponent = std::min(a.exponent, b.exponent);
    if (a.is_zero() && b.is_zero())
        return fit_128(a.negative && b.negative, 0, exponent);
    if (a.is_zero() || b.is_zero()) {
        const CompactDecimal& other = a.is_zero() ? b : a;
        // Same rule as operator+ with a zero operand, plus a digit check so that scaling by the
        // shift cannot pass 38 digits.
        exponent = std::max(exponent, other.exponent - PREC - 1);
        std::int64_t shift = other.exponent - exponent;
        if (digits_128(other.coefficient) + shift > MAX_128_DIGITS)
            return std::nullopt;
        return fit_128(other.negative,
                       other.coefficient * POW10_128[static_cast<std::size_t>(shift)], exponent);
    }
    const CompactDecimal* big = &a;
    const CompactDecimal* small = &b;
    if (a.exponent < b.exponent)
        std::swap(big, small);
    Uint128 small_coefficient = small->coefficient;
    std::int64_t small_exponent = small->exponent;
    int big_digits = digits_128(big->coefficient);
    // The same floor as in operator+, including the replacement of a far smaller operand by a
    // single unit.
    std::int64_t floor = big->exponent + std::min<std::int64_t>(-1, big_digits - PREC - 2);
    if (digits_128(small_coefficient) + small_exponent - 1 < floor) {
        small_coefficient = 1;
        small_exponent = floor;
    }
    std::int64_t shift = big->exponent - small_exponent;
    // The aligned big operand must stay within 37 digits, so the sum or difference below cannot
    // overflow.
    if (big_digits + shift > MAX_128_DIGITS - 1)
        return std::nullopt;
    Uint128 big_coefficient = big->coefficient * POW10_128[static_cast<std::size_t>(shift)];
    if (big->negative == small->negative)
        return fit_128(big->negative, big_coefficient + small_coefficient, small_exponent);
    // An exact cancellation gives +0 at the smaller original exponent, as in operator+.
    if (big_coefficient == small_coefficient)
        return fit_128(false, 0, exponent);
    if (big_coefficient > small_coefficient)
        return fit_128(big->negative, big_coefficient - small_coefficient, small_exponent);
    return fit_128(small->negative, small_coefficient - big_coefficient, small_exponent);
}

std::optional<CompactDecimal> multiply_in_128_bits(const CompactDecimal& a,
                                                   const CompactDecimal& b) {
    // A product has at most the sum of its operands' digits, so 38 in total stays below 10^38. For
    // example, 20 and 19 digits go through Decimal instead.
    if (digits_128(a.coefficient) + digits_128(b.coefficient) > MAX_128_DIGITS)
        return std::nullopt;
    return fit_128(a.negative != b.negative, a.coefficient * b.coefficient,
                   a.exponent + b.exponent);
}

std::optional<CompactDecimal> divide_in_128_bits(const CompactDecimal& a, const CompactDecimal& b) {
    // A zero divisor goes through Decimal, which throws the division error.
    if (b.is_zero() || !within_128(a))
        return std::nullopt;
    bool negative = a.negative != b.negative;
    std::int64_t ideal = a.exponent - b.exponent;
    if (a.is_zero())
        return fit_128(negative, 0, ideal);
    // The same shift as operator/, so the quotient and its exponent come out identical.
    std::int64_t shift = digits_128(b.coefficient) - digits_128(a.coefficient) + PREC + 1;
    std::int64_t exponent = ideal - shift;
    Uint128 quotient = 0;
    Uint128 remainder = 0;
    if (shift >= 0) {
        // The scaled dividend has the divisor's digits and 29 more.
        if (digits_128(b.coefficient) + PREC + 1 > MAX_128_DIGITS)
            return std::nullopt;
        Uint128 scaled = a.coefficient * POW10_128[static_cast<std::size_t>(shift)];
        quotient = scaled / b.coefficient;
        remainder = scaled % b.coefficient;
    } else {
        // Here the dividend has more than 29 digits beyond the divisor's, so the scaled divisor
        // has at most digits(a) - 29 digits.
        Uint128 scaled = b.coefficient * POW10_128[static_cast<std::size_t>(-shift)];
        quotient = a.coefficient / scaled;
        remainder = a.coefficient % scaled;
    }
    if (remainder != 0) {
        // The same step as in operator/: a last digit of 0 or 5 is bumped so that an inexact
        // quotient never looks exact or tied.
        if (quotient % 5 == 0)
            ++quotient;
    } else {
        while (exponent < ideal && quotient % 10 == 0) {
            quotient /= 10;
            ++exponent;
        }
    }
    return fit_128(negative, quotient, exponent);
}

std::optional<CompactDecimal> quantize_in_128_bits(const CompactDecimal& value,
                                                   std::int64_t places) {
    if (places < -Decimal::EMAX || places > -Decimal::ETINY || !within_128(value))
        return std::nullopt;
    std::int64_t target = -places;
    if (value.is_zero())
        return CompactDecimal{0, target, value.negative};
    std::int64_t adjusted = value.exponent + digits_128(value.coefficient) - 1;
    // The same range and digit checks that Decimal::quantize throws on. Here they defer the case
    // to it instead, so its error message is raised there.
    if (adjusted > Decimal::EMAX || adjusted - target + 1 > PREC)
        return std::nullopt;
    Uint128 coefficient =
        value.exponent >= target
            ? value.coefficient * POW10_128[static_cast<std::size_t>(value.exponent - target)]
            : drop_digits_128(value.coefficient, target - value.exponent);
    if (digits_128(coefficient) > PREC)
        return std::nullopt;
    return CompactDecimal{coefficient, target, value.negative};
}

CompactDecimal add(const CompactDecimal& a, const CompactDecimal& b) {
    // Uses the 128-bit result when available; otherwise Decimal computes it, throwing any error,
    // and the result, at most PRECISION digits, is converted back.
    if (auto sum = add_in_128_bits(a, b))
        return *sum;
    return *to_compact(to_decimal(a) + to_decimal(b));
}

CompactDecimal multiply(const CompactDecimal& a, const CompactDecimal& b) {
    if (auto product = multiply_in_128_bits(a, b))
        return *product;
    return *to_compact(to_decimal(a) * to_decimal(b));
}

CompactDecimal divide(const CompactDecimal& a, const CompactDecimal& b) {
    if (auto quotient = divide_in_128_bits(a, b))
        return *quotient;
    return *to_compact(to_decimal(a) / to_decimal(b));
}

CompactDecimal quantize(const CompactDecimal& value, std::int64_t places) {
    if (auto rounded = quantize_in_128_bits(value, places))
        return *rounded;
    return *to_compact(to_decimal(value).quantize(places));
}

std::string to_fixed(const CompactDecimal& value, bool thousands) {
    // Out-of-range exponents go to Decimal::to_fixed, which throws the same error.
    if (value.exponent > Decimal::EMAX || value.exponent < Decimal::ETINY)
        return to_decimal(value).to_fixed(thousands);
    // The coefficient's digits, written backwards in pieces of 19.
    char buffer[48];
    char* end = buffer + sizeof buffer;
    char* at = end;
    Uint128 rest = value.coefficient;
    // 10^19 is the largest power of ten below 2^64.
    constexpr std::uint64_t PIECE = 10'000'000'000'000'000'000ULL;
    do {
        auto piece = static_cast<std::uint64_t>(rest % PIECE);
        rest /= PIECE;
        // Lower pieces are written in full, with inner zeros, because higher digits remain. The
        // top piece stops once it runs out, so no leading zeros appear. For 10^19 this writes 19
        // zeros and then a "1".
        for (int i = 0; i < 19 && (piece != 0 || rest != 0); ++i) {
            *--at = static_cast<char>('0' + piece % 10);
            piece /= 10;
        }
    } while (rest != 0);
    // A zero coefficient writes no digits in the loop, so a single "0" is written here.
    if (at == end)
        *--at = '0';
    return fixed_notation(value.is_negative(),
                          std::string_view(at, static_cast<std::size_t>(end - at)), value.exponent,
                          thousands);
}

}  // namespace quorvane::support
