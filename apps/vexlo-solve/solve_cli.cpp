// The command-line solver: reads the options and the seven values, runs the
// search, orders and thins out what it found and writes it in the chosen
// format. Ctrl+C reaches a running search through stopSolveCommand(), which
// only sets atomics, so that a signal handler may call it.
#include "solve_cli.h"

#include "expression.h"
#include "puzzletext.h"
#include "solver.h"
#include "survey.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <fstream>
#include <ostream>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

namespace vexlo {
namespace {

// Printed after every usage error, below the line naming the problem, and ahead of helpText for
// --help. The second form is the survey, which takes none of the first form's options.
constexpr std::string_view usageText
    = "usage: vexlo-solve [--trace] [--repeat N] [--order search|simplest] [--distinct]\n"
      "                   [--format infix|steps|rpn|json] [--unicode] N1 N2 N3 N4 N5 N6 TARGET\n"
      "       vexlo-solve --survey [--threads N] [--csv FILE]\n";

// Shown only for -h or --help, after usageText and a blank line.
constexpr std::string_view helpText
    = "Lists every expression over the six numbers N1 to N6 (each used at most once,\n"
      "with + - * / through positive whole intermediate results) that reaches TARGET,\n"
      "or every nearest one when none does.\n"
      "\n"
      "  --trace        print each report of the search as it happens, one per line:\n"
      "                 clearSolutions, setNearest BELOW ABOVE or addSolution TEXT\n"
      "  --repeat N     solve N times and report the median time\n"
      "  --order search|simplest\n"
      "                 list solutions in the order the search found them (the\n"
      "                 default), or those with the fewest numbers first\n"
      "  --distinct     list one solution for each group that differs only in the\n"
      "                 order of the terms of sums and products and in the grouping\n"
      "                 of such chains\n"
      "  --format infix|steps|rpn|json\n"
      "                 write each solution as one line (the default), as its\n"
      "                 operations one per line, in postfix, or everything as one\n"
      "                 JSON object\n"
      "  --unicode      write multiplication and division as \xC3\x97 and \xC3\xB7 (steps always do)\n"
      "  --survey       solve every deal of the standard cards (two each of 1 to 10\n"
      "                 and one each of 25, 50, 75, 100) for every target from 100\n"
      "                 to 999 and summarise which targets each deal reaches\n"
      "  --threads N    survey on N threads (default: one for each processor)\n"
      "  --csv FILE     with --survey, also write one row per deal to FILE\n"
      "  -h, --help     show this text\n"
      "\n"
      "Ctrl+C stops a run: what was found so far is still printed, and the status\n"
      "is 130.\n";

// Set by stopSolveCommand(); also covers the moment between two solves.
std::atomic<bool> stopAll { false };
// Points at the single solve's puzzle only while runSolveCommand's loop runs, and is null
// otherwise. stopSolveCommand therefore calls requestStop only on a puzzle that is still alive.
// The survey never sets it: its workers poll stopAll directly.
std::atomic<Puzzle*> runningPuzzle { nullptr };
// A signal handler may touch only lock-free atomics, so the build fails wherever either of these
// would need a lock.
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<Puzzle*>::is_always_lock_free,
    "stopSolveCommand runs in a signal handler");

// search keeps the engine's order; simplest stable-sorts by the count of numbers and then of
// operators.
enum class Order { search, simplest };
// json writes the whole result as one object and bypasses the line-by-line writers and the
// trailer.
enum class Format { infix, steps, rpn, json };

// Filled by runSolveCommand's argument loop. threads 0 means one thread per processor, and also
// serves as "not given" when checking that --threads came with --survey; an empty csvPath means no
// CSV. Every argument that does not start with "--" lands in values, which must hold seven. The
// string_views point into the arguments, so Options must not outlive them.
struct Options {
    bool trace { false };
    int repeat { 1 };
    Order order { Order::search };
    bool distinct { false };
    Format format { Format::infix };
    bool unicode { false };
    bool survey { false };
    unsigned threads { 0 };
    std::string_view csvPath;
    std::vector<std::string_view> values;
};

// Keeps the reports so they can be ordered and written once the search ends. clearSolutions
// empties the list, and only the last setNearest pair is kept.
class CollectingView final : public View {
public:
    void addSolution(std::string text) override { solutions.push_back(std::move(text)); }
    void clearSolutions() override { solutions.clear(); }
    void setNearest(std::uint64_t below, std::uint64_t above) override
    {
        nearestBelow = below;
        nearestAbove = above;
    }

