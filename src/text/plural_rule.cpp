/*
 * Turns the plural expression of a header into a flat vector of nodes and evaluates that tree for
 * a number. The parser descends recursively, one method for each level of precedence; operands are
 * appended before the node that uses them, and an index or -1 for failure goes back up.
 * PluralRule::parse checks the header around the expression, stores the text in the rule and then
 * lets the parser add the nodes and the root, from which form() evaluates. The parser holds
 * references to both rule and text, so the text must be in place before parsing and stay unchanged
 * until it ends.
 */
#include "text/plural_rule.h"

#include <cctype>
#include <cstdlib>

namespace {

/// Deeper than any language's rule: a catalogue that nests further is
/// damaged, and the parser's recursion must stop somewhere.
constexpr int DEEPEST = 200;
/// More forms than any language has.
constexpr unsigned MOST_FORMS = 16;

std::string trimmed(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return "";
    // A character that is not blank exists here, so the second search cannot fail: " a b " has its
    // first at 1 and its last at 3, which gives a length of 3.
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

} // namespace

class PluralParser {
public:
    PluralParser(const std::string& text, PluralRule& rule) : text_(text), rule_(rule) {}

    /// The whole text as one expression, or false.
    bool parse_all()
    {
        const int root = choice(0);
        skip();
        // Anything left over refuses the text: "n 1" parses its n and stops at the 1. The root is
        // set only on success, so a failed parse leaves it as it was.
        if (root < 0 || at_ != text_.size())
            return false;
        rule_.root_ = root;
        return true;
    }

private:
    using Node = PluralRule::Node;

    void skip()
    {
        // The cast matters: isspace is undefined for the negative values that bytes above 127 have
        // where char is signed.
        while (at_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[at_])))
            ++at_;
    }

    bool take(const char* op)
    {
        skip();
        const std::string wanted = op;
        // The position never passes the end of the text, so compare cannot throw; at the end it
        // compares an empty piece and fails. A refused operator consumes nothing but the blanks
        // before it, which lets callers try one after another.
        if (text_.compare(at_, wanted.size(), wanted) != 0)
            return false;
        // "<" is not the start of "<=", nor "!" of "!=", nor "=" alone.
        const std::size_t next = at_ + wanted.size();
        if (wanted.size() == 1 && next < text_.size() && text_[next] == '=' &&
            (op[0] == '<' || op[0] == '>' || op[0] == '!'))
            return false;
        if (wanted.size() == 1 && next < text_.size() && (op[0] == '&' || op[0] == '|') && text_[next] == op[0])
            return false;
        at_ = next;
        return true;
    }

    int add(Node node)
    {
        // Operands are added before their operator, so a node refers only to lower indexes and
        // evaluation cannot run in a circle.
        rule_.nodes_.push_back(std::move(node));
        return int(rule_.nodes_.size()) - 1;
    }

    int binary(const std::string& op, int a, int b)
    {
        // A failed operand must not reach a node, since evaluate() uses the indexes without
        // checking them.
        if (a < 0 || b < 0)
            return -1;
        Node node{Node::Kind::BINARY, op};
        node.a = a;
        node.b = b;
        return add(node);
    }

    int choice(int depth)
    {
        // One pair of parentheses costs eight levels, from this choice through the seven operator
        // methods to the next: the innermost unary of 24 pairs runs at 24 * 8 + 7 = 199 and
        // passes, while a 25th pair reaches 207 and is refused.
        if (depth > DEEPEST)
            return -1;
        const int condition = either(depth + 1);
        if (condition < 0 || !take("?"))
            return condition;
        const int yes = choice(depth + 1);
        if (yes < 0 || !take(":"))
            return -1;
        // The last branch is a whole choice again, so "a ? 0 : b ? 1 : 2" groups to the right, as
        // in C.
        const int no = choice(depth + 1);
        if (no < 0)
            return -1;
        Node node{Node::Kind::CHOICE, "?"};
        node.a = condition;
        node.b = yes;
        node.c = no;
        return add(node);
    }

    /// One level of left-associative binary operators.
    template <typename Next>
    int level(int depth, std::initializer_list<const char*> ops, Next next)
    {
        int left = next(depth + 1);
        for (;;) {
            const char* found = nullptr;
            for (const char* op : ops) {
                if (take(op)) {
                    found = op;
                    break;
                }
            }
            if (!found || left < 0)
                return left;
            // The result so far becomes the left operand of the next operator, so "n-1-1" is
            // (n-1)-1. A failed right side makes left -1, and the next round returns it.
            left = binary(found, left, next(depth + 1));
        }
    }

    // From here down to unary() each method binds tighter than the one before. In "n%10==1" the
    // left side of == is read down through product(), which takes n%10 whole before == is seen.
    int either(int depth)
    {
        return level(depth, {"||"}, [this](int d) { return both(d); });
    }
    int both(int depth)
    {
        return level(depth, {"&&"}, [this](int d) { return equality(d); });
    }
    int equality(int depth)
    {
        return level(depth, {"==", "!="}, [this](int d) { return relation(d); });
    }
    int relation(int depth)
    {
        return level(depth, {"<=", ">=", "<", ">"}, [this](int d) { return sum(d); });
    }
    int sum(int depth)
    {
        return level(depth, {"+", "-"}, [this](int d) { return product(d); });
    }
    int product(int depth)
    {
        return level(depth, {"*", "/", "%"}, [this](int d) { return unary(d); });
    }

    int unary(int depth)
    {
        // The depth is checked here as well because a row of "!" recurses in this method without
        // passing through choice().
        if (depth > DEEPEST)
            return -1;
        if (take("!")) {
            const int operand = unary(depth + 1);
            if (operand < 0)
                return -1;
            Node node{Node::Kind::NOT, "!"};
            node.a = operand;
            return add(node);
        }
        skip();
        if (at_ < text_.size() && text_[at_] == 'n') {
            ++at_;
            return add(Node{Node::Kind::N, "n"});
        }
        if (at_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[at_]))) {
            std::uint64_t value = 0;
            while (at_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[at_]))) {
                // Checked before each further digit, so the greatest number accepted is
                // 1000000009, far from overflowing 64 bits.
                if (value > 100000000)
                    return -1;
                value = value * 10 + std::uint64_t(text_[at_++] - '0');
            }
            Node node{Node::Kind::NUMBER, ""};
            node.value = value;
            return add(node);
        }
        if (take("(")) {
            const int inner = choice(depth + 1);
            if (inner < 0 || !take(")"))
                return -1;
            // Parentheses need no node of their own: the shape of the tree keeps the grouping.
            return inner;
        }
        return -1;
    }

    const std::string& text_;
    std::size_t at_ = 0;
    PluralRule& rule_;
};

