// Reading a solution's text back into its tree, and what the command line
// does with the tree: its counts of numbers and operators for the
// simplest-first order, its normal form for telling equivalent solutions
// apart, and its infix, steps and postfix texts.
#include "expression.h"

#include <algorithm>

namespace vexlo {
namespace {

bool isAdditive(char op)
{
    return op == '+' || op == '-';
}

std::string_view signText(char op, Signs signs)
{
    switch (op) {
    case '+':
        return "+";
    case '-':
        return "-";
    case '*':
        return signs == Signs::unicode ? "\xC3\x97" : "*";
    default:
        return signs == Signs::unicode ? "\xC3\xB7" : "/";
    }
}

}

// Recursive descent over the text, with the usual two levels of
// precedence, both left-associative.
class Expression::Parser {
public:
    Parser(std::string_view text, std::vector<Node>& nodes)
        : m_text(text)
        , m_nodes(nodes)
    {
    }

    // The index of the whole expression's node, or -1.
    int parseAll()
    {
        const int root = parseLevel(true);
        skipSpaces();
        return m_pos == m_text.size() ? root : -1;
    }

private:
    void skipSpaces()
    {
        while (m_pos < m_text.size() && m_text[m_pos] == ' ')
            ++m_pos;
    }
    char peek()
    {
        skipSpaces();
        return m_pos < m_text.size() ? m_text[m_pos] : '\0';
    }

    int parseLevel(bool additive)
    {
        int left = additive ? parseLevel(false) : parseOperand();
        while (left >= 0) {
            const char op = peek();
            if (additive ? !isAdditive(op) : op != '*' && op != '/')
                break;
            ++m_pos;
            const int right = additive ? parseLevel(false) : parseOperand();
            left = right < 0 ? -1 : combine(op, left, right);
        }
        return left;
    }

    int parseOperand()
    {
        const char c = peek();
        if (c == '(') {
            ++m_pos;
            const int inner = parseLevel(true);
            if (inner < 0 || peek() != ')')
                return -1;
            ++m_pos;
            return inner;
        }
        if (c < '0' || c > '9')
            return -1;
        UInt192 value { 0 };
        while (m_pos < m_text.size() && m_text[m_pos] >= '0' && m_text[m_pos] <= '9')
            value = value * UInt192 { 10 } + UInt192 { static_cast<std::uint64_t>(m_text[m_pos++] - '0') };
        m_nodes.push_back(Node { 0, value, -1, -1 });
        return static_cast<int>(m_nodes.size()) - 1;
    }

    // A node for `op`, or -1 for an operation the engine never forms
    // (a negative difference, an inexact quotient).
    int combine(char op, int left, int right)
    {
        const UInt192 a = m_nodes[static_cast<std::size_t>(left)].value;
        const UInt192 b = m_nodes[static_cast<std::size_t>(right)].value;
        UInt192 value;
        switch (op) {
        case '+':
            value = a + b;
            break;
        case '-':
            if (a < b)
                return -1;
            value = a - b;
            break;
        case '*':
            value = a * b;
            break;
        default:
            if (b == UInt192 { 0 } || !UInt192::divideExactly(a, b, value))
                return -1;
            break;
        }
        m_nodes.push_back(Node { op, value, left, right });
        return static_cast<int>(m_nodes.size()) - 1;
    }

