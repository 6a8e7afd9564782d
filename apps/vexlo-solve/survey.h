// The survey: every deal of the standard cards (two each of 1 to 10, one
// each of 25, 50, 75 and 100) against every target from 100 to 999. The
// search does not depend on the target, so one search per deal collects
// every value it reaches and serves all 900 targets. Deals are shared out
// among threads; a stop ends the survey between deals, so every deal in the
// result was surveyed whole.
#pragma once

#include <array>
#include <atomic>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <span>
#include <vector>

namespace vexlo {

inline constexpr std::uint32_t surveyFirstTarget = 100;
inline constexpr std::uint32_t surveyLastTarget = 999;
inline constexpr std::size_t surveyTargetCount = surveyLastTarget - surveyFirstTarget + 1;

struct SurveyDeal {
    std::array<std::uint32_t, 6> numbers {}; // largest first
    int bigCount { 0 };
};

// Every multiset of six standard cards, each once: 13,243 deals, ordered by
// their numbers, largest first.
std::vector<SurveyDeal> standardDeals();

// Bit t - surveyFirstTarget is set when the deal reaches target t exactly.
using ReachedTargets = std::bitset<surveyTargetCount>;

struct SurveyResult {
    std::vector<SurveyDeal> deals;
    std::vector<ReachedTargets> reached; // one for each deal
    std::vector<bool> surveyed; // false for the deals a stop left out
    std::size_t surveyedCount { 0 };
    bool stopped { false };
    double seconds { 0 };
};

// Called now and then on the calling thread with the deals done so far and
// the seconds since the start.
using SurveyProgress = std::function<void(std::size_t done, double seconds)>;

// Surveys `deals` on `threads` threads (at least one); `stop` becoming true
// ends it after the deals in progress.
SurveyResult runSurvey(
    std::span<const SurveyDeal> deals, unsigned threads, const std::atomic<bool>& stop, const SurveyProgress& progress);

// The summary: the deals that reach every target, the hardest targets, the
// share of solvable pairs by the count of big cards; a stopped survey says
// that its summary is partial.
void writeSurveySummary(std::ostream& out, const SurveyResult& result);

// One row for each surveyed deal, after a header.
void writeSurveyCsv(std::ostream& out, const SurveyResult& result);

// A bar with the share done, the rate and the time left, redrawn in place
// on a terminal; on anything else it writes nothing.
class SurveyProgressBar {
public:
    SurveyProgressBar(std::ostream& out, bool enabled)
        : m_out(out)
        , m_enabled(enabled)
    {
    }
    void show(std::size_t done, std::size_t total, double seconds);
    // Removes the bar, so that what follows starts on a clean line.
    void clear();

private:
    std::ostream& m_out;
    bool m_enabled;
    bool m_shown { false };
};

}
