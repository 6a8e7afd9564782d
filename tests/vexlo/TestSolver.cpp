// The search and the text of its results: report order, pruning, exactness
// of large values, stopping and failures of the View.
#include "BigNumber.h"
#include "RecordingView.h"
#include "solver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace vexlo::test {
namespace {

using Numbers = std::array<std::uint32_t, 6>;

// The solver's exact value as the checks' own number.
BigNumber big(const UInt192& value)
{
    // The solver's three 64-bit limbs, least significant first, become the six low digits.
    return BigNumber::fromLimbs(std::array { value.limb(0), value.limb(1), value.limb(2) });
}

BigNumber distanceBetween(const BigNumber& value, std::uint32_t target)
{
    // Subtracts the smaller from the larger, since BigNumber has no negative values and its
    // subtraction requires a >= b.
    return value > BigNumber(target) ? value - BigNumber(target) : BigNumber(target) - value;
}

std::vector<std::string> solveCalls(Puzzle& puzzle, const Numbers& numbers, std::uint32_t target)
{
    // Reuses one Puzzle, so any state left from an earlier run on it would show in the calls.
    puzzle.numbers = numbers;
    puzzle.target = target;
    RecordingView view;
    puzzle.solve(view);
    return view.calls;
}

RecordingView solve(const Numbers& numbers, std::uint32_t target)
{
    // A fresh Puzzle each time; the returned view holds the calls, the solutions and the last
    // nearest values.
    Puzzle puzzle;
    puzzle.numbers = numbers;
    puzzle.target = target;
    RecordingView view;
    puzzle.solve(view);
    return view;
}

// An evaluator of solution lines that knows nothing of the solver: it reads
// "infix = value" with brackets and checks that every step stays a positive
// whole number, in exact arithmetic so that nothing can wrap.
class LineEvaluator {
public:
    explicit LineEvaluator(const std::string& line)
        : m_text(line)
    {
    }

    // The value of the infix part, or nothing if a step is not admissible.
    std::optional<BigNumber> evaluate()
    {
        // The infix part must be followed directly by " = "; any other text there, or a refused
        // step, gives nothing.
        auto value = expression();
        if (!value || m_text.compare(m_at, 3, " = ") != 0)
            return std::nullopt;
        return value;
    }
    // The value after the last " = ", read in the checks' own arithmetic.
    BigNumber claimed() const { return BigNumber::fromText(m_text.substr(m_text.rfind(" = ") + 3)); }

private:
    std::optional<BigNumber> expression()
    {
        auto value = term();
        // Left to right, so 100 - 25 + 75 is (100 - 25) + 75. A subtraction must leave a positive
        // result, so equal operands, which would give zero, are refused.
        while (value && (peekOperator('+') || peekOperator('-'))) {
            const char op = m_text[m_at + 1];
            m_at += 3;
            const auto right = term();
            if (!right || (op == '-' && *value <= *right))
                return std::nullopt;
            value = op == '+' ? *value + *right : *value - *right;
        }
        return value;
    }
    std::optional<BigNumber> term()
    {
        auto value = primary();
        // term is read inside expression, so multiplication and division bind tighter than
        // addition and subtraction; a division must be exact.
        while (value && (peekOperator('*') || peekOperator('/'))) {
            const char op = m_text[m_at + 1];
            m_at += 3;
            const auto right = primary();
            if (!right)
                return std::nullopt;
            value = op == '*' ? std::optional(*value * *right) : BigNumber::exactQuotient(*value, *right);
        }
        return value;
    }
    std::optional<BigNumber> primary()
    {
        // A bracket holds a whole expression and must be closed.
        if (m_at < m_text.size() && m_text[m_at] == '(') {
            ++m_at;
            auto value = expression();
            if (m_at >= m_text.size() || m_text[m_at] != ')')
                return std::nullopt;
            ++m_at;
            return value;
        }
        const std::size_t start = m_at;
        while (m_at < m_text.size() && m_text[m_at] >= '0' && m_text[m_at] <= '9')
            ++m_at;
        // 10 digits is the length of 4294967295, the largest accepted number, so longer runs are
        // refused before they are read; zero and values above 4294967295 are refused after.
        if (m_at == start || m_at - start > 10)
            return std::nullopt;
        const BigNumber value = BigNumber::fromText(std::string_view(m_text).substr(start, m_at - start));
        if (value == BigNumber(0) || !value.fitsIn64() || value.low64() > 4294967295U)
            return std::nullopt;
        return value;
    }
    bool peekOperator(char op) const
    {
        // As in every solution line, operators are written with one space on each side.
        return m_at + 3 <= m_text.size() && m_text[m_at] == ' ' && m_text[m_at + 1] == op && m_text[m_at + 2] == ' ';
    }

    std::string m_text;
    std::size_t m_at { 0 };
};

// Each line must be admissible, its claimed value must be its true value, and that value must be
// one of the two reported nearest values. A side reported as 0 matches nothing, as no admissible
// line evaluates to 0.
void expectEveryLineTrue(const std::vector<std::string>& lines, std::uint32_t target, std::uint64_t below,
    std::uint64_t above)
{
    for (const std::string& line : lines) {
        LineEvaluator evaluator(line);
        const auto value = evaluator.evaluate();
        ASSERT_TRUE(value.has_value()) << line;
        EXPECT_EQ(*value, evaluator.claimed()) << line;
        EXPECT_TRUE(*value == BigNumber(below) || *value == BigNumber(above)) << line << " is not a reported nearest value";
        (void)target;
    }
}

// Runs the real steps but also inspects every complete expression's tree, so
// that shapes the rules forbid are caught even where they are not reported.
class InspectingPuzzle : public Puzzle {
public:
    // operands holds one element when the steps so far form one complete expression; its tree is
    // inspected then, before the real step runs. steps counts calls to both overridden steps.
    void checkResult(View& view) override
    {
        ++steps;
        if (operands.size() == 1) {
            const Element& root = *operands.top();
            completeValues.insert(big(root.value));
            inspect(root);
        }
        Puzzle::checkResult(view);
    }
    Element popElement() override
    {
        ++steps;
        return Puzzle::popElement();
    }

    // Exposes the solver's list of distinct numbers with their counts.
    const DistinctList& distinctNumbers() const { return distinct; }