    std::string_view m_text;
    std::size_t m_pos { 0 };
    std::vector<Node>& m_nodes;
};

std::optional<Expression> Expression::parse(std::string_view text)
{
    const std::size_t equals = text.rfind(" = ");
    if (equals == std::string_view::npos)
        return std::nullopt;
    Expression expression;
    const int root = Parser(text.substr(0, equals), expression.m_nodes).parseAll();
    if (root < 0 || expression.m_nodes[static_cast<std::size_t>(root)].value.toString() != text.substr(equals + 3))
        return std::nullopt;
    expression.m_root = root;
    return expression;
}

int Expression::numberCount() const
{
    return static_cast<int>(
        std::count_if(m_nodes.begin(), m_nodes.end(), [](const Node& node) { return node.op == 0; }));
}

int Expression::operatorCount() const
{
    return static_cast<int>(m_nodes.size()) - numberCount();
}

std::string Expression::infixText(Signs signs) const
{
    std::string text;
    appendInfix(m_root, signs, text);
    return text + " = " + value().toString();
}

void Expression::appendInfix(int index, Signs signs, std::string& text) const
{
    const Node& node = m_nodes[static_cast<std::size_t>(index)];
    if (node.op == 0) {
        text += node.value.toString();
        return;
    }
    // As the engine writes it: a compound operand of the other level is
    // bracketed; so is a compound right operand of the same level, which
    // the engine never forms but which could not be read back without.
    const auto operand = [&](int child, bool isRight) {
        const char op = m_nodes[static_cast<std::size_t>(child)].op;
        const bool bracket = op != 0 && (isAdditive(op) != isAdditive(node.op) || isRight);
        if (bracket)
            text += '(';
        appendInfix(child, signs, text);
        if (bracket)
            text += ')';
    };
    operand(node.left, false);
    text.append(" ").append(signText(node.op, signs)).append(" ");
    operand(node.right, true);
}

std::vector<std::string> Expression::steps(Signs signs) const
{
    std::vector<std::string> lines;
    appendSteps(m_root, signs, lines);
    return lines;
}

void Expression::appendSteps(int index, Signs signs, std::vector<std::string>& lines) const
{
    const Node& node = m_nodes[static_cast<std::size_t>(index)];
    if (node.op == 0)
        return;
    appendSteps(node.left, signs, lines);
    appendSteps(node.right, signs, lines);
    lines.push_back(m_nodes[static_cast<std::size_t>(node.left)].value.toString() + " "
        + std::string(signText(node.op, signs)) + " " + m_nodes[static_cast<std::size_t>(node.right)].value.toString()
        + " = " + node.value.toString());
}

std::string Expression::postfixText(Signs signs) const
{
    std::string text;
    appendPostfix(m_root, signs, text);
    return text;
}

void Expression::appendPostfix(int index, Signs signs, std::string& text) const
{
    const Node& node = m_nodes[static_cast<std::size_t>(index)];
    if (!text.empty())
        text += ' ';
    if (node.op == 0) {
        text += node.value.toString();
        return;
    }
    appendPostfix(node.left, signs, text);
    appendPostfix(node.right, signs, text);
    text += ' ';
    text += signText(node.op, signs);
}

std::string Expression::normalForm() const
{
    return normalFormOf(m_root);
}

// A chain of one level becomes its two multisets of terms (added and
// subtracted, or multiplied and divided), each term in its own normal form,
// sorted so that their order does not matter.
std::string Expression::normalFormOf(int index) const
{
    const Node& node = m_nodes[static_cast<std::size_t>(index)];
    if (node.op == 0)
        return node.value.toString();
    const bool additive = isAdditive(node.op);
    std::vector<std::string> direct;
    std::vector<std::string> inverted;
    collectTerms(index, additive, false, direct, inverted);
    std::sort(direct.begin(), direct.end());
    std::sort(inverted.begin(), inverted.end());
    std::string form = additive ? "A(" : "M(";
    for (const std::string& term : direct)
        form.append(term).append(",");
    form += ';';
    for (const std::string& term : inverted)
        form.append(term).append(",");
    return form + ")";
}

void Expression::collectTerms(
    int index, bool additive, bool inverse, std::vector<std::string>& direct, std::vector<std::string>& inverted) const
{
    const Node& node = m_nodes[static_cast<std::size_t>(index)];
    if (node.op == 0 || isAdditive(node.op) != additive) {
        (inverse ? inverted : direct).push_back(normalFormOf(index));
        return;
    }
    const bool flips = node.op == '-' || node.op == '/';
    collectTerms(node.left, additive, inverse, direct, inverted);
    collectTerms(node.right, additive, inverse != flips, direct, inverted);
}

}
