// A fixed-width unsigned integer of 192 bits for the exact values of
// expressions over six numbers below 2^32.
//
// No such expression reaches 2^192: by induction every value is at most the
// product of max(n, 2) over its numbers n (a + b <= a * b once both are at
// least 2; a difference or a quotient is at most its left operand), and
// (2^32 - 1)^6 < 2^192. So sums and products are kept to their low 192 bits
// without any loss, and callers never need to test for overflow.
#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <string>

namespace vexlo {

class UInt192 {
public:
    constexpr UInt192() = default;
    // Implicit, so that a 64-bit value stands wherever a wide one is taken.
    constexpr UInt192(std::uint64_t value)
        : m_limbs { value, 0, 0 }
    {
    }

    constexpr bool fitsIn64() const { return (m_limbs[1] | m_limbs[2]) == 0; }
    constexpr std::uint64_t low() const { return m_limbs[0]; }
    // The 64-bit limbs, least significant first.
    constexpr std::uint64_t limb(std::size_t index) const { return m_limbs[index]; }
    static constexpr std::size_t limbCount = 3;

    friend constexpr bool operator==(const UInt192&, const UInt192&) = default;
    friend constexpr std::strong_ordering operator<=>(const UInt192& a, const UInt192& b)
    {
        for (std::size_t i = limbCount; i-- > 0;) {
            if (a.m_limbs[i] != b.m_limbs[i])
                return a.m_limbs[i] <=> b.m_limbs[i];
        }
        return std::strong_ordering::equal;
    }

    friend UInt192 operator+(const UInt192& a, const UInt192& b);
    // Requires a >= b.
    friend UInt192 operator-(const UInt192& a, const UInt192& b);
    friend UInt192 operator*(const UInt192& a, const UInt192& b);

    // Whether b (not zero) divides a; if so, `quotient` is a / b.
    static bool divideExactly(const UInt192& a, const UInt192& b, UInt192& quotient);
    // The quotient and remainder of a / b, b not zero.
    static void divide(const UInt192& a, const UInt192& b, UInt192& quotient, UInt192& remainder);

    // Decimal digits, without leading zeros.
    std::string toString() const;

private:
    // Least significant first.
    std::array<std::uint64_t, limbCount> m_limbs {};
};

}