    // completeValues collects the value of every complete expression in exact arithmetic, and
    // faults names every broken rule.
    std::set<BigNumber> completeValues;
    std::vector<std::string> faults;
    std::uint64_t steps { 0 };

private:
    // Recomputes each node from its children in BigNumber arithmetic, checks the shape rules, and
    // returns the solver's own value for the parent's checks.
    BigNumber inspect(const Element& element)
    {
        if (element.type == NUMBER) {
            if (element.left || element.right)
                faults.push_back("number with operands");
            return big(element.value);
        }
        const Element& a = *element.left;
        const Element& b = *element.right;
        const BigNumber x = inspect(a);
        const BigNumber y = inspect(b);
        // The left operand must be at least the right one; returning here also keeps BigNumber
        // subtraction from getting a smaller first operand.
        if (x < y) {
            faults.push_back("larger operand on the right");
            return big(element.value);
        }
        std::optional<BigNumber> exact;
        switch (element.code) {
        case ADD:
            exact = x + y;
            if (a.code == SUBTRACT)
                faults.push_back("addition after a subtraction");
            break;
        case SUBTRACT:
            exact = x - y;
            break;
        case MULTIPLY:
            exact = x * y;
            if (a.code == DIVIDE)
                faults.push_back("multiplication after a division");
            break;
        case DIVIDE:
            exact = BigNumber::exactQuotient(x, y);
            if (!exact)
                faults.push_back("division with a remainder");
            break;
        default:
            faults.push_back("unknown operator");
        }
        // Here only the subtraction of equal values can give 0.
        if (exact && *exact == BigNumber(0))
            faults.push_back("zero or negative intermediate result");
        if (exact != big(element.value))
            faults.push_back("value not exact");
        // Multiplying or dividing by a right operand of 1 is refused.
        if (element.type == MULTIPLICATIVE && y == BigNumber(1))
            faults.push_back("multiplication or division by 1");
        // A right operand of the same level is refused, so chains of one level grow only on the
        // left: 100 + 75 + 50 is (100 + 75) + 50.
        if (b.type == element.type)
            faults.push_back("right operand of the same level");
        // Within a chain of one operator the right operands must not increase: in a + x + y, x >=
        // y.
        if (a.code == element.code && a.right->value < b.value)
            faults.push_back("same-operator chain out of order");
        if (element.type != typeOf(element.code))
            faults.push_back("type does not follow code");
        return big(element.value);
    }
};

// The first complete expression is the largest single number, 100, below 952. The exact hit is
// recorded on the above side, which leaves below at 0 and above at 952.
TEST(Solver, ClassicPuzzleGivesItsTwoSolutionsInOrder)
{
    const RecordingView view = solve({ 100, 75, 50, 25, 6, 3 }, 952);
    EXPECT_EQ(view.solutions,
        (std::vector<std::string> {
            "(((100 + 6) * 75 * 3) - 50) / 25 = 952",
            "((100 + 3) * 75 * 6 / 50) + 25 = 952",
        }));
    ASSERT_GE(view.calls.size(), 3U);
    EXPECT_EQ(view.calls[0], "clearSolutions");
    EXPECT_EQ(view.calls[1], "setNearest 100 0");
    EXPECT_EQ(view.calls[2], "addSolution 100 = 100");
    EXPECT_EQ(view.nearestBelow, 0U);
    EXPECT_EQ(view.nearestAbove, 952U);
}

TEST(Solver, ReportsFollowTheViewContract)
{
    // Each strictly nearer result is clear, setNearest, add; a result at the
    // same distance is an add, preceded by setNearest only for the empty side.
    const RecordingView view = solve({ 1, 1, 1, 1, 1, 2 }, 11);
    // Each clearSolutions must be followed by setNearest and addSolution, and each setNearest by
    // addSolution, so no report ends half done.
    const auto& calls = view.calls;
    for (std::size_t i = 0; i < calls.size(); ++i) {
        if (calls[i] == "clearSolutions") {
            ASSERT_LT(i + 2, calls.size());
            EXPECT_TRUE(calls[i + 1].starts_with("setNearest ")) << i;
            EXPECT_TRUE(calls[i + 2].starts_with("addSolution ")) << i;
        } else if (calls[i].starts_with("setNearest ")) {
            ASSERT_LT(i + 1, calls.size());
            EXPECT_TRUE(calls[i + 1].starts_with("addSolution ")) << i;
        }
    }
    EXPECT_EQ(calls.back().substr(0, 12), "addSolution ");
}

TEST(Solver, BothSidesAtTheSameDistanceAreKept)
{
    // Ten and twelve are both one away from eleven; both sides are kept, and every solution
    // evaluates to one of them.
    const RecordingView view = solve({ 1, 1, 1, 1, 1, 2 }, 11);
    EXPECT_EQ(view.nearestBelow, 10U);
    EXPECT_EQ(view.nearestAbove, 12U);
    EXPECT_EQ(view.solutions.size(), 12U);
    const auto lastSetNearest = std::find_if(view.calls.rbegin(), view.calls.rend(),
        [](const std::string& call) { return call.starts_with("setNearest"); });
    EXPECT_EQ(*lastSetNearest, "setNearest 10 12");
    expectEveryLineTrue(view.solutions, 11, 10, 12);
    const auto worth = [&](const char* suffix) {
        return std::count_if(view.solutions.begin(), view.solutions.end(),
            [&](const std::string& line) { return line.ends_with(suffix); });
    };
    EXPECT_GT(worth(" = 10"), 0);
    EXPECT_GT(worth(" = 12"), 0);
}

TEST(Solver, ExactHitAfterNearMissesStartsAfresh)
{
    // After the near misses, the first exact value clears the list and is set as nearest once;
    // later exact solutions only add.
    const RecordingView view = solve({ 100, 75, 50, 25, 6, 3 }, 952);
    const std::string exact = "setNearest 0 952";
    const auto at = std::find(view.calls.begin(), view.calls.end(), exact);
    ASSERT_NE(at, view.calls.end());
    EXPECT_EQ(*(at - 1), "clearSolutions");
    EXPECT_EQ(std::count(view.calls.begin(), view.calls.end(), exact), 1);
}

TEST(Solver, SingleNumbersAndSmallPuzzles)
{
    struct Case {
        Numbers numbers;
        std::uint32_t target;
        std::vector<std::string> mustInclude;
        std::optional<std::vector<std::string>> exactly;
    };
    // A single number may be a solution; six ones cannot reach 999, and the nearest, 9, has one
    // admissible form only; a longer expression such as 100 + 5 - 5 is reported beside 100 alone.
    const std::vector<Case> cases {
        { { 100, 75, 50, 25, 6, 3 }, 75, { "75 = 75" }, std::nullopt },
        { { 1, 1, 1, 1, 1, 1 }, 999, {}, std::vector<std::string> { "(1 + 1 + 1) * (1 + 1 + 1) = 9" } },
        { { 100, 5, 5, 1, 2, 7 }, 100, { "100 = 100", "100 + 5 - 5 = 100" }, std::nullopt },
    };
    for (const Case& c : cases) {
        const RecordingView view = solve(c.numbers, c.target);
        for (const std::string& line : c.mustInclude) {
            EXPECT_NE(std::find(view.solutions.begin(), view.solutions.end(), line), view.solutions.end()) << line;
        }
        if (c.exactly) {
            EXPECT_EQ(view.solutions, *c.exactly);
        }
    }
    // The run ends with the report of 9.
    const auto ones = solve({ 1, 1, 1, 1, 1, 1 }, 999).calls;
    EXPECT_EQ(std::vector(ones.end() - 3, ones.end()),
        (std::vector<std::string> { "clearSolutions", "setNearest 9 0", "addSolution (1 + 1 + 1) * (1 + 1 + 1) = 9" }));
}

TEST(Solver, EqualNumbersAreNeverSwapped)
{
    // Equal numbers are one distinct entry, so 2 + 2 appears once, and before 2 * 2, as in the
    // reference search, where addition's code comes before multiplication's.
    const RecordingView view = solve({ 2, 2, 1, 1, 1, 1 }, 4);
    const auto sum = std::find(view.solutions.begin(), view.solutions.end(), "2 + 2 = 4");
    const auto product = std::find(view.solutions.begin(), view.solutions.end(), "2 * 2 = 4");
    ASSERT_NE(sum, view.solutions.end());
    ASSERT_NE(product, view.solutions.end());
    EXPECT_LT(sum, product);

    // Puzzles full of repeated numbers must not give the same line twice, for any of the targets.
    for (const Numbers& numbers : { Numbers { 2, 2, 1, 1, 1, 1 }, Numbers { 5, 5, 5, 5, 5, 5 }, Numbers { 3, 3, 7, 7, 9, 9 } }) {
        for (const std::uint32_t target : { 4U, 10U, 25U, 63U }) {
            const RecordingView each = solve(numbers, target);
            const std::set<std::string> unique(each.solutions.begin(), each.solutions.end());
            EXPECT_EQ(unique.size(), each.solutions.size()) << "target " << target;
        }
    }
}

TEST(Solver, SixEqualNumbersShareOneDistinctEntry)
{
    InspectingPuzzle puzzle;
    puzzle.numbers = { 7, 7, 7, 7, 7, 7 };
    puzzle.target = 100;
    RecordingView view;
    puzzle.solve(view);
    // Six sevens become one entry with a count of six.
    ASSERT_EQ(puzzle.distinctNumbers().size(), 1U);
    EXPECT_EQ(puzzle.distinctNumbers()[0].value, 7U);
    EXPECT_EQ(puzzle.distinctNumbers()[0].count, 6);

    // The reused puzzle rebuilds the list, sorted from largest to smallest with repeats counted:
    // 4294967295 twice, 4294967294, 2, and 1 twice.
    puzzle.numbers = { 4294967295U, 1, 4294967295U, 2, 4294967294U, 1 };
    puzzle.solve(view);
    const auto& distinct = puzzle.distinctNumbers();
    ASSERT_EQ(distinct.size(), 4U);
    EXPECT_EQ(distinct[0].value, 4294967295U);
    EXPECT_EQ(distinct[0].count, 2);
    EXPECT_EQ(distinct[1].value, 4294967294U);
    EXPECT_EQ(distinct[3].value, 1U);
    EXPECT_EQ(distinct[3].count, 2);
}

TEST(Solver, SolutionTextsBracketOnlyTheOtherLevel)
{
    const Numbers classic { 100, 75, 50, 25, 6, 3 };
    // Brackets go only around an operand of the other level: 100 + (75 / (50 + 25)) brackets a
    // quotient inside a sum and a sum inside a quotient, while 100 + 75 + 50 + 25 - 6 - 3 needs
    // none.
    const std::vector<std::pair<std::uint32_t, std::string>> cases {
        { 241, "100 + 75 + 50 + 25 - 6 - 3 = 241" },
        { 950, "(100 + 75 + 50 + 3) * 25 / 6 = 950" },
        { 953, "(100 * (6 + 3)) + 50 + (75 / 25) = 953" },
        { 101, "100 + (75 / (50 + 25)) = 101" },
        { 909, "(100 + (75 / (50 + 25))) * (6 + 3) = 909" },
    };
    for (const auto& [target, line] : cases) {
        const RecordingView view = solve(classic, target);
        EXPECT_NE(std::find(view.solutions.begin(), view.solutions.end(), line), view.solutions.end()) << line;
        // Each of these targets is hit exactly, so the sides are 0 and the target.
        expectEveryLineTrue(view.solutions, target, 0, target);
    }
}

// Every value of every admissible expression, found by combining any two
// numbers of a multiset at a time; independent of the solver's canonical
// order, so it shows whether the pruning loses a reachable value.
std::set<BigNumber> reachableValues(const Numbers& numbers)
{
    std::set<BigNumber> values;
    std::set<std::vector<std::uint64_t>> seen;
    // Each pending entry is a multiset of values still to be combined; sorting makes equal
    // multisets one key in seen, so each is expanded once.
    std::vector<std::vector<std::uint64_t>> pending { std::vector<std::uint64_t>(numbers.begin(), numbers.end()) };
    while (!pending.empty()) {
        std::vector<std::uint64_t> set = std::move(pending.back());
        pending.pop_back();
        std::sort(set.begin(), set.end());
        if (!seen.insert(set).second)
            continue;
        // Each value of each multiset reached is the value of some expression, including
        // expressions that use only some of the numbers.
        for (const std::uint64_t value : set)
            values.insert(BigNumber(value));
        for (std::size_t i = 0; i < set.size(); ++i) {
            // With the set sorted, set[i] >= set[j] for j < i, so a is the larger operand;
            // subtraction needs a > b so nothing reaches zero, and division must be exact.
            for (std::size_t j = 0; j < i; ++j) {
                const std::uint64_t a = set[i], b = set[j];
                // Plain 64-bit arithmetic; the small numbers given here keep every value far below
                // 2^64.
                std::vector<std::uint64_t> results { a + b, a * b };
                if (a > b)
                    results.push_back(a - b);
                if (a % b == 0)
                    results.push_back(a / b);
                for (const std::uint64_t r : results) {
                    std::vector<std::uint64_t> next;
                    for (std::size_t k = 0; k < set.size(); ++k)
                        if (k != i && k != j)
                            next.push_back(set[k]);
                    next.push_back(r);
                    pending.push_back(std::move(next));
                }
            }
        }
    }
    return values;
}

TEST(Solver, CanonicalShapesOnlyAndNoReachableValueLost)
{
    for (const Numbers& numbers : { Numbers { 100, 75, 50, 25, 6, 3 }, Numbers { 1, 2, 3, 4, 5, 6 },
             Numbers { 2, 2, 1, 1, 1, 1 }, Numbers { 10, 10, 7, 3, 3, 1 } }) {
        InspectingPuzzle puzzle;
        puzzle.numbers = numbers;
        puzzle.target = 500;
        RecordingView view;
        puzzle.solve(view);
        // Every tree the solver completes must keep the shape rules, and its complete values must
        // be exactly the values reachable by any admissible expression.
        EXPECT_TRUE(puzzle.faults.empty()) << puzzle.faults.front();
        EXPECT_EQ(puzzle.completeValues, reachableValues(numbers));
    }
}

TEST(Solver, LargeValuesAreComputedExactly)
{
    // In 32-bit arithmetic 65536 * 65536 wraps to 0 and such puzzles report
    // expressions whose true value is nowhere near the target.
    const std::vector<std::pair<Numbers, std::uint32_t>> cases {
        { { 65536, 65536, 65535, 2, 3, 4 }, 1 },
        { { 4294967295U, 4294967295U, 4294967295U, 4294967295U, 4294967295U, 4294967295U }, 1 },
        { { 4294967295U, 2147483648U, 2147483647U, 65536, 2, 1 }, 4294967295U },
        { { 2147483647U, 2147483648U, 2147483649U, 4294967294U, 4294967295U, 3 }, 2 },
        { { 4294967295U, 4294967295U, 65537, 257, 17, 5 }, 999 },
    };
    // Each case needs products past 32 bits; no complete value may lie nearer to the target than
    // the reported nearest.
    for (const auto& [numbers, target] : cases) {
        InspectingPuzzle puzzle;
        puzzle.numbers = numbers;
        puzzle.target = target;
        RecordingView view;
        puzzle.solve(view);
        EXPECT_TRUE(puzzle.faults.empty()) << puzzle.faults.front();
        ASSERT_FALSE(view.solutions.empty());
        expectEveryLineTrue(view.solutions, target, view.nearestBelow, view.nearestAbove);
        // The reported distance is taken from the above side when there is one, else from the
        // below side; both sides lie at the same distance.
        const BigNumber distance
            = distanceBetween(BigNumber(view.nearestAbove ? view.nearestAbove : view.nearestBelow), target);
        for (const BigNumber& value : puzzle.completeValues)
            EXPECT_GE(distanceBetween(value, target), distance) << "a nearer value " << value.text() << " was not reported";
        // Some complete value must exceed 2^32, showing that large products were formed rather
        // than skipped.
        EXPECT_GT(*puzzle.completeValues.rbegin(), BigNumber(1) * BigNumber(std::uint64_t { 1 } << 32))
            << "large products must be formed";
    }

    // With exact values, every solution for target 1 really is 1.
    const RecordingView wrapped = solve({ 65536, 65536, 65535, 2, 3, 4 }, 1);
    for (const std::string& line : wrapped.solutions)
        EXPECT_TRUE(line.ends_with(" = 1")) << line;
}

TEST(Solver, ProductsOfLargeNumbersAreExact)
{
    // Every value of every expression is checked by the inspection against
    // the checks' own arithmetic; the largest is the product of all six.
    for (const Numbers& numbers : { Numbers { 4294967295U, 4294967295U, 4294967295U, 4294967294U, 65536, 2 },
             Numbers { 4294967295U, 4294967291U, 4294967279U, 4294967231U, 4294967197U, 4294967189U },
             Numbers { 4294967295U, 4294967295U, 4294967295U, 4294967295U, 4294967295U, 4294967295U },
             Numbers { 2147483648U, 2147483647U, 4294967295U, 4294967294U, 3, 2 } }) {
        InspectingPuzzle puzzle;
        puzzle.numbers = numbers;
        puzzle.target = 4294967295U;
        RecordingView view;
        puzzle.solve(view);
        EXPECT_TRUE(puzzle.faults.empty()) << puzzle.faults.front();
        // The product of all six, computed here on its own, must be the largest complete value;
        // the two are compared as text.
        BigNumber product(1);
        for (const std::uint32_t number : numbers)
            product = product * BigNumber(number);
        EXPECT_EQ(puzzle.completeValues.rbegin()->text(), product.text());
        // Products of five and of four of the numbers are among the values too.
        const BigNumber five = *BigNumber::exactQuotient(product, BigNumber(numbers[0]));
        // Dividing the product by the first number and then by the last leaves the products of the
        // other five and four, and both divisions must be exact.
        const BigNumber four = *BigNumber::exactQuotient(five, BigNumber(numbers[5]));
        EXPECT_TRUE(puzzle.completeValues.contains(five)) << five.text();
        EXPECT_TRUE(puzzle.completeValues.contains(four)) << four.text();
    }
}

TEST(Solver, ExactSolutionsThroughValuesBeyondSixtyFourBits)
{
    // Each exact solution needs, in its one canonical form, an intermediate
    // of 2^64 or more; before this was exact the search reported only near
    // misses (195072, 195078 for the first).
    const std::vector<std::tuple<Numbers, std::uint32_t, std::string>> cases {
        { { 4294967295U, 4294967295U, 16843009, 16843009, 3, 1 }, 195075,
            "4294967295 * 4294967295 * 3 / 16843009 / 16843009 = 195075" },
        { { 4294967295U, 4294967295U, 4294967295U, 16843009, 16843009, 16843009 }, 16581375,
            "4294967295 * 4294967295 * 4294967295 / 16843009 / 16843009 / 16843009 = 16581375" },
    };
    // 4294967295 is 255 * 16843009, so 4294967295 * 4294967295 * 3, above 2^64, divided twice by
    // 16843009 leaves 255 * 255 * 3 = 195075; the second case leaves 255 cubed, 16581375.
    for (const auto& [numbers, target, line] : cases) {
        InspectingPuzzle stepwise;
        stepwise.numbers = numbers;
        stepwise.target = target;
        RecordingView expected;
        stepwise.solve(expected);
        EXPECT_TRUE(stepwise.faults.empty()) << stepwise.faults.front();

        // The plain search must report exactly what the step-by-step InspectingPuzzle reports, the
        // exact solution included.
        const RecordingView view = solve(numbers, target);
        EXPECT_EQ(view.calls, expected.calls);
        EXPECT_NE(std::find(view.solutions.begin(), view.solutions.end(), line), view.solutions.end()) << line;
        EXPECT_EQ(view.nearestBelow, 0U);
        EXPECT_EQ(view.nearestAbove, target);
        expectEveryLineTrue(view.solutions, target, 0, target);
    }
}

TEST(Solver, TwoRunsOnOnePuzzleAgree)
{
    Puzzle puzzle;
    const auto first = solveCalls(puzzle, { 100, 75, 50, 25, 6, 3 }, 952);
    const auto second = solveCalls(puzzle, { 100, 75, 50, 25, 6, 3 }, 952);
    // Two runs on one Puzzle report alike.
    EXPECT_EQ(first, second);
    // The numbers were sorted in place by the first run; the result does not
    // depend on the order they are given in.
    EXPECT_EQ(solveCalls(puzzle, { 3, 25, 100, 6, 50, 75 }, 952), first);
}

TEST(Solver, ReplacedStepsAreCalledAndChangeNothing)
{
    // A subclass gets every step through its replacements; the search of a
    // plain Puzzle must report exactly what the step-by-step search reports.
    for (const auto& [numbers, target] : std::vector<std::pair<Numbers, std::uint32_t>> {
             { { 100, 75, 50, 25, 6, 3 }, 952 },
             { { 1, 2, 3, 4, 5, 6 }, 100 },
             { { 1, 1, 1, 1, 1, 2 }, 11 },
             { { 4294967295U, 65536, 65536, 2147483648U, 3, 1 }, 4294967295U },
             { { 9, 9, 9, 5, 5, 2 }, 1 } }) {
        InspectingPuzzle puzzle;
        puzzle.numbers = numbers;
        puzzle.target = target;
        RecordingView inspected;
        puzzle.solve(inspected);
        // More than 1000 steps shows that the overrides are reached; equal calls show that the
        // plain search reports as the step loop does.
        EXPECT_GT(puzzle.steps, 1000U);
        EXPECT_EQ(inspected.calls, solve(numbers, target).calls) << "target " << target;
    }
}

// Runs another search, on the same thread, inside each report it gets.
class NestingView : public RecordingView {
public:
    NestingView(const Numbers& numbers, std::uint32_t target)
        : m_numbers(numbers)
        , m_target(target)
    {
    }
    void addSolution(std::string text) override
    {
        // Records the report first, then runs a whole fresh search on this thread before returning
        // to the outer one.
        RecordingView::addSolution(std::move(text));
        innerCalls.push_back(solve(m_numbers, m_target).calls);
    }

