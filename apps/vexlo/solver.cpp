// The exhaustive search and the text of a solution.
//
// Values are exact whatever their size. A puzzle whose every possible
// value fits in 64 bits (all ordinary ones) is searched in plain 64-bit
// arithmetic; any other one in the 192-bit arithmetic of UInt192, which no
// value of six numbers below 2^32 can exceed.
#include "solver.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <type_traits>
#include <typeinfo>

namespace vexlo {

namespace {

// Whether b divides a; if so, `quotient` is a / b.
inline bool divideExactly(std::uint64_t a, std::uint64_t b, std::uint64_t& quotient)
{
    // One division gives the quotient and, through it, the remainder. On
    // current processors a 64-bit division costs less than the branches
    // that would avoid it or narrow it to 32 bits.
    quotient = a / b;
    return quotient * b == a;
}

inline bool divideExactly(const UInt192& a, const UInt192& b, UInt192& quotient)
{
    return UInt192::divideExactly(a, b, quotient);
}

// Whether operator `code` may combine A (left) and B (right), and if so
// their value. These are the whole pruning rules: each one leaves a single
// canonical shape for a group of equivalent expressions. Value is either
// 64-bit, where the caller knows that no sum or product can overflow, or
// UInt192, which nothing overflows. The larger operand is always the left
// one: the caller has refused a < b, the same for every operator.
template<typename Value>
inline bool combine(std::int32_t code, const Value& a, std::int32_t aCode, const Value& aRightValue, const Value& b,
    Puzzle::ELTYPE bType, Value& value)
{
    // A chain of one operator takes its right-hand operands in
    // non-increasing order.
    if (aCode == code && aRightValue < b)
        return false;
    switch (code) {
    case Puzzle::ADD:
        if (bType == Puzzle::ADDITIVE || aCode == Puzzle::SUBTRACT)
            return false;
        value = a + b;
        return true;
    case Puzzle::SUBTRACT:
        // Equal operands would give 0, which is never formed.
        if (bType == Puzzle::ADDITIVE || a == b)
            return false;
        value = a - b;
        return true;
    case Puzzle::MULTIPLY:
        if (b == Value { 1 } || bType == Puzzle::MULTIPLICATIVE || aCode == Puzzle::DIVIDE)
            return false;
        value = a * b;
        return true;
    case Puzzle::DIVIDE:
        if (b == Value { 1 } || bType == Puzzle::MULTIPLICATIVE)
            return false;
        return divideExactly(a, b, value);
    default:
        return false;
    }
}

// A bound on every value an expression over `numbers` can take: the
// product of max(n, 2) over them (see uint192.h).
UInt192 valueBound(const std::array<std::uint32_t, 6>& numbers)
{
    UInt192 bound { 1 };
    for (const std::uint32_t number : numbers)
        bound = bound * UInt192 { std::max<std::uint64_t>(number, 2) };
    return bound;
}

// Where collectValues() marks the values that complete expressions take.
class ReachedValues {
public:
    explicit ReachedValues(std::span<std::uint8_t> reached)
        : m_reached(reached)
    {
    }
    void mark(std::uint64_t value) const
    {
        if (value < m_reached.size())
            m_reached[value] = 1;
    }
    void mark(const UInt192& value) const
    {
        if (value.fitsIn64())
            mark(value.low());
    }

private:
    std::span<std::uint8_t> m_reached;
};

}

// A step of the direct search below. Where the platform has native
// thread-local storage, the search keeps its state in one object per
// thread and its steps are static: they reach the state at a fixed place,
// so no pointer travels along the recursion and every step has one more
// register to work with. MinGW only emulates such storage, at the cost of
// a call in every step; there each search is an object of its own and its
// steps are member functions.
#ifdef __MINGW32__
#define VEXLO_SEARCH_STEP
#define VEXLO_SEARCH_STATE State s
#else
#define VEXLO_SEARCH_STEP static
#define VEXLO_SEARCH_STATE static constinit thread_local State s
#endif

// The search of an object that is exactly a Puzzle, where no step can have
// been replaced. It visits the same states in the same order as the step
// loop, but as a recursion over a compact copy of the open operands, and
// builds `elements` only for an expression that is near enough to report;
// reporting itself is left to checkResult, so the View sees the same calls.
//
// Sink is the View of solve(), or the ReachedValues of collectValues(),
// which takes the value of every complete expression and reports nothing.
//
// The number of open operands and the type of the top one are template
// arguments, so that combine() is specialised for each operator and each
// right-operand type, and the rules that cannot apply fold away. Value is
// the arithmetic of the puzzle (see the top of this file).
template<typename Value, typename Sink>
class Puzzle::DirectSearch {
public:
    // Searches `puzzle`, reporting to `sink`.
    void run(Puzzle& puzzle, Sink& sink)
    {
        s = State {};
        s.puzzle = &puzzle;
        s.sink = &sink;
        s.stop = &puzzle.stopRequested;
        s.target = puzzle.target;
        std::uint32_t copy = 0;
        for (std::size_t i = 0; i < puzzle.distinct.size(); ++i) {
            const Number& number = puzzle.distinct[i];
            s.firstCopy |= 1U << copy;
            for (std::int32_t n = 0; n < number.count; ++n, ++copy) {
                s.copyValue[copy] = number.value;
                s.copyCode[copy] = static_cast<std::int32_t>(i);
                // A zero, which callers never give, is never pushed, as in pushElement.
                if (number.value != 0)
                    s.unused |= 1U << copy;
            }
        }
        s.fullLength = 2 * std::popcount(s.unused) - 1;
        refreshWindow();
        // Every number in turn opens an expression, the largest first.
        if (s.unused != 0)
            expand<0, NUMBER>(0, Value { 0 }, Value { 0 }, 0);
    }

private:
    // Six numbers never leave more than six operands open.
    static constexpr std::int32_t maxOpen = 6;
    static constexpr bool collecting = std::is_same_v<Sink, const ReachedValues>;

