// A choice that passes over the alternatives that cannot begin at the cursor.
//
// The choice is given as one list, in the order its alternatives are tried, of
// rule-and-start-group pairs: a rule and one group of literals it can begin
// with (and what must follow them). A rule that can begin in more than one way
// takes one pair per way, the pairs side by side; together they must hold
// every way it can begin, since it is passed over where none of them begins.
// The same list gives the tables of where a phrase may begin
// (detail::PhraseStarts), so that the order of the groups there and the order
// of the choice are one order.
//
// The choice behaves as the plain choice of its rules: an alternative that
// cannot begin here would fail, and only the last one's failure is kept, so
// the others need not run. The last one, though, keeps its failure position,
// which depends on how far it reads: it is passed over only when not even the
// first byte of one of its literals is there, and so fails where it began.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <type_traits>
#include <utility>

#include "tempiro/detail/phrase_starts.hpp"
#include "tempiro/match.hpp"

namespace tempiro::locales {

template <class T>
struct GatedRule {
    Result<T> (*rule)(Cursor&) noexcept;
    detail::StartWords starts;
};

// The tables of where a phrase may begin, from the list's groups in its order.
template <const auto& rules>
inline constexpr detail::PhraseStarts gated_starts =
    []<std::size_t... I>(std::index_sequence<I...>) {
        return detail::PhraseStarts::of({rules[I].starts...});
    }(std::make_index_sequence<std::size(rules)>{});

namespace detail_gate {

// What the choice knows of each pair before it runs.
template <std::size_t N>
struct Plan {
    bool first[N]{};                   // the rule's first pair: the rule runs there
    std::uint64_t may_begin[N]{};      // the literals of all the rule's pairs
    detail::ByteSet last_first_bytes;  // the first bytes of the last rule's literals
    std::size_t last_rule = 0;         // index of the last rule's first pair
};

// Whether pairs I and J hold the same rule, told by the rules as template
// arguments: some compilers (GCC 11) cannot compare the addresses of two
// different functions in a constant expression.
template <auto rule>
struct RuleTag {};

template <const auto& rules, std::size_t I, std::size_t... J>
constexpr std::array<bool, sizeof...(J)> same_rule_row(std::index_sequence<J...>) {
    return {std::is_same_v<RuleTag<rules[I].rule>, RuleTag<rules[J].rule>>...};
}

template <const auto& rules, std::size_t... I>
constexpr std::array<std::array<bool, sizeof...(I)>, sizeof...(I)> same_rule_table(
    std::index_sequence<I...> pairs) {
    return {same_rule_row<rules, I>(pairs)...};
}

template <const auto& rules>
constexpr auto make_plan() {
    constexpr std::size_t n = std::size(rules);
    constexpr const detail::PhraseStarts& starts = gated_starts<rules>;
    constexpr auto same_rule = same_rule_table<rules>(std::make_index_sequence<n>{});
    Plan<n> plan;
    for (std::size_t i = 0; i < n; ++i) {
        plan.first[i] = i == 0 || !same_rule[i][i - 1];
        if (plan.first[i]) {
            for (std::size_t j = 0; j < i; ++j) {
                if (same_rule[j][i]) {
                    throw "the pairs of a rule are not side by side";
                }
            }
            plan.last_rule = i;
        }
    }
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = 0; j < n; ++j) {
            if (same_rule[j][i]) plan.may_begin[i] |= starts.group_literals[j];
        }
    }
    for (std::size_t i = plan.last_rule; i < n; ++i) {
        plan.last_first_bytes =
            plan.last_first_bytes | detail::ByteSet::first_bytes(rules[i].starts.words);
    }
    return plan;
}

template <const auto& rules>
inline constexpr auto plan_of = make_plan<rules>();

}  // namespace detail_gate

// The choice of the list's rules, each from the cursor's place, given the
// literals that gated_starts<rules> lets begin there (its literals_at). When
// all fail, the cursor stays where the last one stopped, and the failure is a
// fresh one: no cause an alternative gave leaves the choice.
template <const auto& rules>
auto gated_choice_at(Cursor& cursor, std::uint64_t literals) noexcept
    -> decltype(rules[0].rule(cursor)) {
    constexpr auto& plan = detail_gate::plan_of<rules>;
    const Cursor start = cursor;
    decltype(rules[0].rule(cursor)) result = Failure{};
    const auto attempt = [&]<std::size_t I>(std::integral_constant<std::size_t, I>) {
        // The pairs after a rule's first add no attempt of their own.
        if constexpr (plan.first[I]) {
            cursor = start;
            if constexpr (I == plan.last_rule) {
                if (start.empty()) return false;
                if (!plan.last_first_bytes.has(static_cast<unsigned char>(start.front()))) {
                    return false;
                }
            } else {
                if ((literals & plan.may_begin[I]) == 0) return false;
            }
            result = rules[I].rule(cursor);
            return static_cast<bool>(result);
        }
        return false;
    };
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        (attempt(std::integral_constant<std::size_t, I>{}) || ...);
    }(std::make_index_sequence<std::size(rules)>{});
    if (result) return result;
    return Failure{};
}

// The same, testing first which literals may begin at the cursor.
template <const auto& rules>
auto gated_choice(Cursor& cursor) noexcept -> decltype(rules[0].rule(cursor)) {
    return gated_choice_at<rules>(cursor, gated_starts<rules>.literals_at(cursor, 0));
}

}  // namespace tempiro::locales