    std::vector<std::vector<std::string>> innerCalls;

private:
    Numbers m_numbers;
    std::uint32_t m_target;
};

TEST(Solver, AViewMayRunAnotherSearchInsideAReport)
{
    // Plain and wide arithmetic, each inside the other and inside itself.
    const std::vector<std::pair<Numbers, std::uint32_t>> puzzles {
        { { 100, 75, 50, 25, 6, 3 }, 952 },
        { { 4294967295U, 4294967295U, 16843009, 16843009, 3, 1 }, 195075 },
    };
    for (const auto& [outerNumbers, outerTarget] : puzzles) {
        for (const auto& [innerNumbers, innerTarget] : puzzles) {
            Puzzle puzzle;
            puzzle.numbers = outerNumbers;
            puzzle.target = outerTarget;
            NestingView view(innerNumbers, innerTarget);
            puzzle.solve(view);
            // The outer reports are unchanged by the nested runs, there is one inner run per
            // addSolution, and each inner run reports as it does alone, for every pairing of the
            // two puzzles.
            EXPECT_EQ(view.calls, solve(outerNumbers, outerTarget).calls) << outerTarget << " around " << innerTarget;
            EXPECT_EQ(view.innerCalls.size(),
                static_cast<std::size_t>(std::count_if(view.calls.begin(), view.calls.end(),
                    [](const std::string& call) { return call.starts_with("addSolution"); })));
            const auto alone = solve(innerNumbers, innerTarget).calls;
            for (const auto& calls : view.innerCalls)
                EXPECT_EQ(calls, alone) << innerTarget << " inside " << outerTarget;
        }
    }
}

class ThrowingView : public RecordingView {
public:
    void addSolution(std::string text) override
    {
        RecordingView::addSolution(std::move(text));
        // Throws after recording the third line, so the view holds exactly three.
        if (solutions.size() == 3)
            throw std::runtime_error("display refused the line");
    }
};

TEST(Solver, ViewFailureEndsTheRunAndReachesTheCaller)
{
    Puzzle puzzle;
    puzzle.numbers = { 1, 2, 3, 4, 5, 6 };
    puzzle.target = 100;
    ThrowingView view;
    // The exception leaves solve and reaches the test, and the same Puzzle then runs like a fresh
    // one.
    EXPECT_THROW(puzzle.solve(view), std::runtime_error);
    EXPECT_EQ(view.solutions.size(), 3U);
    // Nothing of the broken run leaks into the next one.
    EXPECT_EQ(solveCalls(puzzle, { 1, 2, 3, 4, 5, 6 }, 100), solve({ 1, 2, 3, 4, 5, 6 }, 100).calls);
}

class StoppingView : public RecordingView {
public:
    explicit StoppingView(Puzzle& puzzle)
        : m_puzzle(puzzle)
    {
    }
    void addSolution(std::string text) override
    {
        RecordingView::addSolution(std::move(text));
        // The stop is asked for inside the fifth addSolution, and nothing is reported after it.
        if (solutions.size() == 5)
            m_puzzle.requestStop();
    }

private:
    Puzzle& m_puzzle;
};

TEST(Solver, StopEndsTheRunAfterTheCurrentStep)
{
    Puzzle puzzle;
    puzzle.numbers = { 1, 2, 3, 4, 5, 6 };
    puzzle.target = 100;
    StoppingView view(puzzle);
    puzzle.solve(view);
    EXPECT_EQ(view.solutions.size(), 5U);
    EXPECT_TRUE(view.calls.back().starts_with("addSolution"));

    // A stop requested between runs does not affect the next one.
    puzzle.requestStop();
    EXPECT_EQ(solveCalls(puzzle, { 1, 2, 3, 4, 5, 6 }, 100), solve({ 1, 2, 3, 4, 5, 6 }, 100).calls);
}

// Counts steps on the solving thread while another thread watches the count.
class CountingPuzzle : public Puzzle {
public:
    void checkResult(View& view) override
    {
        // Relaxed order suffices: the other thread reads the count only to decide when to ask for
        // a stop.
        steps.fetch_add(1, std::memory_order_relaxed);
        Puzzle::checkResult(view);
    }
    std::atomic<std::uint64_t> steps { 0 };
};

TEST(Solver, StopFromAnotherThreadIsPrompt)
{
    // A full run first gives the step and call counts to compare against.
    CountingPuzzle full;
    full.numbers = { 1, 2, 3, 4, 5, 6 };
    full.target = 100;
    RecordingView fullView;
    full.solve(fullView);

    CountingPuzzle puzzle;
    puzzle.numbers = full.numbers;
    puzzle.target = 100;
    RecordingView view;
    std::thread solver([&] { puzzle.solve(view); });
    // Waits until the search is well under way before asking it to stop.
    while (puzzle.steps.load() < 1000)
        std::this_thread::yield();
    const auto askedAt = std::chrono::steady_clock::now();
    puzzle.requestStop();
    solver.join();
    // The stop must end the run within 200 ms, before it would have finished on its own.
    EXPECT_LT(std::chrono::steady_clock::now() - askedAt, std::chrono::milliseconds(200));
    EXPECT_LT(puzzle.steps.load(), full.steps.load());
    EXPECT_LT(view.calls.size(), fullView.calls.size());
}

// Puzzles of every shape from a fixed seed: small numbers that repeat, the
// usual large and small cards, and values anywhere up to 4294967295, with
// ordinary and far-off targets.
std::vector<std::pair<Numbers, std::uint32_t>> seededPuzzles()
{
    static constexpr std::array<std::uint32_t, 14> cards { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 25, 50, 75, 100 };
    // A fixed seed makes the 40 puzzles, eight of each kind, the same on every run.
    std::mt19937 random(20261211);
    const auto below = [&](std::uint32_t limit) { return static_cast<std::uint32_t>(random() % limit); };
    std::vector<std::pair<Numbers, std::uint32_t>> puzzles;
    for (int kind = 0; kind < 5; ++kind) {
        for (int i = 0; i < 8; ++i) {
            Numbers numbers {};
            for (std::uint32_t& number : numbers) {
                switch (kind) {
                case 0: number = 1 + below(4); break;
                case 1: number = cards[below(cards.size())]; break;
                case 2: number = 1 + below(1000); break;
                // Kind 3 takes values within 2 of 4294967295 or powers of two up to 2^31; kind 4
                // takes odd values anywhere.
                case 3: number = below(2) != 0 ? 4294967295U - below(3) : 1U << below(32); break;
                default: number = static_cast<std::uint32_t>(random()) | 1U; break;
                }
            }
            // The small kinds get targets from 1 to 999 and the large kinds odd targets anywhere;
            // the | 1U keeps every target nonzero.
            const std::uint32_t target = kind < 3 ? 1 + below(999) : static_cast<std::uint32_t>(random()) | 1U;
            puzzles.emplace_back(numbers, target);
        }
    }
    return puzzles;
}

TEST(Solver, EveryPuzzleReportsAsTheStepLoopDoes)
{
    for (const auto& [numbers, target] : seededPuzzles()) {
        CountingPuzzle stepwise;
        stepwise.numbers = numbers;
        stepwise.target = target;
        RecordingView expected;
        // CountingPuzzle goes through the overridden step, and the plain search must match its
        // calls.
        stepwise.solve(expected);
        ASSERT_GT(stepwise.steps.load(), 0U);
        EXPECT_EQ(solve(numbers, target).calls, expected.calls)
            << numbers[0] << " " << numbers[1] << " " << numbers[2] << " " << numbers[3] << " " << numbers[4] << " "
            << numbers[5] << " -> " << target;
    }
}

// The search as its rules read, written plainly and apart from the solver:
// a recursion over postfix sequences in the checks' own arithmetic, with the
// View contract applied to each complete expression. Its calls are in the
// same form as RecordingView's.
class ReferenceSearch {
public:
    ReferenceSearch(Numbers numbers, std::uint32_t target)
        : m_target(target)
    {
        // Numbers are sorted from largest to smallest, and equal ones are merged into one entry
        // with a count.
        std::sort(numbers.begin(), numbers.end(), std::greater<>());
        for (const std::uint32_t number : numbers) {
            if (!m_distinct.empty() && m_distinct.back().value == BigNumber(number))
                ++m_distinct.back().count;
            else
                m_distinct.push_back({ BigNumber(number), 1, 0 });
        }
        // The empty expression is not checked; every number may open one.
        visitLonger();
    }

