// The command-line front end: arguments, output and exit status.
#include "SolveCommandRun.h"
#include "expression.h"
#include "solve_cli.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace vexlo::test {
namespace {

// The solution lines of a plain output: those before its summary.
std::vector<std::string> solutionLines(const std::string& out)
{
    // Stops at the summary, so trace and JSON outputs, which have none, give every line; the blank
    // separators of the steps format count as lines.
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line) && !line.starts_with("Nearest solution: ");)
        lines.push_back(line);
    return lines;
}

// How many numbers a solution line uses: the runs of digits before " = ".
int numbersIn(std::string_view line)
{
    // Without " = ", rfind gives npos and the whole line is scanned.
    line = line.substr(0, line.rfind(" = "));
    int count = 0;
    // Counts each digit whose left neighbour is not a digit, the start of a run: "(100 + 6) * 75"
    // has three.
    for (std::size_t i = 0; i < line.size(); ++i)
        count += std::isdigit(static_cast<unsigned char>(line[i]))
            && (i == 0 || !std::isdigit(static_cast<unsigned char>(line[i - 1])));
    return count;
}

// Just enough JSON to read the command's object back: numbers and literals
// keep their text, strings are unescaped.
struct JsonValue {
    // Numbers and literals keep their source text and strings their unescaped content; arrays fill
    // items and objects fill members, and the rest stay empty.
    enum class Kind { number, literal, string, array, object };
    Kind kind { Kind::literal };
    std::string text;
    std::vector<JsonValue> items;
    std::map<std::string, JsonValue> members;

    const JsonValue& member(const std::string& name) const
    {
        // A missing member records a failure but returns a shared empty value, so the test goes on
        // with empty text and no items instead of stopping.
        static const JsonValue missing;
        const auto found = members.find(name);
        EXPECT_NE(found, members.end()) << name;
        return found == members.end() ? missing : found->second;
    }
};

class JsonReader {
public:
    explicit JsonReader(std::string_view text)
        : m_text(text)
    {
    }
    // One value must make up the whole text; anything after it other than white space is a
    // failure.
    JsonValue read()
    {
        JsonValue value = readValue();
        skipSpace();
        EXPECT_EQ(m_pos, m_text.size()) << "text after the value";
        return value;
    }

private:
    void skipSpace()
    {
        while (m_pos < m_text.size() && std::isspace(static_cast<unsigned char>(m_text[m_pos])))
            ++m_pos;
    }
    // Skips white space before comparing, so any structural character may be preceded by spaces or
    // newlines.
    bool take(char c)
    {
        skipSpace();
        if (m_pos < m_text.size() && m_text[m_pos] == c) {
            ++m_pos;
            return true;
        }
        return false;
    }
    std::string readString()
    {
        std::string text;
        EXPECT_TRUE(take('"'));
        while (m_pos < m_text.size() && m_text[m_pos] != '"') {
            if (m_text[m_pos] == '\\')
                ++m_pos;
            text += m_text[m_pos++];
        }
        ++m_pos;
        return text;
    }
    JsonValue readValue()
    {
        JsonValue value;
        skipSpace();
        if (m_pos == m_text.size()) {
            ADD_FAILURE() << "the text ends early";
            return value;
        }
        const char c = m_text[m_pos];
        // The first character picks the kind: a quote, a bracket, a brace, or else a number or
        // literal.
        if (c == '"') {
            value.kind = JsonValue::Kind::string;
            value.text = readString();
        } else if (take('[')) {
            value.kind = JsonValue::Kind::array;
            // An empty array is caught by this test; otherwise items are read until no comma
            // follows.
            if (!take(']')) {
                do
                    value.items.push_back(readValue());
                while (take(','));
                EXPECT_TRUE(take(']'));
            }
        } else if (take('{')) {
            value.kind = JsonValue::Kind::object;
            if (!take('}')) {
                do {
                    skipSpace();
                    const std::string name = readString();
                    EXPECT_TRUE(take(':'));
                    // A name given twice keeps its last value.
                    value.members[name] = readValue();
                } while (take(','));
                EXPECT_TRUE(take('}'));
            }
        } else {
            // A number starts with '-' or a digit, and its text runs over letters, digits, dots
            // and minus signs.
            const bool number = c == '-' || std::isdigit(static_cast<unsigned char>(c));
            value.kind = number ? JsonValue::Kind::number : JsonValue::Kind::literal;
            while (m_pos < m_text.size()
                && (std::isalnum(static_cast<unsigned char>(m_text[m_pos])) || m_text[m_pos] == '.'
                    || m_text[m_pos] == '-'))
                value.text += m_text[m_pos++];
            // Anything that is not a number must be one of the three JSON literals.
            if (!number) {
                EXPECT_TRUE(value.text == "true" || value.text == "false" || value.text == "null") << value.text;
            }
        }
        return value;
    }

