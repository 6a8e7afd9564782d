// Exact unsigned integers of up to 256 bits for checking the solver, written
// apart from its own arithmetic: 32-bit digits, products digit by digit, and
// division by shifting and subtracting one bit at a time (with plain 64-bit
// division where both operands fit, and digit by digit by a one-digit divisor).
#pragma once

#include <array>
#include <cassert>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vexlo::test {

// Holds a value as eight 32-bit digits, least significant first, so every operation works digit by
// digit with 64-bit intermediates.
class BigNumber {
public:
    // Implicit, so plain integers mix with BigNumber values in comparisons and arithmetic; the low
    // 64 bits fill the first two digits and the other six stay zero from their initializer.
    BigNumber(std::uint64_t value = 0)
    {
        m_digits[0] = static_cast<std::uint32_t>(value);
        m_digits[1] = static_cast<std::uint32_t>(value >> 32);
    }
    // limbs[0] + limbs[1] 2^64 + limbs[2] 2^128 + ...
    template<std::size_t Count>
    static BigNumber fromLimbs(const std::array<std::uint64_t, Count>& limbs)
    {
        // Each 64-bit limb fills two digits, so at most four limbs fit in the eight digits.
        static_assert(Count * 2 <= size);
        BigNumber value;
        for (std::size_t i = 0; i < Count; ++i) {
            value.m_digits[2 * i] = static_cast<std::uint32_t>(limbs[i]);
            value.m_digits[2 * i + 1] = static_cast<std::uint32_t>(limbs[i] >> 32);
        }
        return value;
    }
    // Reads decimal digits only, most significant first, multiplying by ten at each: "952" goes 9,
    // 95, 952. An empty text gives zero.
    static BigNumber fromText(std::string_view text)
    {
        BigNumber value;
        for (const char c : text)
            value = value * BigNumber(10) + BigNumber(static_cast<std::uint64_t>(c - '0'));
        return value;
    }

    bool fitsIn64() const
    {
        for (std::size_t i = 2; i < size; ++i) {
            if (m_digits[i] != 0)
                return false;
        }
        return true;
    }
    std::uint64_t low64() const { return (std::uint64_t { m_digits[1] } << 32) | m_digits[0]; }

    // Values of 2^64 or more are divided by ten repeatedly from the top digit down. Each partial
    // remainder is below 10, so (remainder << 32) plus a digit stays below 10 * 2^32 and fits in
    // 64 bits. Remainders come out least significant first, hence the insertion at the front; zero
    // takes the 64-bit path and gives "0".
    std::string text() const
    {
        if (fitsIn64())
            return std::to_string(low64());
        BigNumber rest = *this;
        std::string digits;
        while (rest != BigNumber(0)) {
            std::uint64_t remainder = 0;
            for (std::size_t i = size; i-- > 0;) {
                const std::uint64_t current = (remainder << 32) | rest.m_digits[i];
                rest.m_digits[i] = static_cast<std::uint32_t>(current / 10);
                remainder = current % 10;
            }
            digits.insert(digits.begin(), static_cast<char>('0' + remainder));
        }
        return digits;
    }

    friend bool operator==(const BigNumber& a, const BigNumber& b) { return (a <=> b) == 0; }
    // Every value has the same eight digits, so the first differing digit from the top decides the
    // order.
    friend std::strong_ordering operator<=>(const BigNumber& a, const BigNumber& b)
    {
        for (std::size_t i = size; i-- > 0;) {
            if (a.m_digits[i] != b.m_digits[i])
                return a.m_digits[i] <=> b.m_digits[i];
        }
        return std::strong_ordering::equal;
    }