    std::vector<std::string> calls;

private:
    // Codes 0 to 5 are the entries of m_distinct by index and 6 to 9 are the operators, so one
    // loop over 0..9 tries every next symbol of a postfix sequence.
    enum Code { add = 6, subtract = 7, multiply = 8, divide = 9 };
    enum Type { number, additive, multiplicative };
    struct Distinct {
        BigNumber value;
        int count;
        int used;
    };
    struct Node {
        int code;
        BigNumber value;
        int left;
        int right;
    };

    // Codes below 6 are numbers, 6 and 7 additive, 8 and 9 multiplicative.
    static Type typeOf(int code) { return code < add ? number : code < multiply ? additive : multiplicative; }

    // Checks the sequence as it stands, then tries every extension; push and pop bracket each try,
    // so the state after visit is as it was before.
    void visit()
    {
        check();
        visitLonger();
    }
    void visitLonger()
    {
        for (int code = 0; code < 10; ++code) {
            // Number codes past the last distinct entry are skipped: with six equal numbers, code
            // 0 alone stands for a number.
            if (code < add && code >= static_cast<int>(m_distinct.size()))
                continue;
            if (push(code)) {
                visit();
                pop();
            }
        }
    }

    // Adds one symbol if the rules allow it and reports whether it did; a refused symbol changes
    // nothing.
    bool push(int code)
    {
        Node node { code, BigNumber(0), -1, -1 };
        if (code < add) {
            Distinct& entry = m_distinct[static_cast<std::size_t>(code)];
            // A number whose copies are all in use cannot be pushed again, so equal numbers never
            // give two orders of one sequence.
            if (entry.used == entry.count)
                return false;
            ++entry.used;
            node.value = entry.value;
        } else {
            // An operator takes the top two open subexpressions, left then right, so it cannot
            // apply to fewer than two.
            if (m_open.size() < 2)
                return false;
            const Node& a = m_nodes[static_cast<std::size_t>(m_open[m_open.size() - 2])];
            const Node& b = m_nodes[static_cast<std::size_t>(m_open.back())];
            // The shape rules InspectingPuzzle checks: larger operand on the left, non-increasing
            // right operands along one operator's chain, no right operand of the same level, no
            // addition after a subtraction or multiplication after a division on the left, no
            // subtraction to zero, no operand 1 for multiplication or division, and exact division
            // only.
            if (a.value < b.value)
                return false;
            if (a.code == code && m_nodes[static_cast<std::size_t>(a.right)].value < b.value)
                return false;
            const Type bType = typeOf(b.code);
            std::optional<BigNumber> value;
            switch (code) {
            case add:
                if (bType != additive && a.code != subtract)
                    value = a.value + b.value;
                break;
            case subtract:
                if (bType != additive && a.value != b.value)
                    value = a.value - b.value;
                break;
            case multiply:
                if (b.value != BigNumber(1) && bType != multiplicative && a.code != divide)
                    value = a.value * b.value;
                break;
            default:
                if (b.value != BigNumber(1) && bType != multiplicative)
                    value = BigNumber::exactQuotient(a.value, b.value);
                break;
            }
            if (!value)
                return false;
            // The new node records the indices of its operands so that pop can put them back.
            node = Node { code, *value, m_open[m_open.size() - 2], m_open.back() };
            m_open.resize(m_open.size() - 2);
        }
        m_nodes.push_back(node);
        m_open.push_back(static_cast<int>(m_nodes.size() - 1));
        return true;
    }