    std::string_view m_text;
    std::size_t m_pos { 0 };
};

TEST(SolveCommand, PrintsSolutionsThenTheSummary)
{
    // The classic puzzle has exactly two solutions, printed before the summary; the elapsed time
    // varies, so only its start and its " sec" end are compared.
    const Result result = run({ "100", "75", "50", "25", "6", "3", "952" });
    EXPECT_EQ(result.status, 0);
    EXPECT_TRUE(result.err.empty());
    EXPECT_TRUE(result.out.starts_with("(((100 + 6) * 75 * 3) - 50) / 25 = 952\n"
                                       "((100 + 3) * 75 * 6 / 50) + 25 = 952\n"
                                       "Nearest solution: 952\n"
                                       "Solutions found: 2\n"
                                       "Elapsed time: "))
        << result.out;
    EXPECT_TRUE(result.out.ends_with(" sec\n"));

    const Result both = run({ "1", "1", "1", "1", "1", "2", "11", "--repeat", "3" });
    // Ten and twelve are both one away from eleven, so the summary names both, the lower first,
    // separated by a comma.
    EXPECT_NE(both.out.find("Nearest solution: 10, 12\nSolutions found: 12\n"), std::string::npos) << both.out;
}

TEST(SolveCommand, TracePrintsEveryReport)
{
    // The target is accepted with surrounding spaces and a leading zero, as 999. The trace opens
    // with a single 1 as the first nearest value below and ends with 9, and it has no summary.
    const Result result = run({ "--trace", "1", "1", "1", "1", "1", "1", " 0999 " });
    EXPECT_EQ(result.status, 0);
    EXPECT_TRUE(result.out.starts_with("clearSolutions\nsetNearest 1 0\naddSolution 1 = 1\n")) << result.out;
    EXPECT_TRUE(result.out.ends_with("clearSolutions\nsetNearest 9 0\naddSolution (1 + 1 + 1) * (1 + 1 + 1) = 9\n"));
    EXPECT_EQ(result.out.find("Nearest solution"), std::string::npos);
}

// Ctrl+C in a long run: what was found is still written, the JSON says
// that the run was stopped, and so does the status.
TEST(SolveCommand, StoppedRunStillPrintsWhatItFound)
{
    // A million repeats keep the command busy past the 50 ms at which the first stop is sent.
    const Result result
        = runStopped({ "--format", "json", "--repeat", "1000000", "100", "75", "50", "25", "6", "3", "952" }, false,
            std::chrono::milliseconds(50));
    // The stop shows both in the status and in the JSON, which stays complete enough to parse.
    EXPECT_EQ(result.status, exitStopped);
    const JsonValue object = JsonReader(result.out).read();
    EXPECT_EQ(object.member("stopped").text, "true");
    EXPECT_EQ(object.member("target").text, "952");
}

