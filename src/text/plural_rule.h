#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The rule of a catalogue's Plural-Forms that picks the form of a text for
// a number: the C expression of n that gettext's header gives, such as
// "n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2".
// It is parsed once, with its depth bounded, since a damaged catalogue may
// hold anything there; evaluating it never fails.
class PluralRule {
public:
    /// The rule of English: form 0 for one, 1 for any other number.
    PluralRule();

    /// The rule of a Plural-Forms header value ("nplurals=2; plural=(n > 1);"),
    /// or nothing when it is not one.
    static std::optional<PluralRule> parse(const std::string& header_value);

    /// How many forms each text has.
    unsigned forms() const { return forms_; }
    /// The form for n: the expression's value, which may lie beyond forms()
    /// in a damaged catalogue; a division by 0 gives 0.
    std::uint64_t form(std::uint64_t n) const;

    /// The expression as parsed, for messages: "plural=" and what follows.
    const std::string& expression() const { return text_; }

private:
    /// A node of the expression: an operator with up to three operands,
    /// given as indexes of earlier nodes.
    struct Node {
        enum class Kind { NUMBER, N, NOT, BINARY, CHOICE } kind;
        std::string op;
        std::uint64_t value = 0;
        int a = -1;
        int b = -1;
        int c = -1;
    };
    friend class PluralParser;
    std::uint64_t evaluate(int node, std::uint64_t n) const;

    unsigned forms_ = 2;
    std::vector<Node> nodes_;
    int root_ = -1;
    std::string text_ = "n != 1";
};