    // Calls `tryOne` with each operator in search order, as a compile-time
    // constant, until one of the calls returns false. The steps force this
    // and their `tryOne` in line: left to itself the compiler moves some of
    // them out of line as the steps grow, at the cost of a call per state.
    template<typename F>
    [[gnu::always_inline]] static bool forEachOperator(F&& tryOne)
    {
        return tryOne(std::integral_constant<std::int32_t, ADD> {})
            && tryOne(std::integral_constant<std::int32_t, SUBTRACT> {})
            && tryOne(std::integral_constant<std::int32_t, MULTIPLY> {})
            && tryOne(std::integral_constant<std::int32_t, DIVIDE> {});
    }

    // Operator `code` in a set of operators.
    static constexpr unsigned bit(std::int32_t code) { return 1U << (code - ADD); }

    // The value of operator `code` on a and b, which the rules allow; false
    // for a division that is not exact.
    template<std::int32_t Code>
    [[gnu::always_inline]] static bool apply(const Value& a, const Value& b, Value& value)
    {
        if constexpr (Code == ADD)
            value = a + b;
        else if constexpr (Code == SUBTRACT)
            value = a - b;
        else if constexpr (Code == MULTIPLY)
            value = a * b;
        else
            return divideExactly(a, b, value);
        return true;
    }

    // The stop flag is read before each report and before each number but
    // the last is pushed, not at every state: between two readings lie at
    // most the reductions that finish one expression, a few hundred states
    // at the very most, so a stop still acts within microseconds, and
    // nothing is reported once it has been seen.
    VEXLO_SEARCH_STEP bool stopped() { return s.stop->load(std::memory_order_relaxed); }