    std::vector<std::string> solutions;
    std::uint64_t nearestBelow { 0 };
    std::uint64_t nearestAbove { 0 };
};

// Writes each report to `out` as it arrives, so a traced run prints no list or trailer afterwards.
class TracingView final : public View {
public:
    explicit TracingView(std::ostream& out)
        : m_out(out)
    {
    }
    void addSolution(std::string text) override { m_out << "addSolution " << text << '\n'; }
    void clearSolutions() override { m_out << "clearSolutions\n"; }
    void setNearest(std::uint64_t below, std::uint64_t above) override
    {
        m_out << "setNearest " << below << ' ' << above << '\n';
    }

private:
    std::ostream& m_out;
};

// Returns exitUsage so that callers can return its result directly.
int usageError(std::ostream& err, std::string_view problem)
{
    err << "vexlo-solve: " << problem << '\n' << usageText;
    return exitUsage;
}

// Takes its argument by value because it sorts it, and it needs a non-empty vector. For {3, 1, 2}
// it gives 2; for {4, 1, 3, 2} it sorts to 1 2 3 4, has middle 2, and gives (2 + 3) / 2 = 2.5.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// What a run found, in the form the output writers take it.
struct SolveResult {
    // The six numbers, then the target at index 6.
    std::array<std::uint32_t, 7> values {};
    std::vector<std::string> lines; // as the search reported them
    std::vector<std::string> listed; // after ordering and --distinct, still infix ASCII
    // Index-aligned with `listed`, and left empty when needsExpressions is false. In that case
    // only the plain ASCII infix writer runs, and it reads `listed` alone.
    std::vector<Expression> expressions; // of `listed`, when an option needs them
    // 0 stands for no such value: the trailer text and the JSON "nearest" array leave it out.
    std::uint64_t nearestBelow { 0 };
    std::uint64_t nearestAbove { 0 };
    double seconds { 0 };
    bool stopped { false };
};

// True whenever the lines must be parsed into trees. It is also used to refuse these options
// alongside --survey and --trace.
bool needsExpressions(const Options& options)
{
    return options.order != Order::search || options.distinct || options.format != Format::infix || options.unicode;
}

// Orders and filters the reported lines as the options ask.
void chooseListed(const Options& options, SolveResult& result)
{
    // Fast path: the lines are copied as they are, and `expressions` stays empty.
    if (!needsExpressions(options)) {
        result.listed = result.lines;
        return;
    }
    // `text` points into result.lines, which this function never resizes, so the pointers stay
    // valid throughout.
    struct Entry {
        const std::string* text;
        Expression expression;
    };
    std::vector<Entry> entries;
    entries.reserve(result.lines.size());
    for (const std::string& line : result.lines) {
        // The engine's text always reads back; a line that does not is kept
        // out rather than shown wrongly.
        if (auto expression = Expression::parse(line))
            entries.push_back(Entry { &line, std::move(*expression) });
    }
    if (options.order == Order::simplest) {
        // stable_sort keeps the search order among solutions with equal keys. For example, "(100 +
        // 6) * 3 = 318" has key (3, 2) and so comes before any four-number solution.
        std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
            const auto key = [](const Expression& e) { return std::make_pair(e.numberCount(), e.operatorCount()); };
            return key(a.expression) < key(b.expression);
        });
    }
    // Holds normal forms. insert reports false for a group already seen, so the first member in
    // the current order is kept; with --order simplest, that is the simplest member of the group.
    std::unordered_set<std::string> seen;
    for (Entry& entry : entries) {
        if (options.distinct && !seen.insert(entry.expression.normalForm()).second)
            continue;
        // Pushing both together keeps `listed` and `expressions` at the same index.
        result.listed.push_back(*entry.text);
        result.expressions.push_back(std::move(entry.expression));
    }
}