TEST(SolveCommand, BadArgumentsExitWithStatusTwo)
{
    struct Case {
        std::vector<std::string_view> args;
        std::string errorPart;
    };
    // Six or eight numbers give the usage text; 4294967296 is 2^32, one past the largest accepted
    // number; zero and negative numbers are refused; options with a missing or unknown value name
    // the option; --trace cannot be combined with --distinct.
    const std::vector<Case> cases {
        { { "1", "2", "3", "4", "5", "6" }, "usage: vexlo-solve" },
        { { "1", "2", "3", "4", "5", "6", "7", "8" }, "usage: vexlo-solve" },
        { { "1", "2", "3", "12a", "5", "6", "7" }, "argument 4 (\"12a\"): Please enter a positive integer." },
        { { "1", "2", "3", "4", "5", "6", "0" }, "argument 7 (\"0\"): Please enter a positive integer." },
        { { "4294967296", "2", "3", "4", "5", "6", "7" }, "argument 1 (\"4294967296\")" },
        { { "1", "2", "3", "4", "5", "6", "7", "--repeat" }, "--repeat needs a count" },
        { { "1", "2", "3", "4", "5", "6", "7", "--repeat", "0" }, "--repeat needs a count" },
        { { "--fast", "1", "2", "3", "4", "5", "6", "7" }, "unknown option --fast" },
        { { "1", "2", "3", "4", "5", "6", "7", "--order", "easiest" }, "--order needs search or simplest" },
        { { "1", "2", "3", "4", "5", "6", "7", "--order" }, "--order needs search or simplest" },
        { { "1", "2", "3", "4", "5", "6", "7", "--format", "xml" }, "--format needs infix, steps, rpn or json" },
        { { "--trace", "--distinct", "1", "2", "3", "4", "5", "6", "7" }, "--trace prints the reports" },
        { { "-5", "2", "3", "4", "5", "6", "7" }, "argument 1 (\"-5\")" },
    };
    // Each error goes to the error stream alone, with status 2.
    for (const Case& c : cases) {
        const Result result = run(c.args);
        EXPECT_EQ(result.status, 2);
        EXPECT_TRUE(result.out.empty());
        EXPECT_NE(result.err.find(c.errorPart), std::string::npos) << result.err;
    }
    // Help goes to standard output with status 0, even after a number, and names every option.
    for (const std::string_view option : { "--help", "-h" }) {
        const Result help = run({ "1", option });
        EXPECT_EQ(help.status, 0);
        EXPECT_TRUE(help.out.starts_with("usage: vexlo-solve")) << help.out;
        for (const std::string_view name :
            { "--order", "--distinct", "--format", "--unicode", "--survey", "--threads", "--csv", "-h, --help" })
            EXPECT_NE(help.out.find(name), std::string::npos) << name;
    }
}

// Solutions under --order and --distinct: the counts of lines and of
// classes were found by hand-independent means (a reference count of the
// classes and the two known solutions of 952).
TEST(SolveCommand, OrdersAndGroupsSolutions)
{
    struct Case {
        std::vector<std::string_view> puzzle;
        std::size_t lines;
        std::size_t classes;
    };
    // A count of 0 is left unchecked; the last puzzle has solutions, but its totals are not fixed
    // here.
    const std::vector<Case> cases {
        { { "1", "2", "3", "4", "5", "6", "100" }, 153, 110 },
        { { "100", "75", "50", "25", "6", "3", "952" }, 2, 2 },
        { { "2", "2", "1", "1", "1", "1", "4" }, 0, 0 },
    };
    for (const Case& c : cases) {
        // The default search order comes first and is the reference for the next two runs.
        const std::vector<std::string> search = solutionLines(run(c.puzzle).out);
        if (c.lines != 0) {
            EXPECT_EQ(search.size(), c.lines);
        }

        std::vector<std::string_view> args = c.puzzle;
        args.insert(args.end(), { "--order", "simplest" });
        const Result simplest = run(args);
        const std::vector<std::string> ordered = solutionLines(simplest.out);
        // The same lines, fewest numbers first, search order among equals.
        EXPECT_TRUE(std::is_permutation(ordered.begin(), ordered.end(), search.begin(), search.end()));
        // Neighbouring lines must never decrease in their count of numbers, and lines with equal
        // counts keep their search order, as a stable sort would.
        for (std::size_t i = 1; i < ordered.size(); ++i) {
            const int before = numbersIn(ordered[i - 1]);
            const int after = numbersIn(ordered[i]);
            ASSERT_LE(before, after) << ordered[i - 1] << " before " << ordered[i];
            if (before == after) {
                const auto position = [&](const std::string& line) {
                    return std::find(search.begin(), search.end(), line) - search.begin();
                };
                EXPECT_LT(position(ordered[i - 1]), position(ordered[i]));
            }
        }

        // Adding --distinct prints one line per class, and the summary gives both the classes and
        // all lines.
        args.push_back("--distinct");
        const Result distinct = run(args);
        const std::vector<std::string> classes = solutionLines(distinct.out);
        if (c.classes != 0) {
            EXPECT_EQ(classes.size(), c.classes);
            EXPECT_NE(distinct.out.find("Solutions found: " + std::to_string(c.classes) + " distinct ("
                          + std::to_string(c.lines) + " in all)\n"),
                std::string::npos)
                << distinct.out;
        }
        // The first line of each class in the chosen order stands for it.
        std::size_t next = 0;
        // next moves past each match, so the class lines must form a subsequence of the ordered
        // output, in the same order.
        for (const std::string& line : classes) {
            const auto found = std::find(ordered.begin() + static_cast<std::ptrdiff_t>(next), ordered.end(), line);
            ASSERT_NE(found, ordered.end()) << line;
            next = static_cast<std::size_t>(found - ordered.begin()) + 1;
        }
    }

    // 2 + 2 and 2 * 2 are different classes, found in that order.
    EXPECT_TRUE(run({ "2", "2", "1", "1", "1", "1", "4", "--distinct", "--order", "simplest" })
                    .out.starts_with("2 + 2 = 4\n2 * 2 = 4\n2 * (1 + 1) = 4\n"));
}