PluralRule::PluralRule()
{
    // The member initialisers have run by now, so the text is already "n != 1". It gives the nodes
    // n, 1 and !=, with the last as root.
    PluralParser(text_, *this).parse_all();
}

std::optional<PluralRule> PluralRule::parse(const std::string& header_value)
{
    // "nplurals=N; plural=EXPRESSION;" in that order, as gettext writes it.
    const std::size_t count_at = header_value.find("nplurals=");
    // The 9 and the 7 further down are the lengths of the two keys. In "nplurals=2; plural=(n >
    // 1);" the keys are found at 0 and 12, the count is read from 9 and the expression from 19.
    const std::size_t rule_at = header_value.find("plural=", count_at == std::string::npos ? 0 : count_at + 9);
    if (count_at == std::string::npos || rule_at == std::string::npos)
        return std::nullopt;
    const std::size_t count_end = header_value.find(';', count_at);
    if (count_end == std::string::npos || count_end > rule_at)
        return std::nullopt;
    const std::string count = trimmed(header_value.substr(count_at + 9, count_end - count_at - 9));
    // Two digits at most keep atoi within range; the limits on the value itself follow.
    if (count.empty() || count.size() > 2 || count.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    PluralRule rule;
    rule.forms_ = unsigned(std::atoi(count.c_str()));
    if (rule.forms_ == 0 || rule.forms_ > MOST_FORMS)
        return std::nullopt;
    std::string expression = header_value.substr(rule_at + 7);
    const std::size_t end = expression.find(';');
    if (end != std::string::npos) {
        // Only blanks may follow the closing semicolon, which may also be absent.
        if (!trimmed(expression.substr(end + 1)).empty())
            return std::nullopt;
        expression = expression.substr(0, end);
    }
    rule.text_ = trimmed(expression);
    // The constructor has already filled the rule with the English one, so its nodes and root are
    // dropped before the parser appends new ones.
    rule.nodes_.clear();
    rule.root_ = -1;
    if (!PluralParser(rule.text_, rule).parse_all())
        return std::nullopt;
    return rule;
}

std::uint64_t PluralRule::form(std::uint64_t n) const
{
    return root_ < 0 ? 0 : evaluate(root_, n);
}

std::uint64_t PluralRule::evaluate(int index, std::uint64_t n) const
{
    const Node& node = nodes_[std::size_t(index)];
    switch (node.kind) {
    case Node::Kind::NUMBER:
        return node.value;
    case Node::Kind::N:
        return n;
    case Node::Kind::NOT:
        return evaluate(node.a, n) == 0;
    case Node::Kind::CHOICE:
        return evaluate(node.a, n) != 0 ? evaluate(node.b, n) : evaluate(node.c, n);
    case Node::Kind::BINARY:
        break;
    }
    // Comparisons and logic yield 0 or 1, which is how "n != 1" serves directly as a form's index.
    // The arithmetic is unsigned and wraps: n - 1 for n = 0 is the greatest 64-bit value, not a
    // negative one.
    const std::uint64_t a = evaluate(node.a, n);
    // Both sides of && and || as C has them: the right only when needed.
    if (node.op == "&&")
        return a != 0 && evaluate(node.b, n) != 0;
    if (node.op == "||")
        return a != 0 || evaluate(node.b, n) != 0;
    const std::uint64_t b = evaluate(node.b, n);
    if (node.op == "==")
        return a == b;
    if (node.op == "!=")
        return a != b;
    if (node.op == "<")
        return a < b;
    if (node.op == ">")
        return a > b;
    if (node.op == "<=")
        return a <= b;
    if (node.op == ">=")
        return a >= b;
    if (node.op == "+")
        return a + b;
    if (node.op == "-")
        return a - b;
    if (node.op == "*")
        return a * b;
    if (node.op == "/")
        return b == 0 ? 0 : a / b;
    // Only % is left, as the parser creates no other binary operators than those compared above.
    return b == 0 ? 0 : a % b;
}