// For example, 12 listed out of 30 reported gives "12 distinct (30 in all)"; without --distinct it
// is just "12".
std::string countText(const Options& options, const SolveResult& result)
{
    std::string text = std::to_string(result.listed.size());
    if (options.distinct)
        text += " distinct (" + std::to_string(result.lines.size()) + " in all)";
    return text;
}

// Puts a backslash before each double quote and backslash, and wraps the result in double quotes.
std::string jsonString(std::string_view text)
{
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    return quoted + '"';
}

// "nearest" lists only the non-zero values: below 317 and above 0 gives [317]. "elapsed" takes the
// elapsed text up to its first space. The solutions are always re-rendered from their trees, so
// --unicode applies here too.
void writeJson(std::ostream& out, const Options& options, const SolveResult& result, const std::string& elapsed)
{
    const Signs signs = options.unicode ? Signs::unicode : Signs::ascii;
    out << "{\n  \"numbers\": [";
    for (std::size_t i = 0; i < 6; ++i)
        out << (i ? ", " : "") << result.values[i];
    out << "],\n  \"target\": " << result.values[6] << ",\n  \"nearest\": [";
    if (result.nearestBelow != 0)
        out << result.nearestBelow << (result.nearestAbove != 0 ? ", " : "");
    if (result.nearestAbove != 0)
        out << result.nearestAbove;
    out << "],\n  \"solutions\": [";
    for (std::size_t i = 0; i < result.listed.size(); ++i)
        out << (i ? ",\n    " : "\n    ") << jsonString(result.expressions[i].infixText(signs));
    out << (result.listed.empty() ? "" : "\n  ") << "],\n  \"count\": " << result.listed.size()
        << ",\n  \"total\": " << result.lines.size() << ",\n  \"elapsed\": " << elapsed.substr(0, elapsed.find(' '))
        << ",\n  \"stopped\": " << (result.stopped ? "true" : "false") << "\n}\n";
}

// The elapsed text is built once, for either format.
void writeResult(std::ostream& out, const Options& options, const SolveResult& result)
{
    const std::string elapsed = elapsedText(static_cast<float>(result.seconds));
    if (options.format == Format::json) {
        writeJson(out, options, result, elapsed);
        return;
    }
    const Signs signs = options.unicode ? Signs::unicode : Signs::ascii;
    for (std::size_t i = 0; i < result.listed.size(); ++i) {
        switch (options.format) {
        case Format::infix:
            // Plain ASCII infix prints the engine's own line unchanged; Unicode re-renders it from
            // the tree.
            out << (signs == Signs::ascii ? result.listed[i] : result.expressions[i].infixText(signs)) << '\n';
            break;
        case Format::steps: {
            // A number alone has no operation to show: its line stands for it.
            const std::vector<std::string> steps = result.expressions[i].steps(Signs::unicode);
            if (steps.empty())
                out << result.listed[i] << '\n';
            for (const std::string& step : steps)
                out << step << '\n';
            out << '\n';
            break;
        }
        // Format::rpn: json returned above, and infix and steps have their own cases.
        default:
            out << result.expressions[i].postfixText(signs) << '\n';
            break;
        }
    }
    // nearestText receives both values, including any 0 that means none.
    out << "Nearest solution: " << nearestText(result.nearestBelow, result.nearestAbove) << '\n'
        << "Solutions found: " << countText(options, result) << '\n'
        << "Elapsed time: " << elapsed << '\n';
}