    // Undoes the last push: a number gives back its copy, and an operator puts its left and right
    // operands back on the open stack in their order.
    void pop()
    {
        const Node node = m_nodes.back();
        m_nodes.pop_back();
        m_open.pop_back();
        if (node.code < add) {
            --m_distinct[static_cast<std::size_t>(node.code)].used;
        } else {
            m_open.push_back(node.left);
            m_open.push_back(node.right);
        }
    }

    void check()
    {
        // Only a single open subexpression is a complete expression; partial sequences are not
        // reported.
        if (m_open.size() != 1)
            return;
        const BigNumber& value = m_nodes[static_cast<std::size_t>(m_open[0])].value;
        const BigNumber distance = distanceBetween(value, m_target);
        const bool below = value < BigNumber(m_target);
        // Farther values are ignored. A strictly nearer one starts afresh with clear and a
        // setNearest of its own side; one at the same distance sets its side only if that side is
        // still empty. Target 11: 10 first gives "setNearest 10 0", and a later 12 gives
        // "setNearest 10 12".
        if (m_best && distance > *m_best)
            return;
        if (!m_best || distance < *m_best) {
            m_best = distance;
            calls.push_back("clearSolutions");
            // An exact hit is not below the target, so it goes to the above side: "setNearest 0
            // 952". Every single number is within 2^32 of a 32-bit target, so the nearest values
            // stay below 2^33 and low64 holds them.
            m_below = below ? value.low64() : 0;
            m_above = below ? 0 : value.low64();
            calls.push_back("setNearest " + std::to_string(m_below) + " " + std::to_string(m_above));
        } else if ((below ? m_below : m_above) == 0) {
            (below ? m_below : m_above) = value.low64();
            calls.push_back("setNearest " + std::to_string(m_below) + " " + std::to_string(m_above));
        }
        calls.push_back("addSolution " + text(m_open[0]).first + " = " + value.text());
    }