    // checkResult acts on exactly the values whose distance from the target
    // is at most bestDistance; that is one closed range, kept as its low end
    // and width so that the test is a subtraction and a comparison.
    VEXLO_SEARCH_STEP void refreshWindow()
    {
        const std::uint64_t best = s.puzzle->bestDistance;
        const std::uint64_t high
            = best > std::numeric_limits<std::uint64_t>::max() - s.target ? std::numeric_limits<std::uint64_t>::max()
                                                                            : s.target + best;
        s.low = s.target > best ? s.target - best : 0;
        s.span = high - s.low;
    }
    // Asked of every complete expression: collecting takes the value here
    // and reports none.
    VEXLO_SEARCH_STEP bool nearEnough(const Value& value)
    {
        if constexpr (collecting) {
            s.sink->mark(value);
            return false;
        } else if constexpr (std::is_same_v<Value, std::uint64_t>) {
            return value - s.low <= s.span;
        } else {
            // The window never reaches 2^64: it is at most a number's
            // distance from a target below 2^32.
            return value.fitsIn64() && value.low() - s.low <= s.span;
        }
    }

    // A complete expression whose last element has code `lastCode`; false
    // once a stop was seen.
    [[gnu::always_inline]] VEXLO_SEARCH_STEP bool complete(std::int32_t length, const Value& value, std::int32_t lastCode)
    {
        if (nearEnough(value))
            return report(length, lastCode);
        return true;
    }

    // Visits one state and everything below it; false once a stop was seen.
    template<std::int32_t Open, ELTYPE TopType>
    [[gnu::always_inline]] VEXLO_SEARCH_STEP bool visit(
        std::int32_t length, const Value& value, const Value& rightValue, std::int32_t code)
    {
        if constexpr (Open == 1) {
            if (!complete(length, value, code))
                return false;
            // When the last number is all that can follow, this state is
            // one step from complete: it is decided without expanding it.
            if ((s.unused & (s.unused - 1)) == 0) {
                const auto copy = static_cast<std::int32_t>(__builtin_ctz(s.unused));
                const Value last = s.copyValue[static_cast<std::size_t>(copy)];
                if (value < last)
                    return true;
                s.codes[length] = copy;
                return finish<NUMBER>(value, code, rightValue, last);
            }
        }
        return expand<Open, TopType>(length, value, rightValue, code);
    }

    // Visits every state one element longer than this one, in search order:
    // the numbers still available (at least one is), largest first, then
    // the four operators. The top operand travels as arguments, so that it
    // stays in registers; the ones below it live in the state's open arrays.
    template<std::int32_t Open, ELTYPE TopType>
    VEXLO_SEARCH_STEP bool expand(std::int32_t length, Value topValue, Value topRight, std::int32_t topCode)
    {
        if constexpr (Open > 0)
            storeOpen(Open - 1, topValue, topRight, topCode);
        if (!pushNumbers<Open>(length))
            return false;
        if constexpr (Open >= 2) {
            const Value aValue = s.openValue[Open - 2];
            const Value aRight = s.openRight[Open - 2];
            const std::int32_t aCode = s.openCode[Open - 2];
            if (aValue < topValue)
                return true;
            // A number is still left after any of these, so each new state
            // is expanded again.
            const bool goOn = forEachOperator([&](auto code) __attribute__((always_inline)) {
                Value value;
                if (!combine(code, aValue, aCode, aRight, topValue, TopType, value))
                    return true;
                s.codes[length] = code;
                return visit<Open - 1, typeOf(code)>(length + 1, value, topValue, code);
            });
            // The new states stored their top operands over A. Nothing
            // below them reads A, but the states that follow this one do.
            storeOpen(Open - 2, aValue, aRight, aCode);
            return goOn;
        }
        return true;
    }

    // The number states of expand(), one for each number still available.
    template<std::int32_t Open>
    [[gnu::always_inline]] VEXLO_SEARCH_STEP bool pushNumbers(std::int32_t length)
    {
        if ((s.unused & (s.unused - 1)) == 0)
            return pushLastNumber<Open>(length);
        // With two numbers or more still left at most four are in use, so
        // at most four operands are open.
        if constexpr (Open + 2 <= maxOpen) {
            // The first unused copy of each value, in the order of `distinct`.
            const std::uint32_t candidates = s.unused & (s.firstCopy | ~(s.unused << 1));
            for (std::uint32_t each = candidates; each != 0; each &= each - 1) {
                if (stopped())
                    return false;
                const auto copy = static_cast<std::int32_t>(__builtin_ctz(each));
                s.unused ^= 1U << copy;
                s.codes[length] = copy;
                const bool goOn = visit<Open + 1, NUMBER>(
                    length + 1, s.copyValue[static_cast<std::size_t>(copy)], Value { 0 }, copy);
                s.unused ^= 1U << copy;
                if (!goOn)
                    return false;
            }
        }
        return true;
    }