// Reads the value of an option, or gives the usage error to return.
template<typename Accept>
bool optionValue(std::span<const std::string_view> args, std::size_t& i, Accept&& accept)
{
    // Advances `i` past the value so that the main loop skips it. An option given as the last
    // argument has no value and yields false. `accept` may store the value before judging it,
    // which is harmless because a false result ends the command.
    if (++i == args.size())
        return false;
    return accept(args[i]);
}

// The CSV file is opened and truncated before the survey, so a bad path fails at once rather than
// after a long run.
int runSurveyCommand(const Options& options, std::ostream& out, std::ostream& err, bool errIsTerminal)
{
    std::ofstream csv;
    if (!options.csvPath.empty()) {
        csv.open(std::string(options.csvPath), std::ios::out | std::ios::trunc);
        if (!csv) {
            err << "vexlo-solve: cannot write " << options.csvPath << '\n';
            return exitFailure;
        }
    }
    unsigned threads = options.threads;
    if (threads == 0)
        threads = std::max(1U, std::thread::hardware_concurrency());

    // Reset so that this run starts unstopped; runSurvey's workers poll this same flag.
    stopAll.store(false);
    const std::vector<SurveyDeal> deals = standardDeals();
    SurveyProgressBar bar(err, errIsTerminal);
    const SurveyResult result = runSurvey(
        deals, threads, stopAll, [&](std::size_t done, double seconds) { bar.show(done, deals.size(), seconds); });
    // The bar is erased on `err` before the summary goes to `out`.
    bar.clear();

    writeSurveySummary(out, result);
    if (csv.is_open()) {
        writeSurveyCsv(csv, result);
        // Flushing and then testing the stream catches a failed write, which becomes exitFailure
        // even though the summary has already been printed.
        csv.flush();
        if (!csv) {
            err << "vexlo-solve: cannot write " << options.csvPath << '\n';
            return exitFailure;
        }
    }
    return result.stopped ? exitStopped : exitSuccess;
}

}

// The flag is set first, so that a stop arriving between two solves, when no puzzle is published,
// still ends the loop.
void stopSolveCommand()
{
    stopAll.store(true);
    if (Puzzle* puzzle = runningPuzzle.load())
        puzzle->requestStop();
}

