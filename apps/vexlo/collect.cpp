// Puzzle::collectValues, in a unit of its own. Its search is the direct
// search of solver.cpp with another sink. Compiled in one unit with the
// search of solve(), its instantiation would change the compiler's inlining
// decisions for that one and make every solve slower; so this unit takes
// the search's definitions from solver.cpp and nothing else.
#define VEXLO_SEARCH_ONLY
#include "solver.cpp"

namespace vexlo {

void Puzzle::collectValues(std::span<std::uint8_t> reached)
{
    prepare();
    const ReachedValues sink(reached);
    if (valueBound(numbers).fitsIn64())
        DirectSearch<std::uint64_t, const ReachedValues>().run(*this, sink);
    else
        DirectSearch<UInt192, const ReachedValues>().run(*this, sink);
}

}
