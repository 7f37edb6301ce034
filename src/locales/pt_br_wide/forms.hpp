// The wide grammar's phrase rules over the tokens of a text. Each rule reads
// forward from a token and gives the phrase it reads with its fields and the
// token after it; the library's phrases, found by the prose scan, are atoms
// that the rules take whole (a weekday in «sexta, dia 17», «até amanhã»).
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "tempiro/expr.hpp"
#include "tempiro/wide.hpp"
#include "tokens.hpp"

namespace tempiro::wide {

// A library phrase as the rules see it: the tokens [first, end) it covers.
struct LibraryAtom {
    std::size_t first = 0;
    std::size_t end = 0;
    HumanDateExpr expr;
};

struct Found {
    std::size_t first = 0;  // the phrase's first token
    std::size_t end = 0;    // the token after its last
    WidePhrase phrase;      // kind and fields; the span is set by the scan
};

class Forms {
public:
    // `atom_at[k]`: the index in `atoms` of the library phrase that begins at
    // token k, or -1.
    Forms(const std::vector<Token>& tokens, const std::vector<LibraryAtom>& atoms,
          const std::vector<int>& atom_at, const WideOptions& options)
        : t_(tokens), atoms_(atoms), atom_at_(atom_at), options_(options) {}

    // The longest phrase the rules read from token k, if any.
    std::optional<Found> at(std::size_t k);

private:
    struct Part;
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
    // ordinals.cpp, counted.cpp, lists.cpp.
    static bool ordinal_start(std::string_view word) noexcept;
    std::size_t ordinal_period(std::size_t k, WidePhrase& out);
    std::size_t counted_from(std::size_t k, WidePhrase& out);
    void weekday_list(Found& found);
    std::size_t repeated_list(std::size_t k, WidePhrase& out);

    // Every rule asks these of most tokens it reads: they stay inline, and
    // the token past the end is a constant, not a guarded local.
    static constexpr Token no_token{};
    const Token& tok(std::size_t k) const noexcept { return k < t_.size() ? t_[k] : no_token; }
    bool case_ok(std::size_t k, bool proper = false) const noexcept {
        if (options_.ignore_case) return true;
        const Token& t = tok(k);
        if (proper) return !t.later_capital;
        return !t.later_capital && (!t.initial_capital || k == first_);
    }
    bool is(std::size_t k, std::string_view folded) const noexcept { return tok(k).is(folded) && case_ok(k); }

    const std::vector<Token>& t_;
    const std::vector<LibraryAtom>& atoms_;
    const std::vector<int>& atom_at_;
    const WideOptions& options_;
    std::size_t first_ = 0;  // the token the phrase being read begins at

    // A phrase's start is read for a day and a weekday with its date by
    // several forms in turn: the last answer for each is kept. An answer
    // depends on the token and on first_ (capitals), nothing else.
    struct Kept {
        std::size_t k = static_cast<std::size_t>(-1), first = 0, end = 0;
        bool wrote = false;
        WidePhrase phrase;
    };
    Kept day_kept_, weekday_with_date_kept_;
};

}  // namespace tempiro::wide