// Options are read in order. --help is acted on when it is reached, but an earlier bad option has
// already returned a usage error, and arguments after --help are never read.
int runSolveCommand(std::span<const std::string_view> args, std::ostream& out, std::ostream& err, bool errIsTerminal)
{
    Options options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (arg == "--help" || arg == "-h") {
            out << usageText << '\n' << helpText;
            return exitSuccess;
        }
        if (arg == "--trace") {
            options.trace = true;
        } else if (arg == "--repeat") {
            if (!optionValue(args, i, [&](std::string_view value) {
                    const auto count = parseFieldValue(value);
                    // A value that fails to parse sets 0, but the false result returns a usage
                    // error anyway.
                    options.repeat = count ? static_cast<int>(*count) : 0;
                    return count && *count <= 1'000'000;
                }))
                return usageError(err, "--repeat needs a count from 1 to 1000000");
        } else if (arg == "--order") {
            if (!optionValue(args, i, [&](std::string_view value) {
                    // Any other value is reported as an error below, so the setting made here
                    // never takes effect.
                    options.order = value == "simplest" ? Order::simplest : Order::search;
                    return value == "search" || value == "simplest";
                }))
                return usageError(err, "--order needs search or simplest");
        } else if (arg == "--format") {
            if (!optionValue(args, i, [&](std::string_view value) {
                    constexpr std::array<std::pair<std::string_view, Format>, 4> formats { {
                        { "infix", Format::infix },
                        { "steps", Format::steps },
                        { "rpn", Format::rpn },
                        { "json", Format::json },
                    } };
                    for (const auto& [name, format] : formats) {
                        if (value == name) {
                            options.format = format;
                            return true;
                        }
                    }
                    return false;
                }))
                return usageError(err, "--format needs infix, steps, rpn or json");
        } else if (arg == "--threads") {
            if (!optionValue(args, i, [&](std::string_view value) {
                    const auto count = parseFieldValue(value);
                    options.threads = count ? *count : 0;
                    return count && *count <= 1024;
                }))
                return usageError(err, "--threads needs a count from 1 to 1024");
        } else if (arg == "--csv") {
            if (!optionValue(args, i, [&](std::string_view value) {
                    options.csvPath = value;
                    // An empty value is refused because an empty csvPath means no CSV.
                    return !value.empty();
                }))
                return usageError(err, "--csv needs a file name");
        } else if (arg == "--survey") {
            options.survey = true;
        } else if (arg == "--distinct") {
            options.distinct = true;
        } else if (arg == "--unicode") {
            options.unicode = true;
        } else if (arg.size() > 1 && arg.starts_with("--")) {
            return usageError(err, "unknown option " + std::string(arg));
        } else {
            options.values.push_back(arg);
        }
    }

    if (options.survey) {
        if (!options.values.empty() || options.trace || options.repeat != 1 || needsExpressions(options))
            return usageError(err, "--survey takes no numbers and no options of a single solve");
        return runSurveyCommand(options, out, err, errIsTerminal);
    }
    // threads == 0 doubles as "not given" here.
    if (options.threads != 0 || !options.csvPath.empty())
        return usageError(err, "--threads and --csv belong to --survey");
    // A trace writes the reports as they arrive, with nothing collected to reorder or re-render.
    if (options.trace && needsExpressions(options))
        return usageError(err,
            "--trace prints the reports as they come and takes no --order, --distinct, "
            "--format or --unicode");
    if (options.values.size() != 7)
        return usageError(err, "expected six numbers and a target");

    Puzzle puzzle;
    SolveResult result;
    for (std::size_t i = 0; i < result.values.size(); ++i) {
        // Each value is trimmed and then parsed. Errors are numbered from 1, so a bad third
        // argument is reported as argument 3.
        const auto value = parseFieldValue(trimFieldText(options.values[i]));
        if (!value) {
            err << "vexlo-solve: argument " << i + 1 << " (\"" << options.values[i]
                << "\"): Please enter a positive integer.\n";
            return exitUsage;
        }
        result.values[i] = *value;
    }

    CollectingView collected;
    TracingView traced(out);
    View& view = options.trace ? static_cast<View&>(traced) : collected;
    std::vector<double> seconds;

    // The flag is reset and the puzzle published before the first run, so a Ctrl+C during any run
    // reaches requestStop.
    stopAll.store(false);
    runningPuzzle.store(&puzzle);
    // Each run sets the numbers and target afresh from result.values and times solve() alone with
    // steady_clock.
    for (int run = 0; run < options.repeat && !stopAll.load(); ++run) {
        std::copy_n(result.values.begin(), 6, puzzle.numbers.begin());
        puzzle.target = result.values[6];
        const auto start = std::chrono::steady_clock::now();
        puzzle.solve(view);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        seconds.push_back(took.count());
        // solve() clears the stop flag when it starts, so a stop that came
        // in between two runs must be passed on again.
        if (stopAll.load())
            break;
    }
    // Unpublished before the puzzle goes out of scope, so a later Ctrl+C only sets stopAll.
    runningPuzzle.store(nullptr);
    result.stopped = stopAll.load();
    const int status = result.stopped ? exitStopped : exitSuccess;

    // The trace has already printed every report, so there is no list or trailer to write.
    if (options.trace)
        return status;
    result.lines = std::move(collected.solutions);
    result.nearestBelow = collected.nearestBelow;
    result.nearestAbove = collected.nearestAbove;
    // `seconds` is empty only when a stop came before the first run.
    result.seconds = seconds.empty() ? 0.0 : median(seconds);
    chooseListed(options, result);
    writeResult(out, options, result);
    return status;
}

}