    // The state that uses the last number. Below it only reductions
    // remain; they never look at what is left, so nothing is counted.
    template<std::int32_t Open>
    [[gnu::always_inline]] VEXLO_SEARCH_STEP bool pushLastNumber(std::int32_t length)
    {
        const auto copy = static_cast<std::int32_t>(__builtin_ctz(s.unused));
        const Value value = s.copyValue[static_cast<std::size_t>(copy)];
        s.codes[length] = copy;
        if constexpr (Open == 0) {
            // The only number there is: the whole search is this one state.
            return complete(length + 1, value, copy);
        } else if constexpr (Open == 1) {
            // visit() has decided this state without expanding it.
            return true;
        } else {
            // A state whose top two operands cannot be combined ends at once:
            // it is told apart here, without a call.
            if (s.openValue[Open - 1] < value)
                return true;
            return reduceHere<Open + 1, NUMBER>(length + 1, value);
        }
    }

    // expand() once every number is in use: only the top two operands can
    // be combined, the top one is always the right operand (so its own
    // right operand no longer matters), nothing is stored over the others,
    // and the depth is known, so the compiler can unroll the last levels.
    // The caller has made sure that the top operand is not the larger one.
    template<std::int32_t Open, ELTYPE TopType>
    VEXLO_SEARCH_STEP bool reduce(std::int32_t length, Value topValue)
    {
        return reduceHere<Open, TopType>(length, topValue);
    }
    // The body of reduce(), for the caller that has it in line: the state
    // that pushes the last number.
    template<std::int32_t Open, ELTYPE TopType>
    [[gnu::always_inline]] VEXLO_SEARCH_STEP bool reduceHere(std::int32_t length, Value topValue)
    {
        if constexpr (Open == 2) {
            return finish<TopType>(s.openValue[0], s.openCode[0], s.openRight[0], topValue);
        } else {
            const Value aValue = s.openValue[Open - 2];
            const Value aRight = s.openRight[Open - 2];
            const std::int32_t aCode = s.openCode[Open - 2];
            // The operand each result meets next.
            const Value below = s.openValue[Open - 3];
            return forEachOperator([&](auto code) __attribute__((always_inline)) {
                Value value;
                if (!combine(code, aValue, aCode, aRight, topValue, TopType, value))
                    return true;
                if (below < value)
                    return true;
                s.codes[length] = code;
                return reduce<Open - 1, typeOf(code)>(length + 1, value);
            });
        }
    }

    // The last step of every expression: A (left) and the top operand B
    // (right) with no number left, so the expression is as long as it can
    // be. Every operator is decided here, and the rare results near enough
    // to report are left to finishNear, so that this step keeps everything
    // in registers and calls nothing on its usual path.
    template<ELTYPE BType>
    [[gnu::noinline]] VEXLO_SEARCH_STEP bool finish(Value a, std::int32_t aCode, Value aRight, Value b)
    {
        unsigned near = 0;
        forEachOperator([&](auto code) __attribute__((always_inline)) {
            Value value;
            if (combine(code, a, aCode, aRight, b, BType, value) && nearEnough(value))
                near |= bit(code);
            return true;
        });
        return near == 0 || finishNear(a, b, near);
    }

    // Reports the results that finish() found near enough, in operator
    // order, as long as they still are: each report may narrow the window.
    [[gnu::noinline, gnu::cold]] VEXLO_SEARCH_STEP bool finishNear(Value a, Value b, unsigned near)
    {
        return forEachOperator([&](auto code) {
            Value value;
            if ((near & bit(code)) == 0 || !apply<code>(a, b, value) || !nearEnough(value))
                return true;
            return report(s.fullLength, code);
        });
    }