    // Returns the text and the level of a subtree, bracketing a child only when it is of the other
    // level, so (100 + 6) * 75 keeps its bracket while 100 + 75 - 25 has none.
    std::pair<std::string, Type> text(int index) const
    {
        const Node& node = m_nodes[static_cast<std::size_t>(index)];
        if (node.code < add)
            return { node.value.text(), number };
        static constexpr std::array<const char*, 4> signs { " + ", " - ", " * ", " / " };
        const Type type = typeOf(node.code);
        const Type otherLevel = type == additive ? multiplicative : additive;
        const auto operand = [&](int child) {
            const auto [childText, childType] = text(child);
            return childType == otherLevel ? "(" + childText + ")" : childText;
        };
        return { operand(node.left) + signs[static_cast<std::size_t>(node.code - add)] + operand(node.right), type };
    }

    std::uint32_t m_target;
    // m_nodes keeps every node currently pushed, and m_open holds, in postfix order, the indices
    // of the subtrees not yet used as operands.
    std::vector<Distinct> m_distinct;
    std::vector<Node> m_nodes;
    std::vector<int> m_open;
    // The distance of the nearest value so far; empty until the first complete expression.
    std::optional<BigNumber> m_best;
    std::uint64_t m_below { 0 };
    std::uint64_t m_above { 0 };
};

// Seeded puzzles of every kind for comparing the search with the reference:
// repeated small numbers, the usual cards, values near 2^31 and 2^32, and
// values whose products of two to six cross 2^63 and 2^64, where the
// search's arithmetic changes; numbers are drawn from a pool of one to six
// values, so that many puzzles repeat numbers and stay quick to search.
std::vector<std::pair<Numbers, std::uint32_t>> differentialPuzzles(std::size_t count)
{
    static constexpr std::array<std::uint32_t, 14> cards { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 25, 50, 75, 100 };
    // Near the k-th root of 2^64 for k = 1 (as near as inputs go) to 6.
    static constexpr std::array<std::uint32_t, 6> roots { 4294967295U, 4294967295U, 2642245, 65536, 7131, 1625 };
    std::mt19937 random(20261213);
    const auto below = [&](std::uint32_t limit) { return static_cast<std::uint32_t>(random() % limit); };
    std::vector<std::pair<Numbers, std::uint32_t>> puzzles;
    while (puzzles.size() < count) {
        const std::uint32_t kind = below(7);
        std::array<std::uint32_t, 6> pool {};
        for (std::uint32_t& value : pool) {
            switch (kind) {
            case 0: value = 1 + below(4); break;
            case 1: value = cards[below(cards.size())]; break;
            case 2: value = 1 + below(1000); break;
            // Kind 3 mixes values within 2 of 2^31 with small ones; kind 4 mixes values within 3
            // of 4294967295 with small ones; kind 5 takes values within 3 of the roots,
            // subtracting only at the top so that nothing wraps past 4294967295.
            case 3: value = below(2) != 0 ? 2147483648U + below(5) - 2 : 1 + below(10); break;
            case 4: value = below(3) != 0 ? 4294967295U - below(4) : 1 + below(100); break;
            case 5:
                value = roots[below(roots.size())];
                value = value > 4294967291U ? value - below(4) : value + below(7) - 3;
                break;
            default: value = static_cast<std::uint32_t>(random()) | 1U; break;
            }
        }
        // Numbers are drawn from the first one to six pool values, so a pool of one gives six
        // equal numbers.
        const std::uint32_t poolSize = 1 + below(6);
        Numbers numbers {};
        for (std::uint32_t& number : numbers)
            number = pool[below(poolSize)];
        std::uint32_t target = 1 + below(999);
        // Half the large kinds get an odd target anywhere; the rest keep a target from 1 to 999.
        if (kind >= 3 && below(2) != 0)
            target = static_cast<std::uint32_t>(random()) | 1U;
        puzzles.emplace_back(numbers, target);
    }
    return puzzles;
}

TEST(Solver, EveryPuzzleReportsAsTheReferenceDoes)
{
#if defined(NDEBUG)
    constexpr std::size_t count = 2000;
#else
    // Unoptimised and sanitised builds check fewer.
    constexpr std::size_t count = 200;
#endif
    for (const auto& [numbers, target] : differentialPuzzles(count)) {
        // The reference builds its calls in its constructor, and the solver must match them call
        // for call.
        const ReferenceSearch reference(numbers, target);
        ASSERT_EQ(solve(numbers, target).calls, reference.calls)
            << numbers[0] << " " << numbers[1] << " " << numbers[2] << " " << numbers[3] << " " << numbers[4] << " "
            << numbers[5] << " -> " << target;
    }
}

// Requests a stop from inside the View at its n-th call of any kind.
class StopAtCallView : public RecordingView {
public:
    StopAtCallView(Puzzle& puzzle, std::size_t stopAt)
        : m_puzzle(puzzle)
        , m_stopAt(stopAt)
    {
    }
    void addSolution(std::string text) override
    {
        RecordingView::addSolution(std::move(text));
        counted();
    }
    void clearSolutions() override
    {
        RecordingView::clearSolutions();
        counted();
    }
    void setNearest(std::uint64_t below, std::uint64_t above) override
    {
        RecordingView::setNearest(below, above);
        counted();
    }

private:
    // calls grows with every kind of report, so the stop is asked for inside the stopAt-th call.
    void counted()
    {
        if (calls.size() == m_stopAt)
            m_puzzle.requestStop();
    }

