// The solver's wide integer against the checks' own arithmetic, over random
// operands of every length, divisions with multi-digit divisors included.
#include "BigNumber.h"
#include "uint192.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <utility>

namespace vexlo::test {
namespace {

BigNumber big(const UInt192& value)
{
    return BigNumber::fromLimbs(std::array { value.limb(0), value.limb(1), value.limb(2) });
}

// A value of `bits` bits at most, with long runs of ones and zeros now and
// then, which exercise the carries and the corrections of long division.
UInt192 randomValue(std::mt19937_64& random, unsigned bits)
{
    UInt192 value;
    for (unsigned done = 0; done < bits; done += 32) {
        const std::uint64_t kind = random() % 4;
        const std::uint64_t digit = kind == 0 ? 0xffffffffU : kind == 1 ? 0 : random() & 0xffffffffU;
        value = value * UInt192 { std::uint64_t { 1 } << 32 } + UInt192 { digit };
    }
    return value;
}

TEST(UInt192, ArithmeticAgreesWithTheChecks)
{
    std::mt19937_64 random(192);
    for (int i = 0; i < 20000; ++i) {
        const unsigned aBits = 32 * (1 + static_cast<unsigned>(random() % 6));
        const unsigned bBits = 32 * (1 + static_cast<unsigned>(random() % (aBits / 32)));
        UInt192 a = randomValue(random, aBits);
        UInt192 b = randomValue(random, bBits);
        if (a == UInt192 {})
            a = UInt192 { 1 + random() % 1000 };
        if (b == UInt192 {})
            b = UInt192 { 1 + random() % 1000 };
        if (a < b)
            std::swap(a, b);
        ASSERT_NE(b, UInt192 {});

        EXPECT_EQ(big(a - b), big(a) - big(b));
        EXPECT_EQ(a.toString(), big(a).text());
        if (aBits + bBits <= 192) {
            EXPECT_EQ(big(a * b), big(a) * big(b));
        }
        if (aBits < 192) {
            EXPECT_EQ(big(a + b), big(a) + big(b));
        }

        UInt192 quotient;
        UInt192 remainder;
        UInt192::divide(a, b, quotient, remainder);
        EXPECT_LT(remainder, b);
        EXPECT_EQ(big(quotient) * big(b) + big(remainder), big(a)) << a.toString() << " / " << b.toString();

        // A multiple of b is divided exactly; one more is not.
        const UInt192 multiple = quotient * b;
        UInt192 exact;
        ASSERT_TRUE(UInt192::divideExactly(multiple, b, exact));
        EXPECT_EQ(exact, quotient);
        if (multiple != a) {
            EXPECT_FALSE(UInt192::divideExactly(a, b, exact));
        }
    }
}

}
}
