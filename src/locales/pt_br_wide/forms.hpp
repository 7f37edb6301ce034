// The wide grammar's phrase rules over the tokens of a text. Each rule reads
// forward from a token and gives the phrase it reads with its fields and the
// token after it; the library's phrases, found by the prose scan, are atoms
// that the rules take whole (a weekday in «sexta, dia 17», «até amanhã»).
#pragma once

#include <cstddef>
#include <cstring>
#include <iterator>
#include <optional>
#include <vector>

#include "tempiro/expr.hpp"
#include "first_words.hpp"
#include "tempiro/wide.hpp"
#include "tokens.hpp"

namespace tempiro::wide {

// A library phrase as the rules see it: the tokens [first, end) it covers.
struct LibraryAtom {
    std::size_t first = 0;
    std::size_t end = 0;
    HumanDateExpr expr;
};

// The index in `atoms` (in the order of their tokens) of the one that
// begins at token k, or -1; a window holds few, most none.
inline int atom_at(const std::vector<LibraryAtom>& atoms, std::size_t k) noexcept {
    for (std::size_t i = 0; i < atoms.size() && atoms[i].first <= k; ++i)
        if (atoms[i].first == k) return static_cast<int>(i);
    return -1;
}

struct Found {
    std::size_t first = 0;  // the phrase's first token
    std::size_t end = 0;    // the token after its last
    WidePhrase phrase;      // kind and fields; the span is set by the scan
};

class Forms {
public:
    // `atoms`: the library's phrases among the tokens, in their order.
    // `starts`: what each token may begin, as far as worked out (see
    // starts()); empty for new tokens, and kept by the caller while it reads
    // the same tokens and atoms, so that each is worked out once. With
    // `open_gates` (for the checks) every rule is tried at every token,
    // whatever its first word.
    Forms(const Tokens& tokens, const std::vector<LibraryAtom>& atoms, std::vector<first_words::Bits>& starts,
          const WideOptions& options, bool open_gates = false)
        : t_(tokens), atoms_(atoms), starts_(starts), options_(options), open_gates_(open_gates) {}
    Forms(const Forms&) = delete;
    Forms& operator=(const Forms&) = delete;

    // The longest phrase the rules read from token k, if any.
    std::optional<Found> at(std::size_t k);

private:
    // A phrase for a rule to read into, empty; most tries read nothing, and
    // one costs no more than making a phrase (its first fields are inline).
    class Scratch {
    public:
        WidePhrase& operator*() noexcept { return phrase_; }
        WidePhrase* operator->() noexcept { return &phrase_; }

    private:
        WidePhrase phrase_;
    };

    // Each reads from token k into `out` and gives the token after what it
    // read, or 0 when it reads nothing.
    std::size_t day(std::size_t k, WidePhrase& out, bool bare_ok);
    std::size_t calendar_date(std::size_t k, WidePhrase& out);
    std::size_t month_year(std::size_t k, WidePhrase& out, bool lead);
    std::size_t year_alone(std::size_t k, WidePhrase& out, bool lead);
    std::size_t clock(std::size_t k, WidePhrase& out, bool lead, bool end_of_range);
    std::size_t timed(std::size_t k, WidePhrase& out);
    std::size_t part_of_day(std::size_t k, WidePhrase& out);
    std::size_t period(std::size_t k, WidePhrase& out);
    std::size_t offset(std::size_t k, WidePhrase& out);
    std::size_t past_day(std::size_t k, WidePhrase& out);
    std::size_t holiday(std::size_t k, WidePhrase& out);
    std::size_t weekday_word(std::size_t k, int& weekday, bool& plural, bool abbreviations);
    std::size_t weekday_with_date(std::size_t k, WidePhrase& out);
    std::size_t read_weekday_with_date(std::size_t k, WidePhrase& out);
    std::size_t read_day(std::size_t k, WidePhrase& out);
    std::size_t day_with_time(std::size_t k, WidePhrase& out);
    std::size_t bound(std::size_t k, WidePhrase& out);
    std::size_t range(std::size_t k, WidePhrase& out);
    std::size_t repetition(std::size_t k, WidePhrase& out);
    std::size_t typed_library(std::size_t k, WidePhrase& out);
    std::size_t library(std::size_t k, WidePhrase& out);
    // Whether the token at k may follow the word before it, one that only
    // leads a phrase.
    bool follows_lead(std::size_t k) noexcept;
    // ordinals.cpp, counted.cpp (with the eve), lists.cpp.
    static bool ordinal_start(std::string_view word) noexcept;
    std::size_t ordinal_period(std::size_t k, WidePhrase& out);
    std::size_t counted_from(std::size_t k, WidePhrase& out);
    std::size_t counted_base(std::size_t i, std::size_t k, WidePhrase& out);
    std::size_t eve(std::size_t k, WidePhrase& out);
    void weekday_list(Found& found);
    std::size_t repeated_list(std::size_t k, WidePhrase& out);