TEST(SolveCommand, NormalFormIgnoresOrderAndGroupingOnly)
{
    struct Case {
        std::string_view a;
        std::string_view b;
        bool same;
    };
    // Pairs that are alike differ only in the order of operands within one level and in
    // regrouping, including moving a subtraction or division across brackets: 100 - (75 - 25) is
    // 100 + 25 - 75. Distributing, cancelling a term, and different operations with the same value
    // stay different.
    const std::vector<Case> cases {
        { "100 + 75 - 25 = 150", "100 - 25 + 75 = 150", true },
        { "(100 + 75) + 25 = 200", "100 + (75 + 25) = 200", true },
        { "100 - (75 - 25) = 50", "100 + 25 - 75 = 50", true },
        { "(6 * 3) + 2 = 20", "2 + (3 * 6) = 20", true },
        { "(100 / 25) * 3 = 12", "3 * 100 / 25 = 12", true },
        { "100 / (50 / 25) = 50", "100 * 25 / 50 = 50", true },
        { "(2 + 2) * 5 = 20", "(2 * 2) * 5 = 20", false },
        { "100 + 5 - 5 = 100", "100 = 100", false },
        { "(6 + 4) * 10 = 100", "(6 * 10) + (4 * 10) = 100", false },
        { "8 / 2 = 4", "2 * 2 = 4", false },
    };
    for (const Case& c : cases) {
        const auto a = Expression::parse(c.a);
        const auto b = Expression::parse(c.b);
        ASSERT_TRUE(a && b) << c.a << " / " << c.b;
        EXPECT_EQ(a->normalForm() == b->normalForm(), c.same) << c.a << " / " << c.b;
    }
    // The rejected lines are a wrong value, a negative step, an inexact division, an unclosed
    // bracket, a missing operand, and a line with no " = " part.
    for (const std::string_view bad : { "1 + 2 = 4", "3 - 4 = 1", "7 / 2 = 3", "(1 + 2 = 3", "1 + = 1", "12" })
        EXPECT_FALSE(Expression::parse(bad)) << bad;
}

