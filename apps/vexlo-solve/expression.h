// A reported solution read back from its text ("(100 + 6) * 3 = 318") into
// a tree, so that the command line can rank it, find its normal form and
// write it in other notations. The engine's text is unambiguous (a compound
// operand of the other level is always bracketed, a chain of one level is
// left-nested), so ordinary precedence parsing gives back its tree.
#pragma once

#include "uint192.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vexlo {

// How the multiplication and division signs are written.
enum class Signs { ascii, unicode };

class Expression {
public:
    // Nothing for a text that is not "EXPRESSION = VALUE" over + - * /,
    // decimal numbers and brackets.
    static std::optional<Expression> parse(std::string_view text);

    int numberCount() const;
    int operatorCount() const;

    // Equal for two expressions that differ only in the order of the terms
    // of a sum or difference, the factors of a product or quotient, and the
    // grouping of such chains.
    std::string normalForm() const;

    // "INFIX = VALUE", as the engine wrote it apart from the signs.
    std::string infixText(Signs signs) const;
    // Each operation in the order it is worked out, as "A op B = C".
    std::vector<std::string> steps(Signs signs) const;
    // The postfix sequence: operands and operators separated by spaces.
    std::string postfixText(Signs signs) const;

    const UInt192& value() const { return m_nodes[m_root].value; }

private:
    struct Node {
        char op { 0 }; // 0 for a number
        UInt192 value;
        int left { -1 };
        int right { -1 };
    };
    class Parser;

    void appendInfix(int index, Signs signs, std::string& text) const;
    void appendSteps(int index, Signs signs, std::vector<std::string>& lines) const;
    void appendPostfix(int index, Signs signs, std::string& text) const;
    std::string normalFormOf(int index) const;
    void collectTerms(int index, bool additive, bool inverse, std::vector<std::string>& direct,
        std::vector<std::string>& inverted) const;

    std::vector<Node> m_nodes;
    int m_root { 0 };
};

}