    VEXLO_SEARCH_STEP void storeOpen(std::int32_t index, const Value& value, const Value& rightValue, std::int32_t code)
    {
        s.openValue[index] = value;
        s.openRight[index] = rightValue;
        s.openCode[index] = code;
    }

    // Rebuilds the expression in the Puzzle's own stacks and lets
    // checkResult decide and report exactly as the step loop would. Rare,
    // so kept out of line, where it does not crowd the search's registers.
    // False once a stop was seen, before the report or during it.
    [[gnu::noinline, gnu::cold]] VEXLO_SEARCH_STEP bool report(std::int32_t length, std::int32_t lastCode)
    {
        if (stopped())
            return false;
        s.codes[length - 1] = lastCode;
        s.puzzle->elements.clear();
        s.puzzle->operands.clear();
        for (Number& number : s.puzzle->distinct.entries())
            number.used = 0;
        for (std::int32_t i = 0; i < length; ++i)
            s.puzzle->Puzzle::pushElement(static_cast<ELCODE>(
                s.codes[i] < ADD ? s.copyCode[static_cast<std::size_t>(s.codes[i])] : s.codes[i]));
        // The View may run another search on this thread, which would
        // reuse a state kept per thread.
        const State saved = s;
        if constexpr (!collecting)
            s.puzzle->Puzzle::checkResult(*s.sink);
        s = saved;
        refreshWindow();
        return !stopped();
    }