    Puzzle& m_puzzle;
    std::size_t m_stopAt;
};

TEST(Solver, StopInsideAReportEndsBothSearchesAlike)
{
    // Whichever call asks for the stop, the report of the state in progress
    // is finished (it ends with its addSolution) and nothing follows it.
    for (const auto& [numbers, target] : seededPuzzles()) {
        const std::vector<std::string> full = solve(numbers, target).calls;
        // Up to the first 40 calls of each seeded puzzle are tried as stop points.
        for (std::size_t stopAt = 1; stopAt <= std::min<std::size_t>(full.size(), 40); ++stopAt) {
            std::size_t end = stopAt;
            // The expected calls run to the first addSolution at or after the stop: a stop at call
            // 1, a clearSolutions, still gives clear, setNearest and add.
            while (end < full.size() && !full[end - 1].starts_with("addSolution "))
                ++end;
            const std::vector<std::string> expected(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(end));

            Puzzle direct;
            direct.numbers = numbers;
            direct.target = target;
            StopAtCallView directView(direct, stopAt);
            // The plain Puzzle and the CountingPuzzle must both stop at that place.
            direct.solve(directView);
            EXPECT_EQ(directView.calls, expected) << "target " << target << ", stop at call " << stopAt;

            CountingPuzzle stepwise;
            stepwise.numbers = numbers;
            stepwise.target = target;
            StopAtCallView stepwiseView(stepwise, stopAt);
            stepwise.solve(stepwiseView);
            EXPECT_EQ(stepwiseView.calls, expected) << "target " << target << ", stop at call " << stopAt;
        }
    }
}

}
}