    // Every rule asks these of most tokens it reads: they stay inline (a
    // token past the last is one of nothing).
    const Token& tok(std::size_t k) const noexcept { return t_[k]; }
    bool case_ok(std::size_t k, bool proper = false) const noexcept {
        if (options_.ignore_case) return true;
        const Token& t = tok(k);
        if (proper) return !t.later_capital;
        return !t.later_capital && (!t.initial_capital || k == first_);
    }
    bool is(std::size_t k, std::string_view folded) const noexcept { return tok(k).is(folded) && case_ok(k); }
    // The rules ask mostly for words they spell out: those compare inline.
    template <std::size_t N>
    bool is(std::size_t k, const char (&folded)[N]) const noexcept {
        const Token& t = tok(k);
        return t.text.size() == N - 1 && std::memcmp(t.text.data(), folded, N - 1) == 0 &&
               case_ok(k);
    }
    // What the token at k may begin (first_words.hpp), worked out once per
    // token: the rules ask it of each token they read, several times.
    static constexpr first_words::Bits unknown = ~first_words::Bits{0};
    first_words::Bits starts(std::size_t k) noexcept {
        return k < starts_.size() && starts_[k] != unknown ? starts_[k] : work_out_starts(k);
    }
    first_words::Bits work_out_starts(std::size_t k) noexcept;
    // Whether a rule that begins with `bits` may begin at k; for the bits of
    // one list (first_words::Clause...), whether the word at k is in it.
    bool may(std::size_t k, first_words::Bits bits) noexcept { return (starts(k) & bits) != 0; }
    // Whether a rule (or a branch of one) that begins with `bits` is worth
    // trying at k: the first-word gate, which the rule's own tests must make
    // redundant.
    bool gate(std::size_t k, first_words::Bits bits) noexcept { return open_gates_ || may(k, bits); }
    // The entry of the word at k in a table of the vocabulary whose words
    // have `bit`, or none; a typed spelling only with typed_spellings.
    template <class T, std::size_t N>
    const vocabulary::Entry<T>* entry(std::size_t k, const vocabulary::Entry<T> (&table)[N],
                                      first_words::Bits bit) noexcept {
        if (!may(k, bit)) return nullptr;
        return vocabulary::find(tok(k).text, table, options_.typed_spellings);
    }

    const Tokens& t_;
    const std::vector<LibraryAtom>& atoms_;
    std::vector<first_words::Bits>& starts_;
    const WideOptions& options_;
    const bool open_gates_;
    std::size_t first_ = 0;  // the token the phrase being read begins at

    // A phrase's start is read for a day and a weekday with its date by
    // several forms in turn: the last answer for each is kept. An answer
    // depends on the token and on first_ (capitals), nothing else.
    struct Kept {
        std::size_t k = static_cast<std::size_t>(-1), first = 0, end = 0;
        bool wrote = false;
        Scratch phrase;
    };
    Kept day_kept_, weekday_with_date_kept_;
};

}  // namespace tempiro::wide