    // Everything the search works on (see VEXLO_SEARCH_STEP).
    struct State {
        Puzzle* puzzle { nullptr };
        Sink* sink { nullptr };
        const std::atomic<bool>* stop { nullptr };
        std::uint64_t target { 0 };
        std::uint64_t low { 0 };
        std::uint64_t span { 0 };
        // The six numbers as copies, largest first, copies of one value side
        // by side; only the first unused copy of a value is ever pushed, so
        // equal numbers are interchangeable as `distinct` makes them.
        std::array<Value, 6> copyValue {};
        std::array<std::int32_t, 6> copyCode {};
        std::uint32_t firstCopy { 0 };
        std::uint32_t unused { 0 };
        // The length of every complete expression that uses all numbers.
        std::int32_t fullLength { 0 };
        // The open operands below the top one, one array per field: each
        // field is written and read on its own, since a wide read of fields
        // just written one by one would have to wait for those stores.
        std::array<Value, maxOpen> openValue {};
        std::array<Value, maxOpen> openRight {};
        std::array<std::int32_t, maxOpen> openCode {};
        // The expression so far; a number stands here, and in openCode, as
        // the index of its copy, which the rules see as a number like its code.
        std::array<std::int32_t, 11> codes {};
    };
    VEXLO_SEARCH_STATE;
};

#ifndef __MINGW32__
template<typename Value, typename Sink>
constinit thread_local typename Puzzle::DirectSearch<Value, Sink>::State Puzzle::DirectSearch<Value, Sink>::s {};
#endif
#undef VEXLO_SEARCH_STEP
#undef VEXLO_SEARCH_STATE

// collect.cpp takes the search from here, and nothing below.
#ifndef VEXLO_SEARCH_ONLY

void Puzzle::solve(View& view)
{
    prepare();
    // A subclass may replace any step, so it gets the literal step loop;
    // an object that is exactly a Puzzle takes the direct search.
    if (typeid(*this) == typeid(Puzzle)) {
        if (valueBound(numbers).fitsIn64())
            DirectSearch<std::uint64_t, View>().run(*this, view);
        else
            DirectSearch<UInt192, View>().run(*this, view);
        return;
    }
    pushElement(static_cast<ELCODE>(0));
    runSearchSteps(view);
}

void Puzzle::prepare()
{
    bestDistance = std::numeric_limits<std::uint64_t>::max();
    elements.clear();
    operands.clear();
    distinct.clear();
    stopRequested.store(false, std::memory_order_relaxed);

    std::sort(numbers.begin(), numbers.end());
    for (std::size_t i = numbers.size(); i-- > 0;) {
        if (i + 1 < numbers.size() && numbers[i] == numbers[i + 1])
            ++distinct.top().count;
        else
            distinct.push(Number { numbers[i], 1, 0 });
    }
}

void Puzzle::runSearchSteps(View& view)
{
    const auto numberCodes = static_cast<std::int32_t>(distinct.size());
    bool backtracking = false;
    while (!elements.empty() && !stopRequested.load(std::memory_order_relaxed)) {
        std::int32_t candidate;
        if (!backtracking) {
            checkResult(view);
            candidate = 0;
        } else {
            candidate = popElement().code + 1;
        }

        bool pushed = false;
        while (candidate != codeCount) {
            if (candidate == numberCodes)
                candidate = ADD;
            pushed = pushElement(static_cast<ELCODE>(candidate));
            ++candidate;
            if (pushed)
                break;
        }
        backtracking = !pushed;
    }
}

bool Puzzle::pushElement(ELCODE code)
{
    Element element;
    element.code = code;
    element.type = typeOf(code);

    if (element.type == NUMBER) {
        Number& number = distinct[static_cast<std::size_t>(code)];
        if (number.used == number.count || number.value == 0)
            return false;
        element.value = number.value;
        ++number.used;
    } else {
        if (operands.size() < 2)
            return false;
        const Element* a;
        const Element* b;
        operands.popTwo(a, b);
        UInt192 value;
        if (a->value < b->value
            || !combine(code, a->value, a->code, a->right ? a->right->value : UInt192 {}, b->value, b->type, value)) {
            operands.pushTwo(a, b);
            return false;
        }
        element.value = value;
        element.left = a;
        element.right = b;
    }

    operands.push(&elements.push(element));
    return true;
}

Puzzle::Element Puzzle::popElement()
{
    const Element removed = elements.pop();
    operands.pop();
    if (removed.type == NUMBER)
        --distinct[static_cast<std::size_t>(removed.code)].used;
    else
        operands.pushTwo(removed.left, removed.right);
    return removed;
}

void Puzzle::checkResult(View& view)
{
    if (operands.size() != 1)
        return;
    // A value of 2^64 or more is further from the target than the largest
    // number, which the first expression of every run reports.
    if (!operands.top()->value.fitsIn64())
        return;
    const std::uint64_t value = operands.top()->value.low();
    const bool below = value < target;
    const std::uint64_t distance = below ? target - value : value - target;

    if (distance < bestDistance) {
        bestDistance = distance;
        view.clearSolutions();
        nearestBelow = below ? value : 0;
        nearestAbove = below ? 0 : value;
        view.setNearest(nearestBelow, nearestAbove);
        view.addSolution(formatSolution());
    } else if (distance == bestDistance) {
        std::uint64_t& side = below ? nearestBelow : nearestAbove;
        if (side == 0) {
            side = value;
            view.setNearest(nearestBelow, nearestAbove);
        }
        view.addSolution(formatSolution());
    }
}

std::string Puzzle::formatSolution()
{
    struct SubExp {
        std::string text;
        ELTYPE type { NUMBER };
    };
    static constexpr std::array<const char*, codeCount> operatorText {
        "", "", "", "", "", "", " + ", " - ", " * ", " / ",
    };

    std::array<SubExp, 6> stack;
    std::size_t depth = 0;
    for (const Element& element : elements) {
        if (element.type == NUMBER) {
            stack[depth++] = SubExp { std::to_string(distinct[static_cast<std::size_t>(element.code)].value), NUMBER };
            continue;
        }
        SubExp& x = stack[depth - 2];
        SubExp& y = stack[depth - 1];
        const ELTYPE otherLevel = element.type == ADDITIVE ? MULTIPLICATIVE : ADDITIVE;
        std::string text;
        text.reserve(x.text.size() + y.text.size() + 7);
        const auto append = [&](const SubExp& operand) {
            if (operand.type == otherLevel)
                text.append("(").append(operand.text).append(")");
            else
                text.append(operand.text);
        };
        append(x);
        text.append(operatorText[static_cast<std::size_t>(element.code)]);
        append(y);
        --depth;
        stack[depth - 1] = SubExp { std::move(text), element.type };
    }
    return stack[0].text + " = " + operands.bottom()->value.toString();
}

#endif

}