TEST(SolveCommand, WritesStepsPostfixAndSigns)
{
    // Here the puzzle follows the options, so options before the numbers are accepted too.
    const std::vector<std::string_view> puzzle { "100", "75", "50", "25", "6", "3", "952" };
    struct Case {
        std::vector<std::string_view> options;
        std::string expected; // what comes before "Nearest solution:"
    };
    // steps writes one operation per line with a blank line after each solution, using the
    // operator signs of --unicode without being asked; rpn writes postfix with no value; --order
    // search gives the default order.
    const std::vector<Case> cases {
        { { "--format", "steps" },
            "100 + 6 = 106\n106 \xC3\x97 75 = 7950\n7950 \xC3\x97 3 = 23850\n23850 - 50 = 23800\n"
            "23800 \xC3\xB7 25 = 952\n\n"
            "100 + 3 = 103\n103 \xC3\x97 75 = 7725\n7725 \xC3\x97 6 = 46350\n46350 \xC3\xB7 50 = 927\n"
            "927 + 25 = 952\n\n" },
        { { "--format", "rpn" }, "100 6 + 75 * 3 * 50 - 25 /\n100 3 + 75 * 6 * 50 / 25 +\n" },
        { { "--format", "rpn", "--unicode" },
            "100 6 + 75 \xC3\x97 3 \xC3\x97 50 - 25 \xC3\xB7\n100 3 + 75 \xC3\x97 6 \xC3\x97 50 \xC3\xB7 25 +\n" },
        { { "--unicode", "--format", "infix" },
            "(((100 + 6) \xC3\x97 75 \xC3\x97 3) - 50) \xC3\xB7 25 = 952\n"
            "((100 + 3) \xC3\x97 75 \xC3\x97 6 \xC3\xB7 50) + 25 = 952\n" },
        { { "--order", "search", "--format", "infix" },
            "(((100 + 6) * 75 * 3) - 50) / 25 = 952\n((100 + 3) * 75 * 6 / 50) + 25 = 952\n" },
    };
    for (const Case& c : cases) {
        std::vector<std::string_view> args = c.options;
        args.insert(args.end(), puzzle.begin(), puzzle.end());
        const Result result = run(args);
        EXPECT_EQ(result.status, 0);
        // Every format keeps the same summary after the solutions.
        EXPECT_TRUE(result.out.starts_with(c.expected + "Nearest solution: 952\nSolutions found: 2\n")) << result.out;
    }
    // A number alone has no operation: its line stands for it.
    EXPECT_TRUE(run({ "--format", "steps", "1", "1", "1", "1", "1", "75", "75" }).out.starts_with("75 = 75\n\n"));
}

// The JSON object read back gives what the plain output says.
TEST(SolveCommand, JsonAgreesWithThePlainOutput)
{
    // Covers distinct classes, simplest order, an unreachable target (999 from six ones), and
    // numbers whose products pass 64 bits.
    const std::vector<std::vector<std::string_view>> puzzles {
        { "100", "75", "50", "25", "6", "3", "952" },
        { "1", "2", "3", "4", "5", "6", "100", "--distinct" },
        { "1", "1", "1", "1", "1", "2", "11", "--order", "simplest" },
        { "1", "1", "1", "1", "1", "1", "999" },
        { "4294967295", "4294967295", "16843009", "16843009", "3", "1", "195075" },
    };
    for (const auto& puzzle : puzzles) {
        const Result plain = run(puzzle);
        std::vector<std::string_view> args = puzzle;
        args.insert(args.end(), { "--format", "json" });
        const Result json = run(args);
        ASSERT_EQ(json.status, 0);
        const JsonValue object = JsonReader(json.out).read();
        ASSERT_EQ(object.kind, JsonValue::Kind::object) << json.out;

        const std::vector<std::string> lines = solutionLines(plain.out);
        const JsonValue& solutions = object.member("solutions");
        // The JSON solutions must match the plain lines one for one and in order.
        ASSERT_EQ(solutions.items.size(), lines.size());
        for (std::size_t i = 0; i < lines.size(); ++i)
            EXPECT_EQ(solutions.items[i].text, lines[i]);
        EXPECT_EQ(object.member("count").text, std::to_string(lines.size()));

        std::string nearest;
        // The nearest array joined with ", " must give the plain summary's text, so one side or
        // both are listed in the same order.
        for (const JsonValue& value : object.member("nearest").items)
            nearest += (nearest.empty() ? "" : ", ") + value.text;
        EXPECT_NE(plain.out.find("Nearest solution: " + nearest + "\n"), std::string::npos) << nearest;
        // 17 is the length of "Solutions found: ", so found starts at the count.
        const std::string found = plain.out.substr(plain.out.find("Solutions found: ") + 17);
        EXPECT_TRUE(found.starts_with(object.member("count").text));
        // Only with --distinct does the summary give a total in brackets, and it must equal the
        // JSON total.
        if (found.find("distinct") != std::string::npos) {
            EXPECT_NE(found.find("(" + object.member("total").text + " in all)"), std::string::npos);
        }
        // In every puzzle here the first six arguments are the numbers and the seventh is the
        // target, and the JSON repeats them as given.
        for (std::size_t i = 0; i < 6; ++i)
            EXPECT_EQ(object.member("numbers").items[i].text, puzzle[i]);
        EXPECT_EQ(object.member("target").text, puzzle[6]);
        EXPECT_EQ(object.member("stopped").text, "false");
        EXPECT_EQ(object.member("elapsed").kind, JsonValue::Kind::number);
    }
}

}
}
