// Arithmetic of UInt192. Products use 64 x 64 -> 128-bit steps (the
// compiler's 128-bit type where it has one, 32-bit halves elsewhere, as on
// 32-bit Windows); division is long division in 32-bit digits, so that each
// step needs only 64-bit arithmetic.
#include "uint192.h"

#include <algorithm>
#include <bit>

namespace vexlo {

namespace {

#ifdef __SIZEOF_INT128__
// __extension__ keeps pedantic builds from warning about this non-standard type.
__extension__ typedef unsigned __int128 Unsigned128;
#endif

// a * b + c + d as the low and high halves of a 128-bit result, which
// cannot overflow: (2^64 - 1)^2 + 2 (2^64 - 1) = 2^128 - 1.
inline void multiplyAdd(std::uint64_t a, std::uint64_t b, std::uint64_t c, std::uint64_t d, std::uint64_t& low,
    std::uint64_t& high)
{
#ifdef __SIZEOF_INT128__
    const Unsigned128 result = static_cast<Unsigned128>(a) * b + c + d;
    low = static_cast<std::uint64_t>(result);
    high = static_cast<std::uint64_t>(result >> 64);
#else
    // Four 32 x 32 -> 64-bit partial products. For a = b = 2^32 + 1 each is 1, so middle is 2, low
    // becomes 2^33 + 1 and high 1, giving 2^64 + 2^33 + 1.
    const std::uint64_t aLow = a & 0xffffffffU, aHigh = a >> 32;
    const std::uint64_t bLow = b & 0xffffffffU, bHigh = b >> 32;
    const std::uint64_t ll = aLow * bLow, lh = aLow * bHigh, hl = aHigh * bLow, hh = aHigh * bHigh;
    const std::uint64_t middle = (ll >> 32) + (lh & 0xffffffffU) + (hl & 0xffffffffU);
    low = (ll & 0xffffffffU) | (middle << 32);
    high = hh + (lh >> 32) + (hl >> 32) + (middle >> 32);
    // Each addition carries at most one into high, which stays below 2^64 by the bound above.
    std::uint64_t carry = 0;
    carry += __builtin_add_overflow(low, c, &low);
    carry += __builtin_add_overflow(low, d, &low);
    high += carry;
#endif
}

using Digits = std::array<std::uint32_t, 6>;

}

// Limb by limb, least significant first. One limb cannot overflow on both additions, so carry is 0
// or 1. A carry out of the top limb is dropped.
UInt192 operator+(const UInt192& a, const UInt192& b)
{
    UInt192 sum;
    bool carry = false;
    for (std::size_t i = 0; i < UInt192::limbCount; ++i) {
        const bool first = __builtin_add_overflow(a.m_limbs[i], b.m_limbs[i], &sum.m_limbs[i]);
        const bool second = __builtin_add_overflow(sum.m_limbs[i], std::uint64_t { carry }, &sum.m_limbs[i]);
        carry = first || second;
    }
    return sum;
}

UInt192 operator-(const UInt192& a, const UInt192& b)
{
    UInt192 difference;
    bool borrow = false;
    // The borrow out of the top limb is dropped; it is zero when a >= b.
    for (std::size_t i = 0; i < UInt192::limbCount; ++i) {
        const bool first = __builtin_sub_overflow(a.m_limbs[i], b.m_limbs[i], &difference.m_limbs[i]);
        const bool second
            = __builtin_sub_overflow(difference.m_limbs[i], std::uint64_t { borrow }, &difference.m_limbs[i]);
        borrow = first || second;
    }
    return difference;
}

UInt192 operator*(const UInt192& a, const UInt192& b)
{
    // Only the limbs below 2^192 are formed; see the header for why no
    // product of the search reaches beyond them.
    UInt192 product;
    // Row i adds a[i] times each b[j] into limb i + j, with the carry passed along. j stops where
    // i + j would leave the three limbs, and the last carry of each row is dropped.
    for (std::size_t i = 0; i < UInt192::limbCount; ++i) {
        std::uint64_t carry = 0;
        for (std::size_t j = 0; i + j < UInt192::limbCount; ++j)
            multiplyAdd(a.m_limbs[i], b.m_limbs[j], product.m_limbs[i + j], carry, product.m_limbs[i + j], carry);
    }
    return product;
}

bool UInt192::divideExactly(const UInt192& a, const UInt192& b, UInt192& quotient)
{
    // When both fit in 64 bits, one hardware division and a product check decide. For 12 / 5 the
    // quotient 2 gives 10, not 12, so the result is false.
    if (a.fitsIn64() && b.fitsIn64()) {
        quotient = a.low() / b.low();
        return quotient.low() * b.low() == a.low();
    }
    UInt192 remainder;
    divide(a, b, quotient, remainder);
    return remainder == UInt192 {};
}

void UInt192::divide(const UInt192& a, const UInt192& b, UInt192& quotient, UInt192& remainder)
{
    // Digit i is the low or high half of limb i / 2, least significant first.
    const auto toDigits = [](const UInt192& value) {
        Digits digits {};
        for (std::size_t i = 0; i < digits.size(); ++i)
            digits[i] = static_cast<std::uint32_t>(value.m_limbs[i / 2] >> (32 * (i % 2)));
        return digits;
    };
    const auto fromDigits = [](const Digits& digits) {
        UInt192 value;
        for (std::size_t i = 0; i < digits.size(); ++i)
            value.m_limbs[i / 2] |= std::uint64_t { digits[i] } << (32 * (i % 2));
        return value;
    };
    // The count of digits up to the highest nonzero one; zero has none.
    const auto significant = [](const Digits& digits) {
        std::size_t count = digits.size();
        while (count > 0 && digits[count - 1] == 0)
            --count;
        return count;
    };

    const Digits u = toDigits(a);
    const Digits v = toDigits(b);
    const std::size_t m = significant(u);
    const std::size_t n = significant(v);
    Digits q {};
    // Fewer digits in a than in b means a < b, so the quotient is zero and the remainder is a.
    if (m < n) {
        quotient = UInt192 {};
        remainder = a;
        return;
    }
    // A one-digit divisor needs only short division from the top digit down. rest stays below
    // v[0], so each step's quotient digit fits in 32 bits.
    if (n == 1) {
        std::uint64_t rest = 0;
        for (std::size_t i = m; i-- > 0;) {
            const std::uint64_t current = (rest << 32) | u[i];
            q[i] = static_cast<std::uint32_t>(current / v[0]);
            rest = current % v[0];
        }
        quotient = fromDigits(q);
        remainder = UInt192 { rest };
        return;
    }

    // Long division in base 2^32 with the divisor shifted so that its top
    // digit has its high bit set; then each estimate of a quotient digit
    // from the top two digits is at most two too large.
    const int shift = std::countl_zero(v[n - 1]);
    // This joins the shifted high bits of `high` with the bits shifted out of `low`. With shift 4,
    // high 0x1 and low 0xF0000000 give 0x1F. With shift 0, low >> 32 is zero.
    const auto shifted = [shift](std::uint32_t high, std::uint32_t low) {
        return static_cast<std::uint32_t>((std::uint64_t { high } << shift) | (std::uint64_t { low } >> (32 - shift)));
    };
    std::array<std::uint32_t, 6> vn {};
    // The shifted dividend can spill into one more digit, un[m].
    std::array<std::uint32_t, 7> un {};
    for (std::size_t i = n - 1; i > 0; --i)
        vn[i] = shifted(v[i], v[i - 1]);
    vn[0] = shifted(v[0], 0);
    un[m] = shifted(0, u[m - 1]);
    for (std::size_t i = m - 1; i > 0; --i)
        un[i] = shifted(u[i], u[i - 1]);
    un[0] = shifted(u[0], 0);

    constexpr std::uint64_t base = std::uint64_t { 1 } << 32;
    // j runs from m - n down to 0; each round sets q[j] from the window un[j] to un[j + n].
    for (std::size_t j = m - n + 1; j-- > 0;) {
        const std::uint64_t top = (std::uint64_t { un[j + n] } << 32) | un[j + n - 1];
        std::uint64_t estimate = top / vn[n - 1];
        std::uint64_t rest = top % vn[n - 1];
        // The loop lowers the estimate while it is not a digit or the next divisor digit shows it
        // too large. Once rest reaches 2^32 the test cannot hold and rest << 32 would not fit.
        while (estimate >= base || estimate * vn[n - 2] > ((rest << 32) | un[j + n - 2])) {
            --estimate;
            rest += vn[n - 1];
            if (rest >= base)
                break;
        }
        // Subtract estimate * divisor from the running remainder.
        std::int64_t borrow = 0;
        std::int64_t t = 0;
        // t is signed, so a digit may go below zero. t >> 32 is then negative, and subtracting it
        // moves the shortfall into the next borrow.
        for (std::size_t i = 0; i < n; ++i) {
            const std::uint64_t product = estimate * vn[i];
            t = static_cast<std::int64_t>(un[i + j]) - borrow - static_cast<std::int64_t>(product & 0xffffffffU);
            un[i + j] = static_cast<std::uint32_t>(t);
            borrow = static_cast<std::int64_t>(product >> 32) - (t >> 32);
        }
        t = static_cast<std::int64_t>(un[j + n]) - borrow;
        un[j + n] = static_cast<std::uint32_t>(t);
        q[j] = static_cast<std::uint32_t>(estimate);
        // A negative top digit means the window went below zero.
        if (t < 0) {
            // The estimate was one too large: add the divisor back.
            --q[j];
            std::uint64_t carry = 0;
            for (std::size_t i = 0; i < n; ++i) {
                carry += std::uint64_t { un[i + j] } + vn[i];
                un[i + j] = static_cast<std::uint32_t>(carry);
                carry >>= 32;
            }
            un[j + n] = static_cast<std::uint32_t>(un[j + n] + carry);
        }
    }
    quotient = fromDigits(q);
    Digits r {};
    // The remainder is the low n digits shifted back right. With shift 0, the un[i + 1] term lies
    // wholly above bit 31 and the cast drops it.
    for (std::size_t i = 0; i < n; ++i)
        r[i] = static_cast<std::uint32_t>((std::uint64_t { un[i] } >> shift) | (std::uint64_t { un[i + 1] } << (32 - shift)));
    remainder = fromDigits(r);
}

std::string UInt192::toString() const
{
    if (fitsIn64())
        return std::to_string(low());
    // Nineteen decimal digits at a time: 10^19 is the largest power of ten
    // below 2^64.
    constexpr std::uint64_t chunk = 10'000'000'000'000'000'000U;
    std::string text;
    UInt192 rest = *this;
    // Each round peels off the lowest 19 digits, padded because inner chunks keep leading zeros. 3
    // * 10^19 + 42 gives 0000000000000000042 and quotient 3, printed as 30000000000000000042.
    while (!rest.fitsIn64()) {
        UInt192 quotient;
        UInt192 remainder;
        divide(rest, chunk, quotient, remainder);
        std::string digits = std::to_string(remainder.low());
        text.insert(0, std::string(19 - digits.size(), '0') + digits);
        rest = quotient;
    }
    return std::to_string(rest.low()) + text;
}

}
