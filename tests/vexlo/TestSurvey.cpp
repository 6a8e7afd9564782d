// The survey of every deal: the deals themselves, the values one search
// collects against a brute-force count, and the command's summary, CSV and
// Ctrl+C.
#include "SolveCommandRun.h"
#include "solve_cli.h"
#include "solver.h"
#include "survey.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace vexlo::test {
namespace {

using Numbers = std::array<std::uint32_t, 6>;

// Every value some expression over `numbers` takes, found the plain way:
// the values of each subset are the results of combining the values of
// every split of it into two, with positive whole results only.
std::set<std::uint64_t> bruteForceValues(const Numbers& numbers)
{
    // bySubset is indexed by a bitmask over the six positions, 2^6 = 64 entries. Subsets are
    // handled in increasing order, and every part of a subset is numerically smaller, so its
    // values are always ready.
    std::array<std::set<std::uint64_t>, 64> bySubset;
    std::set<std::uint64_t> all;
    for (unsigned subset = 1; subset < 64; ++subset) {
        std::set<std::uint64_t>& values = bySubset[subset];
        if (std::popcount(subset) == 1) {
            // A one-element subset holds just that number; countr_zero gives its position.
            values.insert(numbers[static_cast<std::size_t>(std::countr_zero(subset))]);
        } else {
            // This enumerates every non-empty proper submask of subset. For 0b101 it yields 0b100
            // and then 0b001.
            for (unsigned part = (subset - 1) & subset; part != 0; part = (part - 1) & subset) {
                const unsigned rest = subset ^ part;
                // Each split appears twice, as (part, rest) and as (rest, part); skipping part >
                // rest keeps only one.
                if (part > rest)
                    continue;
                for (const std::uint64_t a : bySubset[part]) {
                    for (const std::uint64_t b : bySubset[rest]) {
                        values.insert(a + b);
                        values.insert(a * b);
                        if (a != b)
                            values.insert(a > b ? a - b : b - a);
                        if (a % b == 0)
                            values.insert(a / b);
                        if (b % a == 0)
                            values.insert(b / a);
                    }
                }
            }
        }
        // Values from every subset count, so a target reached using fewer than six numbers is
        // included.
        all.insert(values.begin(), values.end());
    }
    return all;
}

ReachedTargets bruteForceTargets(const Numbers& numbers)
{
    ReachedTargets targets;
    for (const std::uint64_t value : bruteForceValues(numbers)) {
        if (value >= surveyFirstTarget && value <= surveyLastTarget)
            targets.set(value - surveyFirstTarget);
    }
    return targets;
}

TEST(Survey, DealsAreEveryMultisetOfTheStandardCardsOnce)
{
    const std::vector<SurveyDeal> deals = standardDeals();
    // The standard deals number 13243 in all.
    EXPECT_EQ(deals.size(), 13243U);

    std::set<Numbers> seen;
    std::array<std::size_t, 5> byBig {};
    for (const SurveyDeal& deal : deals) {
        EXPECT_TRUE(seen.insert(deal.numbers).second);
        // Through reverse iterators, this checks that each deal's numbers are non-increasing.
        EXPECT_TRUE(std::is_sorted(deal.numbers.rbegin(), deal.numbers.rend()));
        std::map<std::uint32_t, int> copies;
        for (const std::uint32_t number : deal.numbers)
            ++copies[number];
        int big = 0;
        for (const auto& [value, count] : copies) {
            const bool isBig = value == 25 || value == 50 || value == 75 || value == 100;
            EXPECT_TRUE(isBig || (value >= 1 && value <= 10)) << value;
            // A big card appears at most once, and a small value from 1 to 10 at most twice.
            EXPECT_LE(count, isBig ? 1 : 2) << value;
            big += isBig ? count : 0;
        }
        EXPECT_EQ(deal.bigCount, big);
        ++byBig[static_cast<std::size_t>(big)];
    }
    // k big cards of four, the other 6 - k from ten values two of each.
    const auto smallDeals = [](int cards) {
        // ways[n] counts the multisets of n small cards. Each of the ten values adds 0, 1 or 2
        // copies. Because n runs downward, ways[n - copies] still holds the count from before this
        // value.
        std::vector<std::size_t> ways(7, 0);
        ways[0] = 1;
        for (int value = 0; value < 10; ++value) {
            for (int n = 6; n >= 0; --n) {
                for (int copies = 1; copies <= 2 && copies <= n; ++copies)
                    ways[static_cast<std::size_t>(n)] += ways[static_cast<std::size_t>(n - copies)];
            }
        }
        return ways[static_cast<std::size_t>(cards)];
    };
    constexpr std::array<std::size_t, 5> choose4 { 1, 4, 6, 4, 1 };
    for (std::size_t k = 0; k < 5; ++k)
        EXPECT_EQ(byBig[k], choose4[k] * smallDeals(6 - static_cast<int>(k))) << k << " big";
}

// Each big card with the same small cards, and a few deals of small cards
// only, on one and on three threads.
TEST(Survey, ReachesWhatABruteForceCountReaches)
{
    std::vector<SurveyDeal> deals;
    for (const std::uint32_t big : { 100U, 75U, 50U, 25U })
        deals.push_back(SurveyDeal { { big, 9, 7, 4, 3, 1 }, 1 });
    deals.push_back(SurveyDeal { { 10, 10, 9, 9, 8, 8 }, 0 });
    deals.push_back(SurveyDeal { { 2, 2, 1, 1, 1, 1 }, 0 });
    deals.push_back(SurveyDeal { { 100, 75, 50, 25, 2, 1 }, 4 });

    // stop is never set, so both runs must cover every deal.
    const std::atomic<bool> stop { false };
    for (const unsigned threads : { 1U, 3U }) {
        const SurveyResult result = runSurvey(deals, threads, stop, nullptr);
        EXPECT_FALSE(result.stopped);
        ASSERT_EQ(result.surveyedCount, deals.size());
        for (std::size_t i = 0; i < deals.size(); ++i) {
            const ReachedTargets expected = bruteForceTargets(deals[i].numbers);
            // Each deal's reached-target set must match the brute-force set bit for bit, whether
            // one thread or three are used.
            EXPECT_EQ(result.reached[i], expected) << "deal " << i << ": " << result.reached[i].count() << " targets, "
                                                   << expected.count() << " by brute force";
        }
        std::ostringstream summary;
        writeSurveySummary(summary, result);
        EXPECT_TRUE(summary.str().starts_with("Deals: 7, targets 100 to 999, solvable pairs: ")) << summary.str();
        EXPECT_EQ(summary.str().find("stopped"), std::string::npos);
    }
}

// The values collected in one search are the targets that solve() reaches.
TEST(Survey, CollectedValuesAreTheTargetsSolveReaches)
{
    class ExactView final : public View {
    public:
        void addSolution(std::string) override { }
        void clearSolutions() override { }
        // exact holds only when solve reports nothing below and the target itself above.
        void setNearest(std::uint64_t below, std::uint64_t above) override { exact = below == 0 && above == target; }
        std::uint64_t target { 0 };
        bool exact { false };
    };
    for (const Numbers& numbers : { Numbers { 100, 75, 50, 25, 6, 3 }, Numbers { 8, 8, 5, 2, 1, 1 } }) {
        Puzzle puzzle;
        // Indexed by value, for values 0 to 199; a nonzero entry marks a value that the collection
        // reached.
        std::array<std::uint8_t, 200> reached {};
        puzzle.numbers = numbers;
        puzzle.collectValues(reached);
        // Every third target is tried, 1, 4 and so on up to 199, to keep the number of solves
        // down.
        for (std::uint32_t target = 1; target < reached.size(); target += 3) {
            ExactView view;
            view.target = target;
            // Numbers and target are set afresh before each solve.
            puzzle.numbers = numbers;
            puzzle.target = target;
            puzzle.solve(view);
            EXPECT_EQ(reached[target] != 0, view.exact) << target;
        }
    }
}

TEST(Survey, CommandRefusesWhatIsNotASurvey)
{
    struct Case {
        std::vector<std::string_view> args;
        int status;
        std::string errorPart;
    };
    // Usage mistakes give status 2, and an unwritable CSV file gives status 1.
    const std::vector<Case> cases {
        { { "--survey", "1", "2", "3", "4", "5", "6", "7" }, 2, "--survey takes no numbers" },
        { { "--survey", "--distinct" }, 2, "--survey takes no numbers" },
        { { "--survey", "--threads", "0" }, 2, "--threads needs a count" },
        { { "--survey", "--csv" }, 2, "--csv needs a file name" },
        { { "--threads", "2", "1", "2", "3", "4", "5", "6", "7" }, 2, "--threads and --csv belong to --survey" },
        { { "--survey", "--csv", "/nonexistent/folder/deals.csv" }, 1, "cannot write /nonexistent/folder/deals.csv" },
    };
    for (const Case& c : cases) {
        const Result result = run(c.args);
        EXPECT_EQ(result.status, c.status);
        // A refused command prints nothing to standard output; the reason goes only to standard
        // error.
        EXPECT_TRUE(result.out.empty());
        EXPECT_NE(result.err.find(c.errorPart), std::string::npos) << result.err;
    }
}

// Ctrl+C in the middle: the summary and the CSV cover the deals done, the
// summary says it is partial, and the status is that of a stopped run.
TEST(Survey, StoppedSurveyGivesAPartialSummary)
{
    const std::string csvPath = testing::TempDir() + "vexlo-survey-stopped.csv";
    const Result result
        = runStopped({ "--survey", "--threads", "2", "--csv", csvPath }, true, std::chrono::milliseconds(300));

    EXPECT_EQ(result.status, exitStopped);
    std::size_t surveyed = 0;
    // sscanf returns 1 only if the text matches up to the count, which also checks the words in
    // front of it.
    ASSERT_EQ(std::sscanf(result.out.c_str(), "Survey stopped after %zu of 13243 deals: partial summary", &surveyed), 1)
        << result.out;
    EXPECT_LT(surveyed, 13243U);
    EXPECT_NE(result.out.find("\nDeals: " + std::to_string(surveyed) + ", "), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("\nElapsed time: "), std::string::npos);

    std::ifstream csv(csvPath);
    std::size_t rows = 0;
    std::string line;
    std::getline(csv, line);
    EXPECT_EQ(line, "n1,n2,n3,n4,n5,n6,big,reached,unreached");
    // Each line after the header is one deal, so the row count must equal the number surveyed.
    while (std::getline(csv, line))
        ++rows;
    EXPECT_EQ(rows, surveyed);
    std::remove(csvPath.c_str());

    // On a terminal the bar was drawn, then wiped before the summary.
    if (surveyed > 0) {
        EXPECT_NE(result.err.find("\r["), std::string::npos);
    }
    // If standard error is used at all, it ends with the carriage return that wipes the bar.
    EXPECT_TRUE(result.err.empty() || result.err.ends_with("\r")) << result.err;
}

TEST(Survey, ProgressBarShowsShareRateAndTimeLeft)
{
    std::ostringstream out;
    SurveyProgressBar bar(out, true);
    bar.show(500, 1000, 2.0);
    // 500 of 1000 fills 15 of the 30 marks and shows 50%. 500 deals in 2.0 s is 250 deals/s, and
    // the remaining 500 at that rate take 2.0 s.
    EXPECT_EQ(out.str(), "\r[###############---------------]  50%     250 deals/s    2.0 s left ");
    bar.clear();
    EXPECT_TRUE(out.str().ends_with("\r"));

    std::ostringstream quiet;
    // A bar built with false writes nothing, either when showing or when clearing.
    SurveyProgressBar off(quiet, false);
    off.show(500, 1000, 2.0);
    off.clear();
    EXPECT_TRUE(quiet.str().empty());
}

}
}