    // The carry out of each digit is 0 or 1; a sum of 2^256 or more trips the assertion.
    friend BigNumber operator+(const BigNumber& a, const BigNumber& b)
    {
        BigNumber sum;
        std::uint64_t carry = 0;
        for (std::size_t i = 0; i < size; ++i) {
            carry += std::uint64_t { a.m_digits[i] } + b.m_digits[i];
            sum.m_digits[i] = static_cast<std::uint32_t>(carry);
            carry >>= 32;
        }
        assert(carry == 0);
        return sum;
    }
    // Requires a >= b. When a digit is smaller than the digit of b plus the borrow, 2^32 is added
    // and 1 borrowed: a digit 0 minus a digit 1 gives 0xFFFFFFFF and a borrow.
    friend BigNumber operator-(const BigNumber& a, const BigNumber& b)
    {
        assert(a >= b);
        BigNumber difference;
        std::uint64_t borrow = 0;
        for (std::size_t i = 0; i < size; ++i) {
            const std::uint64_t subtrahend = std::uint64_t { b.m_digits[i] } + borrow;
            borrow = a.m_digits[i] < subtrahend ? 1 : 0;
            difference.m_digits[i] = static_cast<std::uint32_t>((borrow << 32) + a.m_digits[i] - subtrahend);
        }
        return difference;
    }
    friend BigNumber operator*(const BigNumber& a, const BigNumber& b)
    {
        BigNumber product;
        for (std::size_t i = 0; i < size; ++i) {
            if (a.m_digits[i] == 0)
                continue;
            std::uint64_t carry = 0;
            for (std::size_t j = 0; i + j < size; ++j) {
                // The largest term, (2^32-1)^2 plus a stored digit and a carry of up to 2^32-1
                // each, is exactly 2^64-1, so the 64-bit accumulator never overflows.
                carry += std::uint64_t { a.m_digits[i] } * b.m_digits[j] + product.m_digits[i + j];
                product.m_digits[i + j] = static_cast<std::uint32_t>(carry);
                carry >>= 32;
            }
        }
        return product;
    }
    // a / b when b divides a; nothing otherwise.
    static std::optional<BigNumber> exactQuotient(const BigNumber& a, const BigNumber& b)
    {
        assert(b != BigNumber(0));
        // Both operands below 2^64: native remainder and division decide it directly.
        if (a.fitsIn64() && b.fitsIn64()) {
            if (a.low64() % b.low64() != 0)
                return std::nullopt;
            return BigNumber(a.low64() / b.low64());
        }
        BigNumber quotient;
        BigNumber remainder;
        // A divisor below 2^32 (digit 1 zero and nothing above it) allows short division from the
        // top digit down, as in text().
        if (b.m_digits[1] == 0 && b.fitsIn64()) {
            // A one-digit divisor: one digit of the quotient at a time.
            std::uint64_t rest = 0;
            for (std::size_t i = size; i-- > 0;) {
                const std::uint64_t current = (rest << 32) | a.m_digits[i];
                quotient.m_digits[i] = static_cast<std::uint32_t>(current / b.m_digits[0]);
                rest = current % b.m_digits[0];
            }
            remainder = BigNumber(rest);
        } else {
            // Starts one past the highest set bit of a, so leading zero bits cost nothing; a zero
            // dividend leaves top at 0, with a zero quotient and a zero remainder.
            std::size_t top = size * 32;
            while (top > 0 && ((a.m_digits[(top - 1) / 32] >> ((top - 1) % 32)) & 1U) == 0)
                --top;
            // Shift and subtract: double the remainder, bring in the next bit of a, and subtract b
            // where it fits, setting that quotient bit. After each step the remainder is below b.
            for (std::size_t bit = top; bit-- > 0;) {
                remainder = remainder + remainder;
                remainder.m_digits[0] |= (a.m_digits[bit / 32] >> (bit % 32)) & 1U;
                if (remainder >= b) {
                    remainder = remainder - b;
                    quotient.m_digits[bit / 32] |= 1U << (bit % 32);
                }
            }
        }
        // Any remainder means b does not divide a, reported as nothing rather than as a rounded
        // quotient.
        if (remainder != BigNumber(0))
            return std::nullopt;
        return quotient;
    }

private:
    // 8 digits of 32 bits give 256 bits.
    static constexpr std::size_t size = 8;
    std::array<std::uint32_t, size> m_digits {};
};

}
