// The words one of which every wide phrase holds within its first words: a
// digit, or a word of dates and times. The scan looks for them with the
// prose scan's search for phrase starts (every processor's own), in one pass
// for both, and reads
// the grammar only around them, and around the library's phrases.
#pragma once

#include <string_view>

#include "tempiro/detail/phrase_starts.hpp"

namespace tempiro::wide {

using namespace std::string_view_literals;

// clang-format off
inline constexpr std::string_view anchor_digits[] = {
    "0"sv, "1"sv, "2"sv, "3"sv, "4"sv, "5"sv, "6"sv, "7"sv, "8"sv, "9"sv,
};
// Prefixes are enough: «manh» is «manhã» and «manha», «mei» «meio» and
// «meia», «ano» «anos», «dia» «dias».
inline constexpr std::string_view anchor_words[] = {
    "ontem"sv, "anteontem"sv, "semana"sv, "semestre"sv, "mês"sv, "fim"sv,
    "final"sv, "fds"sv, "manh"sv, "tarde"sv, "noite"sv, "madrugada"sv, "mei"sv,
    "janeiro"sv, "fevereiro"sv, "março"sv, "marco"sv, "abril"sv, "junho"sv,
    "julho"sv, "agosto"sv, "setembro"sv, "outubro"sv, "novembro"sv, "dezembro"sv, "natal"sv,
    "carnaval"sv, "páscoa"sv, "pascoa"sv, "réveillon"sv, "reveillon"sv, "finados"sv,
    "tiradentes"sv, "corpus"sv, "segunda"sv, "terça"sv, "quarta"sv,
    "quinta"sv, "sexta"sv, "sábado"sv, "domingo"sv, "amanha"sv, "hj"sv,
    "proclama"sv, "véspera"sv,
};
// Words that begin longer common ones, with what may follow them: «mes» and
// «meses», not «mesmo», «mestre»; «maio», not «maior»; «ano» and «anos»,
// not «anotação»; «dia» and «dias», not «diante».
inline constexpr std::string_view anchor_word_ends[] = {"mes"sv, "maio"sv};
inline constexpr std::string_view anchor_plural_ends[] = {"ano"sv, "dia"sv};
// Weekdays in short, for «seg a sex» (the library's own phrases are places
// already, so «terca», «sabado» and the verb «ter» need no anchor).
inline constexpr std::string_view anchor_abbreviations[] = {"seg"sv, "qua"sv, "qui"sv, "sex"sv, "dom"sv};
// clang-format on

// Any byte but an ASCII letter, or the letter that makes the plural.
constexpr detail::ByteSet after_word(char plural) {
    detail::ByteSet set;
    for (unsigned b = 0; b < 256; ++b)
        if (!((b | 0x20) >= 'a' && (b | 0x20) <= 'z')) set.add(static_cast<unsigned char>(b));
    set.add(static_cast<unsigned char>(plural));
    set.add(static_cast<unsigned char>(plural - 0x20));
    return set;
}
inline constexpr detail::ByteSet anchor_word_end[] = {after_word('e')};
inline constexpr detail::ByteSet anchor_plural_end[] = {after_word('s')};
inline constexpr detail::ByteSet anchor_abbreviation_end[] = {after_word('.')};

// One search for both: the digits have a bucket of the coarse test to
// themselves, so that it lets through the digits at a word start and none of
// the word starts that only share a digit's bucket. The words' first letters
// are twice the buckets left, and share them where they widen them least:
// in the order met, «para» and «com» would pass.
inline constexpr detail::PhraseStarts anchor_starts = detail::PhraseStarts::of(
    {{anchor_digits, {}, true}, {anchor_words}, {anchor_word_ends, anchor_word_end},
     {anchor_plural_ends, anchor_plural_end}, {anchor_abbreviations, anchor_abbreviation_end}},
    detail::PhraseStarts::Sharing::least_widening);

// How far before an anchor a phrase may begin («a partir de», «por volta
// das», «todas as», «há cerca de»), and how far after it the grammar and
// its rules read.
inline constexpr std::size_t anchor_lead = 48;
inline constexpr std::size_t anchor_reach = 192;

}  // namespace tempiro::wide
