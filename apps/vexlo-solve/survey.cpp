// The survey's deals, its threads and its reports. Each thread claims small
// batches of deals from one counter and writes only its own deals' entries,
// so the threads share nothing else while they run.
#include "survey.h"

#include "puzzletext.h"
#include "solver.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>

namespace vexlo {
namespace {

// `copies` is how many of this card the standard cards hold; `big` marks the four large cards that
// bigCount counts.
struct CardKind {
    std::uint32_t value;
    int copies;
    bool big;
};

// Largest first, so that deals come out largest first.
constexpr std::array<CardKind, 14> cardKinds { {
    { 100, 1, true },
    { 75, 1, true },
    { 50, 1, true },
    { 25, 1, true },
    { 10, 2, false },
    { 9, 2, false },
    { 8, 2, false },
    { 7, 2, false },
    { 6, 2, false },
    { 5, 2, false },
    { 4, 2, false },
    { 3, 2, false },
    { 2, 2, false },
    { 1, 2, false },
} };

// Goes through the kinds in order, trying at each from min(copies, free slots) copies down to
// none. It fills slots count onward and recurses to the next kind, recording the deal once six
// slots are filled. The first deal is therefore 100 75 50 25 10 10 with bigCount 4, and each
// multiset appears once.
void addDeals(std::size_t kind, SurveyDeal& deal, int count, std::vector<SurveyDeal>& deals)
{
    if (count == 6) {
        deals.push_back(deal);
        return;
    }
    if (kind == cardKinds.size())
        return;
    const CardKind& card = cardKinds[kind];
    for (int copies = std::min(card.copies, 6 - count); copies >= 0; --copies) {
        // Slots past `count` may hold values left by an earlier branch, but they are overwritten
        // before the deal is recorded.
        for (int i = 0; i < copies; ++i)
            deal.numbers[static_cast<std::size_t>(count + i)] = card.value;
        deal.bigCount += card.big ? copies : 0;
        addDeals(kind + 1, deal, count + copies, deals);
        // bigCount is undone after each branch, so the single `deal` can be reused across the
        // whole recursion.
        deal.bigCount -= card.big ? copies : 0;
    }
}

// Deals are handed out in small batches: few enough claims to keep the
// threads off one another's cache line, small enough to end evenly.
constexpr std::size_t batchSize = 8;

// One thread's share: batches of deals until none is left or a stop.
// Each thread writes only the entries of the deals it claimed; the caller
// reads them after joining every thread.
void surveyDeals(std::span<const SurveyDeal> deals, const std::atomic<bool>& stop, std::atomic<std::size_t>& next,
    std::atomic<std::size_t>& done, std::vector<ReachedTargets>& targets, std::vector<std::uint8_t>& surveyed)
{
    // One Puzzle per thread, reused for every deal that thread claims.
    Puzzle puzzle;
    // Indexed by value up to surveyLastTarget and zeroed before each deal. Only entries
    // surveyFirstTarget to surveyLastTarget are read, as bit value - surveyFirstTarget.
    std::array<std::uint8_t, surveyLastTarget + 1> reached {};
    for (;;) {
        // The counter may run past the end. With 20 deals, the claims start at 0, 8 and 16
        // (covering 16 to 19), and any later claim starts at 24 or more, so every thread returns.
        const std::size_t first = next.fetch_add(batchSize);
        if (first >= deals.size())
            return;
        const std::size_t end = std::min(first + batchSize, deals.size());
        for (std::size_t i = first; i < end; ++i) {
            // Checked before each deal, so a stop leaves the rest of the batch with `surveyed` 0.
            if (stop.load(std::memory_order_relaxed))
                return;
            reached.fill(0);
            puzzle.numbers = deals[i].numbers;
            puzzle.collectValues(reached);
            for (std::uint32_t value = surveyFirstTarget; value <= surveyLastTarget; ++value)
                targets[i][value - surveyFirstTarget] = reached[value] != 0;
            surveyed[i] = 1;
            // Relaxed ordering is enough because `done` only feeds the progress display; the
            // results are read after the joins.
            done.fetch_add(1, std::memory_order_relaxed);
        }
    }
}

// The separator goes only between numbers: "100 75 50 25 10 10" or "100,75,50,25,10,10".
std::string dealText(const SurveyDeal& deal, char separator)
{
    std::string text;
    for (const std::uint32_t number : deal.numbers)
        text.append(text.empty() ? "" : std::string(1, separator)).append(std::to_string(number));
    return text;
}

// For example, 1 of 3 gives "33.33%", and a whole of 0 gives "0.00%" without dividing.
std::string percentText(std::size_t part, std::size_t whole)
{
    char buffer[32];
    std::snprintf(
        buffer, sizeof buffer, "%.2f%%", whole ? 100.0 * static_cast<double>(part) / static_cast<double>(whole) : 0.0);
    return buffer;
}

}

std::vector<SurveyDeal> standardDeals()
{
    std::vector<SurveyDeal> deals;
    SurveyDeal deal;
    addDeals(0, deal, 0, deals);
    return deals;
}

// Every worker runs surveyDeals over the same counters. The last worker to finish decrements
// `running` to 0 and signals. Meanwhile the calling thread wakes every 100 ms to report progress,
// then joins every worker before reading the results. A threads value of 0 runs one thread.
SurveyResult runSurvey(
    std::span<const SurveyDeal> deals, unsigned threads, const std::atomic<bool>& stop, const SurveyProgress& progress)
{
    SurveyResult result;
    result.deals.assign(deals.begin(), deals.end());
    result.reached.resize(deals.size());
    // One byte per entry rather than vector<bool>'s shared words, which
    // two threads could not write side by side.
    std::vector<std::uint8_t> surveyed(deals.size(), 0);

    const auto start = std::chrono::steady_clock::now();
    const auto elapsed
        = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
    std::atomic<std::size_t> next { 0 };
    std::atomic<std::size_t> done { 0 };
    std::mutex mutex;
    std::condition_variable finished;
    const unsigned threadCount = std::max(1U, threads);
    unsigned running = threadCount; // guarded by `mutex`

    std::vector<std::thread> workers;
    for (unsigned t = 0; t < threadCount; ++t) {
        // Captures by reference: every local outlives the workers, which are all joined before
        // return.
        workers.emplace_back([&] {
            surveyDeals(deals, stop, next, done, result.reached, surveyed);
            // `running` is changed under the mutex so that the waiting predicate never sees a
            // half-finished update; notify_one is enough because only the calling thread waits.
            const std::lock_guard lock(mutex);
            if (--running == 0)
                finished.notify_one();
        });
    }
    {
        std::unique_lock lock(mutex);
        while (!finished.wait_for(lock, std::chrono::milliseconds(100), [&] { return running == 0; })) {
            // The lock is released while `progress` runs, so a finishing worker is not held up by
            // the drawing.
            lock.unlock();
            if (progress)
                progress(done.load(std::memory_order_relaxed), elapsed());
            lock.lock();
        }
    }
    for (std::thread& worker : workers)
        worker.join();

    result.seconds = elapsed();
    result.surveyed.assign(surveyed.begin(), surveyed.end());
    result.surveyedCount = static_cast<std::size_t>(std::count(surveyed.begin(), surveyed.end(), 1));
    // Any deal left with `surveyed` 0 marks the run as stopped.
    result.stopped = result.surveyedCount < deals.size();
    return result;
}

// Every count skips deals not surveyed, so a stopped run summarises only what was done.
void writeSurveySummary(std::ostream& out, const SurveyResult& result)
{
    const std::size_t total = result.deals.size();
    if (result.stopped)
        out << "Survey stopped after " << result.surveyedCount << " of " << total
            << " deals: partial summary of those deals only\n";

    std::array<std::size_t, surveyTargetCount> dealsReaching {};
    // Five entries because bigCount runs from 0 to 4.
    std::array<std::size_t, 5> dealsByBig {};
    std::array<std::size_t, 5> pairsByBig {};
    std::size_t solvablePairs = 0;
    std::vector<const SurveyDeal*> complete;
    for (std::size_t d = 0; d < total; ++d) {
        if (!result.surveyed[d])
            continue;
        const ReachedTargets& reached = result.reached[d];
        for (std::size_t t = 0; t < surveyTargetCount; ++t)
            dealsReaching[t] += reached[t];
        const auto big = static_cast<std::size_t>(result.deals[d].bigCount);
        ++dealsByBig[big];
        pairsByBig[big] += reached.count();
        solvablePairs += reached.count();
        if (reached.all())
            complete.push_back(&result.deals[d]);
    }

    const std::size_t surveyed = result.surveyedCount;
    out << "Deals: " << surveyed << ", targets " << surveyFirstTarget << " to " << surveyLastTarget
        << ", solvable pairs: " << solvablePairs << " of " << surveyed * surveyTargetCount << " ("
        << percentText(solvablePairs, surveyed * surveyTargetCount) << ")\n";

    out << "Deals that reach every target: " << complete.size() << '\n';
    // Four to a line, in columns, so that a thousand deals stay readable.
    constexpr std::size_t perLine = 4;
    for (std::size_t i = 0; i < complete.size(); ++i) {
        std::string text = dealText(*complete[i], ' ');
        // Padding each entry that is not last on its line to at least 18 characters plus 2 spaces
        // makes 20-character columns: "100 75 50 25 10 10" is 18 characters and becomes 20. A
        // newline follows every fourth entry and the final one.
        const bool last = i + 1 == complete.size() || (i + 1) % perLine == 0;
        if (!last)
            text.resize(std::max<std::size_t>(text.size(), 18) + 2, ' ');
        out << (i % perLine == 0 ? "  " : "") << text << (last ? "\n" : "");
    }

    std::array<std::uint32_t, surveyTargetCount> byHardness {};
    for (std::size_t t = 0; t < surveyTargetCount; ++t)
        byHardness[t] = surveyFirstTarget + static_cast<std::uint32_t>(t);
    // Fewest reaching deals first; the stable sort leaves tied targets in ascending order.
    std::stable_sort(byHardness.begin(), byHardness.end(), [&](std::uint32_t a, std::uint32_t b) {
        return dealsReaching[a - surveyFirstTarget] < dealsReaching[b - surveyFirstTarget];
    });
    constexpr std::size_t hardestShown = 10;
    out << "Hardest targets (deals that reach them):\n";
    for (std::size_t i = 0; i < hardestShown; ++i) {
        const std::size_t reaching = dealsReaching[byHardness[i] - surveyFirstTarget];
        out << "  " << byHardness[i] << ": " << reaching << " (" << percentText(reaching, surveyed) << ")\n";
    }

    out << "Solvable pairs by big cards:\n";
    for (std::size_t big = 0; big < dealsByBig.size(); ++big) {
        out << "  " << big << " big: " << dealsByBig[big] << " deals, "
            << percentText(pairsByBig[big], dealsByBig[big] * surveyTargetCount) << " of their pairs solvable\n";
    }
    out << "Elapsed time: " << elapsedText(static_cast<float>(result.seconds)) << '\n';
}

void writeSurveyCsv(std::ostream& out, const SurveyResult& result)
{
    // "unreached" lists the missed targets separated by spaces, so that the list stays a single
    // CSV field.
    out << "n1,n2,n3,n4,n5,n6,big,reached,unreached\n";
    for (std::size_t d = 0; d < result.deals.size(); ++d) {
        if (!result.surveyed[d])
            continue;
        const ReachedTargets& reached = result.reached[d];
        out << dealText(result.deals[d], ',') << ',' << result.deals[d].bigCount << ',' << reached.count() << ',';
        bool first = true;
        for (std::size_t t = 0; t < surveyTargetCount; ++t) {
            if (!reached[t]) {
                out << (first ? "" : " ") << surveyFirstTarget + t;
                first = false;
            }
        }
        out << '\n';
    }
}

// Returns early when disabled or when total is 0, which also avoids the divisions below. With 50
// of 200 done, 7 of the 30 cells are filled and 25% is shown. The rate and time left appear only
// once `seconds` is positive, and the leading "\r" draws over the previous bar.
void SurveyProgressBar::show(std::size_t done, std::size_t total, double seconds)
{
    if (!m_enabled || total == 0)
        return;
    constexpr std::size_t width = 30;
    const std::size_t filled = done * width / total;
    const double rate = seconds > 0 ? static_cast<double>(done) / seconds : 0.0;
    char tail[96];
    if (rate > 0)
        std::snprintf(tail, sizeof tail, "] %3zu%%  %6.0f deals/s  %5.1f s left ", done * 100 / total, rate,
            static_cast<double>(total - done) / rate);
    else
        std::snprintf(tail, sizeof tail, "] %3zu%% ", done * 100 / total);
    m_out << "\r[" << std::string(filled, '#') << std::string(width - filled, '-') << tail << std::flush;
    m_shown = true;
}

void SurveyProgressBar::clear()
{
    if (!m_shown)
        return;
    // Blanks 80 columns and returns to the line start, so later output begins on a clean line;
    // this happens only if a bar was drawn.
    m_out << "\r" << std::string(80, ' ') << "\r" << std::flush;
    m_shown = false;
}

}
