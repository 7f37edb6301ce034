// The wide grammar's rules. Each is a few token comparisons, read from left
// to right; the longest phrase at a token wins.
#include "forms.hpp"

#include <algorithm>
#include <iterator>
#include <vector>

#include "../../wide/days.hpp"
#include "rules.hpp"
#include "vocabulary.hpp"

namespace tempiro::wide {
namespace {

using namespace std::string_view_literals;
namespace v = vocabulary;

// The digits of a token as a number, or -1 (more than four digits too).
int digits_value(const Token& t) noexcept {
    if (!t.digits || t.text.size() > 4) return -1;
    int n = 0;
    for (const char c : t.text) n = n * 10 + (c - '0');
    return n;
}

// A two-digit year's century: 00 to 49 are this century's, 50 to 99 the
// last one's («15/05/24» is 2024, «03/10/98» 1998).
int full_year(int two_digits) noexcept { return two_digits < 50 ? 2000 + two_digits : 1900 + two_digits; }

// «10h», «10h30», «10hs», «10hrs», «7h30min», «8pm», «8am»: a clock in one token.
struct ClockToken {
    int hour = -1, minute = -1;
    bool meridiem = false, pm = false;
};
ClockToken clock_token(std::string_view s) noexcept {
    ClockToken c;
    std::size_t i = 0;
    int h = 0;
    while (i < s.size() && i < 2 && s[i] >= '0' && s[i] <= '9') h = h * 10 + (s[i++] - '0');
    if (i == 0 || i == s.size()) return c;
    std::string_view rest = s.substr(i);
    if (rest == "am" || rest == "pm") {
        if (h < 1 || h > 12) return c;
        c.hour = rest == "pm" ? (h % 12) + 12 : h % 12;
        c.meridiem = true;
        return c;
    }
    if (rest[0] != 'h') return c;
    rest.remove_prefix(1);
    if (rest.starts_with("rs")) rest.remove_prefix(2);
    else if (rest.starts_with("s")) rest.remove_prefix(1);
    int m = 0;
    if (!rest.empty()) {
        if (rest.size() < 2 || rest[0] < '0' || rest[0] > '5' || rest[1] < '0' || rest[1] > '9')
            return c;
        m = (rest[0] - '0') * 10 + (rest[1] - '0');
        rest.remove_prefix(2);
        if (!rest.empty() && rest != "min") return c;
        if (h > 23) return c;
        c.minute = m;
    }
    if (h > 24) return c;
    c.hour = h == 24 ? 0 : h;
    return c;
}

// The words a phrase may begin with (the first word of some rule); and
// anything that begins with a digit. Each rule also asks first_words.hpp for
// the bits of the word it begins with: a rule taught a new first word (one
// not from the vocabulary's lists, which the table takes whole) gets it
// there too, or never sees it.
constexpr std::string_view starters[] = {
    "a"sv, "abril"sv, "agosto"sv, "amanha"sv, "amanhã"sv, "ano"sv, "ano-novo"sv, "anteontem"sv,
    "antes"sv, "anterior"sv, "aos"sv, "as"sv, "ate"sv, "até"sv, "carnaval"sv, "comeco"sv,
    "começo"sv, "corpus"sv, "da"sv, "daqui"sv, "das"sv, "de"sv, "dentro"sv, "depois"sv, "desde"sv,
    "dessa"sv, "desta"sv, "dezembro"sv, "dia"sv, "do"sv, "dom"sv, "domingo"sv, "domingos"sv,
    "domingo-feira"sv, "durante"sv, "em"sv, "entre"sv, "essa"sv, "esse"sv, "esta"sv, "este"sv, "faz"sv,
    "fds"sv, "feriado"sv, "fevereiro"sv, "fim"sv, "final"sv, "finalzinho"sv, "finados"sv,
    "finde"sv, "ha"sv, "hj"sv, "hoje"sv, "há"sv, "inicio"sv, "início"sv, "janeiro"sv, "julho"sv,
    "junho"sv, "madrugada"sv, "maio"sv, "manha"sv, "manhã"sv, "marco"sv, "março"sv, "meados"sv,
    "meia"sv, "meia-noite"sv, "meio"sv, "meio-dia"sv, "mes"sv, "mês"sv, "na"sv, "nas"sv,
    "natal"sv, "nesse"sv, "nessa"sv, "nesta"sv, "neste"sv, "noite"sv, "nos"sv, "novembro"sv,
    "numa"sv, "ontem"sv, "os"sv, "outubro"sv, "pascoa"sv, "pela"sv, "pelas"sv, "por"sv, "primeiro"sv,
    "proclamação"sv, "proxima"sv, "proximo"sv, "proximos"sv, "próxima"sv, "próximo"sv,
    "próximos"sv, "páscoa"sv, "qua"sv, "quarta"sv, "quarta-feira"sv, "quartas"sv,
    "quartas-feiras"sv, "qui"sv, "quinta"sv, "quinta-feira"sv, "quintas"sv, "quintas-feiras"sv,
    "reveillon"sv, "réveillon"sv, "sab"sv, "sabado"sv, "sabados"sv, "seg"sv, "segunda"sv,
    "segunda-feira"sv, "segundas"sv, "segundas-feiras"sv, "segundo"sv, "semana"sv, "setembro"sv,
    "sex"sv, "sexta"sv, "sexta-feira"sv, "sextas"sv, "sextas-feiras"sv, "sáb"sv, "sábado"sv,
    "sábados"sv, "tarde"sv, "ter"sv, "terca"sv, "terca-feira"sv, "tercas"sv, "terça"sv,
    "terça-feira"sv, "terças"sv, "terças-feiras"sv, "tiradentes"sv, "toda"sv, "todas"sv, "todo"sv,
    "todos"sv, "uma"sv, "ultima"sv, "ultimo"sv, "ultimos"sv, "véspera"sv, "vespera"sv,
    "vésperas"sv, "vesperas"sv, "à"sv, "às"sv, "última"sv, "último"sv, "últimos"sv,
    // counts, for «quatro dias depois», «dois dias atrás»
    "um"sv, "dois"sv, "duas"sv, "três"sv, "tres"sv, "quatro"sv, "cinco"sv, "seis"sv, "sete"sv, "oito"sv,
    "nove"sv, "dez"sv, "onze"sv, "doze"sv, "treze"sv, "quatorze"sv, "catorze"sv, "quinze"sv,
    "dezesseis"sv, "dezessete"sv, "dezoito"sv, "dezenove"sv, "vinte"sv, "trinta"sv,
};

constexpr first_words::Table first_word_table = first_words::table(starters);
static_assert(first_word_table.words() < first_words::Table::size / 2);

// The bits of words that only lead a phrase («de», «a», «em», «por»,
// «entre», «às», «um»): no rule reads such a word alone (but «meio-dia»
// and «meia-noite», which lead as «meio» and «meia» do).
constexpr first_words::Bits lead_only =
    first_words::Starter | first_words::PartLead | first_words::ClockLead | first_words::BoundWord |
    first_words::RangeWord | first_words::Repeat | first_words::OffsetWord | first_words::PartLeadWord |
    first_words::YearLead | first_words::Clause | first_words::AfterNumber | first_words::Count;
// The words the rules read right after a leading word that are none of
// dates and times: «até o dia», «há cerca de», «há quase», «há uns», «por
// volta de», «a partir de». A rule taught another adds it here, or never
// sees it (the check with open gates finds it missing).
constexpr std::string_view after_lead_words[] = {
    "o"sv, "cerca"sv, "quase"sv, "uns"sv, "umas"sv, "apenas"sv, "só"sv, "mais"sv, "volta"sv, "partir"sv,
};

}  // namespace

first_words::Bits Forms::work_out_starts(std::size_t k) noexcept {
    const first_words::Bits bits = first_words::of(first_word_table, tok(k)) |
                                   (atom_at(atoms_, k) >= 0 ? first_words::Atom : first_words::Bits{0});
    // Past the last token there is nothing to keep (and k may be anything).
    if (t_.has(k)) {
        if (k >= starts_.size()) starts_.resize(k + 1, unknown);
        starts_[k] = bits;
    }
    return bits;
}

// The words that lead most often, with all that their rules read next (of
// every rule each may begin): «a» leads only «a tarde», «a partir de»; «de»
// a part of the day, a time or a range («de manhã», «de 9h às 18h», «de
// segunda a sexta», «de 10 a 15 de maio»); «do» and «da» a range («do dia
// 10 ao dia 15», «da segunda à quarta»), «da» a part of the day too («fim
// da tarde»).
struct Lead {
    std::string_view word;
    first_words::Bits next;
    std::string_view next_word;  // one more, spelled out
};
constexpr first_words::Bits range_next =
    first_words::DateWord | first_words::WeekdayName | first_words::WeekdayShort | first_words::Number |
    first_words::NumberLed;
constexpr Lead frequent_leads[] = {
    {"a"sv, first_words::PartWord, "partir"sv},
    {"de"sv, range_next | first_words::PartWord | first_words::ClockLead | first_words::Count, {}},
    {"do"sv, range_next, {}},
    {"da"sv, range_next | first_words::PartWord, {}},
};

bool Forms::follows_lead(std::size_t k) noexcept {
    const Token& t = tok(k);
    if (!t.word) return false;
    for (const Lead& lead : frequent_leads)
        if (tok(k - 1).text == lead.word)
            return (starts(k) & lead.next) != 0 || (!lead.next_word.empty() && t.text == lead.next_word);
    if (t.text[0] >= '0' && t.text[0] <= '9') return true;
    // A clause's small words («e», «que», «o») follow no lead but those spelled out.
    if ((starts(k) & ~(first_words::Clause | first_words::YearLead)) != 0) return true;
    return ordinal_start(t.text) ||
           std::find(std::begin(after_lead_words), std::end(after_lead_words), t.text) != std::end(after_lead_words);
}

// A weekday written out: «segunda», «segunda-feira», «segunda feira»,
// «sábado», their plurals («segundas-feiras», «sextas»), «6ª feira»,
// «6a-feira» (typed), and with `abbreviations` «seg», «ter.».
std::size_t Forms::weekday_word(std::size_t k, int& weekday, bool& plural, bool abbreviations) {
    if (!gate(k, first_words::weekday_word)) return 0;
    const Token& t = tok(k);
    if (!t.word || !case_ok(k)) return 0;
    // Every weekday is written with letters but «6ª», «6a» (typed): most
    // numbers are none.
    if (t.text[0] >= '0' && t.text[0] <= '9' && (!options_.typed_spellings || t.text[0] < '2' || t.text[0] > '6'))
        return 0;
    std::string_view w = t.text;
    plural = false;
    bool feira_needed = false;
    std::size_t end = k + 1;
    const auto strip = [&](std::string_view suffix) {
        if (w.size() > suffix.size() && w.ends_with(suffix)) {
            w.remove_suffix(suffix.size());
            return true;
        }
        return false;
    };
    const bool joined_feiras = strip("-feiras"), joined_feira = !joined_feiras && strip("-feira");
    if (w.size() == 3 && w[0] >= '2' && w[0] <= '6' && w.substr(1) == "ª" && options_.typed_spellings) {
        weekday = w[0] - '2';
        feira_needed = !joined_feira;
    } else if (w.size() == 2 && w[0] >= '2' && w[0] <= '6' && w[1] == 'a' && options_.typed_spellings) {
        weekday = w[0] - '2';
        feira_needed = !joined_feira;
    } else if (const auto* e = v::find(w, v::weekdays, true)) {
        weekday = e->value;
        if (joined_feiras) return 0;
    } else if (const auto* p = v::find(w, v::weekday_plurals, options_.typed_spellings)) {
        weekday = p->value;
        plural = true;
        if (joined_feira) return 0;
    } else if (abbreviations && !joined_feira && !joined_feiras) {
        const auto* a = v::find(w, v::weekday_abbreviations, true);
        if (!a) return 0;
        weekday = a->value;
        if (tok(end).punct('.') && !tok(end).spaced) ++end;
        return end;
    } else {
        return 0;
    }
    if (!joined_feira && !joined_feiras && tok(end).word && case_ok(end) &&
        (tok(end).text == (plural ? "feiras"sv : "feira"sv)))
        ++end;
    else if (feira_needed)
        return 0;
    return end;
}

// A library phrase that begins at k, whole.
std::size_t Forms::library(std::size_t k, WidePhrase& out) {
    const int at = atom_at(atoms_, k);
    if (at < 0) return 0;
    const LibraryAtom& a = atoms_[static_cast<std::size_t>(at)];
    out.kind = WideKind::Library;
    out.expr = a.expr;
    const auto tag = a.expr.tag();
    if (tag == HumanDateExpr::Tag::ThisWeekWeekday || tag == HumanDateExpr::Tag::NextWeekWeekday)
        out.set("weekday", weekday_names[static_cast<int>(a.expr.weekday())]);
    return a.end;
}

// Typed spellings of the library's forms: «amanha», «hj», «depois de amanha»,
// «6ª feira»; read as the library reads the forms they stand for.
std::size_t Forms::typed_library(std::size_t k, WidePhrase& out) {
    if (!options_.typed_spellings || !gate(k, first_words::typed_library)) return 0;
    std::size_t end = 0;
    RelativeDay day = RelativeDay::Today;
    if (is(k, "amanha")) {
        end = k + 1;
        day = RelativeDay::Tomorrow;
    } else if (is(k, "hj")) {
        end = k + 1;
    } else if (is(k, "depois") && is(k + 1, "de") && (is(k + 2, "amanha") || is(k + 2, "amanhã"))) {
        end = k + 3;
        day = RelativeDay::DayAfterTomorrow;
    }
    if (end) {
        out.kind = WideKind::Library;
        out.expr = HumanDateExpr::relative_day(day);
        return end;
    }
    int weekday = 0;
    bool plural = false;
    const Token& t = tok(k);
    if (t.word && !t.text.empty() && t.text[0] >= '2' && t.text[0] <= '6' &&
        (end = weekday_word(k, weekday, plural, false)) != 0) {
        out.kind = WideKind::Library;
        out.expr = HumanDateExpr::this_week_weekday(static_cast<Weekday>(weekday));
        out.set("weekday", weekday_names[weekday]);
        return end;
    }
    return 0;
}

// «ontem», «anteontem», «antes de ontem», «segunda passada», «sábado
// passado», «último sábado», «na última sexta-feira».
std::size_t Forms::past_day(std::size_t k, WidePhrase& out) {
    if (!gate(k, first_words::past_day)) return 0;
    std::size_t end = 0;
    int days = 0;
    if (is(k, "ontem")) end = k + 1, days = -1;
    else if (is(k, "anteontem")) end = k + 1, days = -2;
    else if (is(k, "antes") && is(k + 1, "de") && is(k + 2, "ontem")) end = k + 3, days = -2;
    if (end) {
        out.kind = WideKind::PastDay;
        out.set("days", days);
        return end;
    }
    int weekday = 0;
    bool plural = false;
    if (const auto* n = entry(k, v::next_words, first_words::NextWord);
        n && n->value < 0 && case_ok(k)) {
        if ((end = weekday_word(k + 1, weekday, plural, false)) != 0 && !plural) {
            out.kind = WideKind::PastDay;
            out.set("weekday", weekday_names[weekday]);
            out.set("relation", "last");
            return end;
        }
        return 0;
    }
    std::size_t w_end = 0;
    Scratch lib;
    if ((w_end = library(k, *lib)) != 0) {
        if (!lib->expr || lib->expr->tag() != HumanDateExpr::Tag::ThisWeekWeekday) return 0;
        weekday = static_cast<int>(lib->expr->weekday());
    } else if ((w_end = weekday_word(k, weekday, plural, false)) == 0 || plural) {
        return 0;
    }
    if (is(w_end, "passado") || is(w_end, "passada") || is(w_end, "retrasado") ||
        is(w_end, "retrasada")) {
        out.kind = WideKind::PastDay;
        out.set("weekday", weekday_names[weekday]);
        out.set("relation", "last");
        if (tok(w_end).text.starts_with("retrasad")) out.set("days_back", 7);
        return w_end + 1;
    }
    return 0;
}

// Calendar dates: «15 de maio», «15 de maio de 2024», «1º de maio», «3 Julho
// de 2013», «21 de nov. de 2026», «15/05», «15/05/2024», «15/5/24»,
// «15.05.2024», «2024-05-15», «dia 15», «dia 15 de maio», «dia 28/10».
std::size_t Forms::calendar_date(std::size_t k, WidePhrase& out) {
    if (!gate(k, first_words::calendar_date)) return 0;
    std::size_t i = k;
    const bool dia = is(k, "dia");
    if (dia) ++i;
    const Token& t = tok(i);
    int day = digits_value(t);
    if (day < 0 && t.word && (t.text == "1º" || t.text == "1o" || t.text == "primeiro")) day = 1;
    // ISO: one token of digits and hyphens.
    if (day < 0 && t.word && t.text.size() == 10 && t.text[4] == '-' && t.text[7] == '-') {
        int y = 0, m = 0, d = 0;
        bool ok = true;
        for (std::size_t j = 0; j < 10; ++j) {
            if (j == 4 || j == 7) continue;
            const char c = t.text[j];
            if (c < '0' || c > '9') ok = false;
            (j < 4 ? y : j < 7 ? m : d) = (j < 4 ? y : j < 7 ? m : d) * 10 + (c - '0');
        }
        if (!ok || m < 1 || m > 12 || d < 1 || d > 31) return 0;
        out.kind = WideKind::Date;
        out.set("day", d);
        out.set("month", m);
        out.set("year", y);
        return i + 1;
    }
    // Day first with hyphens and a four-digit year: «15-05-2024», «5-6-2024»;
    // or with two digits in each part: «15-05-24»; or with a one-digit part
    // and a two-digit year after a word that makes it a date, «em 5-6-24»,
    // «dia 5-6-24», «desde 5-6-24», «até 5-6-24» (alone it is as often a
    // score, a code or a run of pages: «série 5-6-24»).
    if (day < 0 && t.word && t.text.size() >= 6 && t.text.size() <= 10) {
        int parts[3] = {0, 0, 0};
        std::size_t sizes[3] = {0, 0, 0}, part = 0;
        bool ok = true;
        for (const char c : t.text) {
            if (c == '-') {
                if (++part > 2) ok = false;
                if (!ok) break;
            } else if (c >= '0' && c <= '9') {
                // No part has more than four digits; a longer run is no date.
                if (++sizes[part] > 4) {
                    ok = false;
                    break;
                }
                parts[part] = parts[part] * 10 + (c - '0');
            } else {
                ok = false;
                break;
            }
        }
        const auto led = [&] {
            if (dia) return true;
            if (i == 0 || tok(i - 1).feed()) return false;
            const Token& b = tok(i - 1);
            return b.is("em") || b.is("desde") || b.is("até") || (b.is("ate") && options_.typed_spellings);
        };
        const bool short_year = sizes[2] == 2 && ((sizes[0] == 2 && sizes[1] == 2) || led());
        ok = ok && part == 2 && sizes[0] >= 1 && sizes[0] <= 2 && sizes[1] >= 1 && sizes[1] <= 2 &&
             (sizes[2] == 4 || short_year);
        if (ok) {
            if (short_year) parts[2] = full_year(parts[2]);
            if (parts[0] < 1 || parts[0] > 31 || parts[1] < 1 || parts[1] > 12) return 0;
            out.kind = WideKind::Date;
            out.set("day", parts[0]);
            out.set("month", parts[1]);
            out.set("year", parts[2]);
            return i + 1;
        }
    }
    if (day < 1 || day > 31 || (t.digits && t.text.size() > 2)) return 0;
    std::size_t end = i + 1;
    int month = -1, year = -1;
    const auto year_at = [&](std::size_t j, bool two_digits) {
        const Token& y = tok(j);
        const int n = digits_value(y);
        if (n < 0) return -1;
        if (y.text.size() == 4) return n;
        if (two_digits && y.text.size() == 2) return full_year(n);
        return -1;
    };
    // D de month [de Y], D month de Y.
    std::size_t j = end;
    const bool de = is(j, "de");
    if (de) ++j;
    const auto* full = entry(j, v::months, first_words::Month);
    const auto* abbreviation = entry(j, v::month_abbreviations, first_words::MonthShort);
    if ((full || abbreviation) && tok(j).word && case_ok(j, true) && (de || full)) {
        std::size_t after = j + 1;
        const bool period = !full && tok(after).punct('.') && !tok(after).spaced;
        if (period) ++after;
        std::size_t y = after;
        if (tok(y).punct(',')) ++y;
        if (is(y, "de")) ++y;
        const int yv = year_at(y, false);
        if (full || period || yv >= 0) {
            month = full ? full->value : abbreviation->value;
            end = after;
            if (yv >= 0 && y > after) {
                year = yv;
                end = y + 1;
            } else if (!de) {
                return 0;  // «3 julho» alone: too rare to tell from a count
            }
        }
    } else if (tok(end).punct('/') && !tok(end).spaced && !tok(end + 1).spaced) {
        const int m = digits_value(tok(end + 1));
        if (m < 1 || m > 12 || tok(end + 1).text.size() > 2) return 0;
        month = m;
        end += 2;
        if (tok(end).punct('/') && !tok(end).spaced && !tok(end + 1).spaced) {
            const int yv = year_at(end + 1, true);
            if (yv < 0) return 0;
            year = yv;
            end += 2;
        } else if (t.text.size() == 1 && tok(end - 1).text.size() == 1 && !dia) {
            return 0;  // «1/2»: a fraction
        }
    } else if (tok(end).punct('.') && !tok(end).spaced && !tok(end + 1).spaced &&
               tok(end + 2).punct('.') && !tok(end + 2).spaced) {
        // Dotted dates need their four-digit year: «2.6.17» is a version.
        const int m = digits_value(tok(end + 1));
        const int yv = year_at(end + 3, false);
        if (m < 1 || m > 12 || yv < 0 || tok(end + 1).text.size() > 2) return 0;
        if (tok(end + 4).punct('.') && !tok(end + 4).spaced && tok(end + 5).digits) return 0;
        month = m;
        year = yv;
        end += 4;
    }
    if (month < 0 && !dia) return 0;
    if (dia && month < 0) {
        // «dia 15»: not «dia 1 de cada mês» nor «dia 2 horas».
        if (tok(end).word && !may(end, first_words::Clause)) return 0;
        if (is(end, "de") && is(end + 1, "cada")) return 0;  // «dia 1º de cada mês»: every month
    }
    out.kind = WideKind::Date;
    out.set("day", day);
    if (month > 0) out.set("month", month);
    if (year >= 0) out.set("year", year);
    return end;
}

// A month with its year, «maio de 2024», «maio/2024», or a month alone
// (full names): «em maio», «até dezembro».
std::size_t Forms::month_year(std::size_t k, WidePhrase& out, bool lead) {
    if (!gate(k, first_words::Month)) return 0;
    const auto* m = entry(k, v::months, first_words::Month);
    if (!m || !tok(k).word || !case_ok(k, true)) return 0;
    std::size_t end = k + 1;
    // A month after «25 de» belongs to a date (one a rule may have dropped).
    if (k >= 2 && is(k - 1, "de") && tok(k - 2).digits) return 0;
    out.kind = WideKind::Month;
    out.set("month", m->value);
    if ((is(end, "de") || (tok(end).punct('/') && !tok(end).spaced)) && tok(end + 1).digits &&
        tok(end + 1).text.size() == 4) {
        out.set("year", digits_value(tok(end + 1)));
        end += 2;
    }
    (void)lead;
    return end;
}

// A year: after a word that makes it a date («em 2019», «até 2025»,
// «eleições de 2022»), or at the start of a clause; not a count («em 2000
// pessoas»).
std::size_t Forms::year_alone(std::size_t k, WidePhrase& out, bool lead) {
    if (!gate(k, first_words::Year)) return 0;
    const Token& t = tok(k);
    const int y = digits_value(t);
    if (t.text.size() != 4 || y < 1500 || y > 2199) return 0;
    const Token& next = tok(k + 1);
    if (next.word && !next.digits && !may(k + 1, first_words::Clause)) return 0;
    if (next.word && next.digits) return 0;
    if ((next.punct('.') || next.punct(',')) && !next.spaced && tok(k + 2).digits && !tok(k + 2).spaced)
        return 0;  // 2.000,00
    if (!lead) {
        const Token& before = k > 0 ? tok(k - 1) : no_token;
        if (before.word && !may(k - 1, first_words::YearLead)) return 0;
        if (!before.word && !before.text.empty() && !before.feed() &&
            !(before.punct('(') || before.punct(',') || before.punct('-')))
            return 0;
        if (y < 1900 || y > 2099) return 0;
    }
    out.kind = WideKind::Year;
    out.set("year", y);
    return k + 1;
}

// A clock time: «10h», «10h30», «10:30», «18 horas», «onze da manhã», «9 da
// noite», «8pm», «9:30 pm», «meio-dia», «meia-noite»; with `lead` (after
// «às», «das») a bare hour too, «às 4», «às cinco e vinte».
std::size_t Forms::clock(std::size_t k, WidePhrase& out, bool lead, bool end_of_range) {
    if (!gate(k, first_words::clock)) return 0;
    const Token& t = tok(k);
    int hour = -1, minute = -1;
    std::size_t end = k + 1;
    bool told = false;  // the form says it is a time
    bool meridiem = false;
    if (is(k, "meio-dia") || (is(k, "meio") && is(k + 1, "dia"))) {
        hour = 12, told = true;
        end = is(k, "meio") ? k + 2 : k + 1;
    } else if (is(k, "meia-noite") || (is(k, "meia") && is(k + 1, "noite"))) {
        hour = 0, told = true;
        end = is(k, "meia") ? k + 2 : k + 1;
    } else if (t.word && !t.digits) {
        const ClockToken c = clock_token(t.text);
        if (c.hour >= 0) {
            hour = c.hour, minute = c.minute, told = true, meridiem = c.meridiem;
        } else if (const auto* w = entry(k, v::count_words, first_words::Count);
                   w && w->value <= 12 && case_ok(k)) {
            hour = w->value;
        } else {
            return 0;
        }
    } else if (t.digits && t.text.size() <= 2) {
        hour = digits_value(t);
        if (hour > 24) return 0;
        if (tok(end).punct(':') && !tok(end).spaced && tok(end + 1).digits && !tok(end + 1).spaced &&
            tok(end + 1).text.size() == 2) {
            minute = digits_value(tok(end + 1));
            if (minute > 59 || hour > 23) return 0;
            end += 2;
            told = true;
            if (tok(end).word && !tok(end).spaced && (tok(end).text == "h" || tok(end).text == "hs")) ++end;
        } else if (tok(end).word && !tok(end).spaced) {
            return 0;
        }
        if (hour == 24) hour = 0;
    } else {
        return 0;
    }
    // «horas», «hora», «h» after the number; «3 horas» without «às» is a
    // duration («volto em 3 horas»), unless «da tarde» follows.
    bool hours_word = false;
    if (!told && (is(end, "horas") || is(end, "hora") || is(end, "hrs") || is(end, "h") || is(end, "hs"))) {
        ++end;
        hours_word = true;
        told = lead;
    }
    // «e vinte», «e meia», «e 15» with a lead.
    if ((lead || told) && minute < 0 && is(end, "e")) {
        if (is(end + 1, "meia")) minute = 30, end += 2, told = true;
        else if (const auto* w = entry(end + 1, v::count_words, first_words::Count);
                 w && w->value >= 5 && case_ok(end + 1))
            minute = w->value, end += 2, told = true;
    }
    // «da manhã», «da tarde», «da noite», «da madrugada».
    if (hour >= 0 && hour <= 12 && !meridiem && is(end, "da")) {
        const auto* p = entry(end + 1, v::parts_of_day, first_words::PartWord);
        if (p && case_ok(end + 1)) {
            if ((p->value == "afternoon" && hour < 12) || (p->value == "evening" && hour >= 6 && hour < 12))
                hour += 12;
            if (p->value == "evening" && hour == 12) hour = 0;
            end += 2;
            told = true;
        }
    }
    // «9:30 pm», «8 am».
    if (hour >= 1 && hour <= 12 && !meridiem && (is(end, "pm") || is(end, "am"))) {
        if (tok(end).text == "pm") hour = hour % 12 + 12;
        else hour %= 12;
        ++end;
        told = true;
    }
    if (!told && !lead) return 0;
    if (!told && !hours_word) {
        // A bare count after «às»: not «às 4 pessoas», not a word count alone.
        if (!t.digits && !end_of_range) return 0;
        const Token& next = tok(end);
        if (next.word && !may(end, first_words::Clause)) return 0;
    }
    out.kind = WideKind::ClockTime;
    out.set("hour", hour);
    if (minute >= 0) out.set("minute", minute);
    return end;
}

// A clock time with what leads it, and time ranges: «às 10h», «as 19h»,
// «das 9h às 18h», «entre 14h e 16h», «por volta das 15:30», «a partir das
// 8h», «até as 18h».
std::size_t Forms::timed(std::size_t k, WidePhrase& out) {
    if (!gate(k, first_words::timed)) return 0;
    std::size_t i = k;
    std::string_view bound;
    if (is(i, "por") && is(i + 1, "volta")) {
        i += 2;
        if (is(i, "de")) ++i;
    } else if (is(i, "a") && is(i + 1, "partir")) {
        i += 2, bound = "from";
    } else if (is(i, "até") || is(i, "ate")) {
        ++i, bound = "until";
    } else if (is(i, "desde")) {
        ++i, bound = "since";
    }
    const bool accented = is(i, "às") || is(i, "das");
    const bool range_lead = is(i, "das") || is(i, "de") || is(i, "entre");
    const bool lead = accented || is(i, "as") || is(i, "pelas") || is(i, "à") || range_lead;
    if (!lead) {
        if (i != k) return 0;
        return clock(k, out, false, false);
    }
    const bool between = is(i, "entre");
    Scratch from;
    const bool bare_ok = accented || is(i, "as") || is(i, "pelas");
    const std::size_t after = clock(i + 1, *from, bare_ok, false);
    if (!after) return 0;
    out = *from;
    if (!bound.empty()) out.set("bound", bound);
    if (range_lead) {
        const bool to = between ? is(after, "e") : (is(after, "às") || is(after, "as") || is(after, "a") ||
                                                    is(after, "até") || is(after, "à") || tok(after).punct('-'));
        Scratch till;
        std::size_t last = 0;
        if (to && (last = clock(after + 1, *till, true, true)) != 0) {
            out.kind = WideKind::TimeRange;
            out.set("end_hour", *till->number("hour"));
            if (const auto m = till->number("minute")) out.set("end_minute", *m);
            return last;
        }
        if (between || (is(i, "de") && !from->has("minute") && !tok(i + 1).text.ends_with("h")))
            return 0;  // «de 10 a»: not a time; «entre 14h» alone
        if (is(i, "de")) return 0;
    }
    return after;
}

// Parts of the day: «de manhã», «à tarde», «a tarde», «à noite», «de
// madrugada», «pela manhã», «na noite de», «esta noite», «período da tarde»,
// «final do dia».
std::size_t Forms::part_of_day(std::size_t k, WidePhrase& out) {
    if (!gate(k, first_words::part_of_day)) return 0;
    if ((is(k, "fim") || is(k, "final") || is(k, "finalzinho")) && (is(k + 1, "do") || is(k + 1, "deste")) &&
        is(k + 2, "dia")) {
        out.kind = WideKind::PartOfDay;
        out.set("part", "end_of_day");
        return k + 3;
    }
    std::size_t i = k;
    const Token& lead = tok(k);
    bool led = false;
    if (lead.word && may(k, first_words::PartLeadWord) && case_ok(k)) {
        led = true;
        ++i;
        if ((lead.text == "toda" || lead.text == "durante") && (is(i, "a") || is(i, "toda"))) {
            ++i;
            if (is(i, "a")) ++i;
        }
    } else if (is(k, "da") && k > 0 && may(k - 1, first_words::PeriodNoun)) {
        led = true;
        ++i;
    }
    if (!led) return 0;
    const auto* p = entry(i, v::parts_of_day, first_words::PartWord);
    if (!p || !case_ok(i)) return 0;
    // «uma tarde», «numa noite», «a tarde toda» read only before «de» + a day.
    out.kind = WideKind::PartOfDay;
    out.set("part", p->value);
    if (lead.text == "de" && p->value == "evening") out.set("part", "night");
    return i + 1;
}

// Weeks, weekends, months and years: «esta semana», «próxima semana»,
// «semana que vem», «semana passada», «semana seguinte», «fim de semana»,
// «fds», «mês que vem», «este ano», «ano passado», «início do mês», «fim de
// maio», «meados de 2020».
std::size_t Forms::period(std::size_t k, WidePhrase& out) {
    if (!gate(k, first_words::period)) return 0;
    std::size_t i = k;
    std::string_view relation;
    std::string_view position;
    if (const auto* pos = entry(i, v::positions, first_words::Position); pos && case_ok(i)) {
        if (is(i + 1, "do") || is(i + 1, "da") || is(i + 1, "de") || is(i + 1, "deste") ||
            is(i + 1, "desta")) {
            // «fim de semana» is the weekend, not the end of a week.
            if (!(is(i + 1, "de") && (is(i + 2, "semana") || is(i + 2, "semanas")))) {
                position = pos->value;
                i += 2;
            }
        }
    }
    if (position.empty() || true) {
        if (tok(i).word && may(i, first_words::ThisWord) && case_ok(i)) {
            relation = "this";
            ++i;
        } else if (const auto* n = entry(i, v::next_words, first_words::NextWord);
                   n && case_ok(i)) {
            relation = n->value > 0 ? "next" : "last";
            ++i;
        } else if (is(i, "próximos") || is(i, "proximos") || is(i, "últimos") || is(i, "ultimos")) {
            relation = tok(i).text.starts_with("p") ? "next" : "last";
            ++i;
        }
    }
    std::string_view period;
    std::size_t end = i;
    // «os últimos 7 dias», «nos próximos 3 meses»: the days before or after today.
    if (position.empty() && (relation == "next" || relation == "last") && i > k) {
        const Token& last_word = tok(i - 1);
        if (last_word.text.ends_with("s")) {
            int count = digits_value(tok(i));
            if (count < 0)
                if (const auto* w = entry(i, v::count_words, first_words::Count)) count = w->value;
            const auto* unit = entry(i + 1, v::units, first_words::Unit);
            if (count > 1 && count < 1000 && unit && case_ok(i + 1) && tok(i + 1).text.ends_with("s")) {
                const std::string_view u = tok(i + 1).text;
                out.kind = WideKind::Period;
                out.set("period", "span");
                out.set("relation", relation);
                out.set("count", count);
                out.set("unit", unit->value == 1 ? "day"sv : unit->value == 7 ? "week"sv
                                : u.starts_with("m")                         ? "month"sv
                                                                             : "year"sv);
                return i + 2;
            }
        }
    }
    // «primeiro semestre», «segundo semestre de 2023».
    if ((is(i, "primeiro") || is(i, "segundo")) && is(i + 1, "semestre")) {
        out.kind = WideKind::Period;
        out.set("period", "semester");
        out.set("number", tok(i).text == "primeiro" ? 1 : 2);
        end = i + 2;
        if (is(end, "de") && tok(end + 1).digits && tok(end + 1).text.size() == 4) {
            out.set("year", digits_value(tok(end + 1)));
            end += 2;
        }
        return end;
    }
    if ((is(i, "fim") || is(i, "final")) && is(i + 1, "de") && (is(i + 2, "semana") || is(i + 2, "semanas"))) {
        period = "weekend", end = i + 3;
    } else if (is(i, "fds") || is(i, "finde")) {
        period = "weekend", end = i + 1;
    } else if (is(i, "semana")) {
        period = "week", end = i + 1;
    } else if (is(i, "mês") || (is(i, "mes") && options_.typed_spellings)) {
        period = "month", end = i + 1;
    } else if (is(i, "ano")) {
        period = "year", end = i + 1;
    } else if (!position.empty() && relation.empty()) {
        // «fim de maio», «início de 2025»
        Scratch inner;
        std::size_t e = month_year(i, *inner, true);
        if (!e) e = year_alone(i, *inner, true);
        if (!e) return 0;
        out = *inner;
        out.kind = WideKind::Period;
        out.set("period", inner->has("month") ? "month"sv : "year"sv);
        out.set("position", position);
        return e;
    } else {
        return 0;
    }
    if (relation.empty()) {
        if (is(end, "que") && is(end + 1, "vem")) relation = "next", end += 2;
        else if (is(end, "passada") || is(end, "passado")) relation = "last", ++end;
        else if (is(end, "seguinte")) relation = "following", ++end;
        else if (period == "weekend") relation = "this";
        else if (!position.empty() && (period == "month" || period == "year") &&
                 (is(i - 1, "do") || is(i - 1, "de")))
            relation = "this";
        else if (period == "year" && tok(end).digits && tok(end).text.size() == 4) {
            out.set("year", digits_value(tok(end)));
            relation = "this";
            ++end;
        } else
            return 0;
    } else if (period == "weekend" && (is(end, "passado"))) {
        relation = "last", ++end;
    }
    out.kind = WideKind::Period;
    out.set("period", period);
    out.set("relation", relation);
    if (!position.empty()) out.set("position", position);
    return end;
}

// Offsets: «há 3 dias», «faz 2 semanas», «há cerca de 5 semanas», «3 dias
// atrás», «daqui a 3 dias», «daqui a duas semanas», «em 2 semanas», «dentro
// de 10 dias», «dia seguinte», «dia anterior». No sub-day units: «em 3 horas»
// is no date.
std::size_t Forms::offset(std::size_t k, WidePhrase& out) {
    if (!gate(k, first_words::offset)) return 0;
    if (is(k, "dia") && (is(k + 1, "seguinte") || is(k + 1, "anterior"))) {
        out.kind = WideKind::Offset;
        out.set("days", tok(k + 1).text == "seguinte" ? 1 : -1);
        out.set("relation", tok(k + 1).text == "seguinte" ? "following"sv : "last"sv);
        return k + 2;
    }
    std::size_t i = k;
    int sign = 0;
    bool ago_after = false;
    if (is(i, "há") || is(i, "faz") || (is(i, "ha") && options_.typed_spellings)) {
        sign = -1, ++i;
        if (is(i, "cerca") && is(i + 1, "de")) i += 2;
        else if (is(i, "quase") || is(i, "uns") || is(i, "umas") || is(i, "apenas") || is(i, "só")) ++i;
        else if (is(i, "mais") && is(i + 1, "de")) i += 2;
    } else if (is(i, "daqui")) {
        sign = 1, ++i;
        if (is(i, "a")) ++i;
    } else if (is(i, "dentro") && is(i + 1, "de")) {
        sign = 1, i += 2;
    } else if (is(i, "em")) {
        sign = 2, ++i;  // «em 2 semanas»: weeks, months and years only
    } else {
        ago_after = true;
    }
    int count = digits_value(tok(i));
    if (count < 0) {
        const auto* w = entry(i, v::count_words, first_words::Count);
        if (!w || !case_ok(i)) return 0;
        count = w->value;
    }
    if (count < 1 || count > 999) return 0;
    const auto* unit = entry(i + 1, v::units, first_words::Unit);
    if (!unit || !case_ok(i + 1)) return 0;
    const bool plural_ok = (count == 1) == !(tok(i + 1).text.ends_with("s") || tok(i + 1).text == "meses");
    if (!plural_ok) return 0;
    std::size_t end = i + 2;
    if (ago_after && (is(end, "depois") || is(end, "antes"))) {
        // «quatro dias depois», «uma semana antes»: counted from the date
        // just written before it, when there is one; the phrase names a
        // day either way.
        const bool after = is(end, "depois");
        ++end;
        out.kind = WideKind::Offset;
        out.set("count", count);
        out.set("relation", after ? "after_date"sv : "before_date"sv);
        if (unit->value <= 0) return end;  // months and years: no day counted
        out.set("unit", unit->value == 1 ? "day"sv : "week"sv);
        const std::size_t saved = first_;
        const std::size_t floor = tok(k).begin > wide_lookbehind ? tok(k).begin - wide_lookbehind : 0;
        for (std::size_t j = k; j-- > 0 && tok(j).begin >= floor && !tok(j).feed();) {
            Scratch from;
            first_ = j;
            const std::size_t from_end = calendar_date(j, *from);
            if (from_end == 0 || from_end > k || !from->has("day") || !from->has("month")) continue;
            out.set("from_day", *from->number("day"));
            out.set("from_month", *from->number("month"));
            if (const auto y = from->number("year")) out.set("from_year", *y);
            else if (past_tense(t_, Found{j, from_end, {}})) out.set("from_tense", "past");
            out.set("days", (after ? 1 : -1) * count * unit->value);
            break;
        }
        first_ = saved;
        return end;
    }
    if (ago_after) {
        if (!is(end, "atrás") && !(is(end, "atras") && options_.typed_spellings)) return 0;
        sign = -1, ++end;
    } else if (sign == 2) {
        if (unit->value == 1) return 0;  // «em 3 dias» is the library's
        sign = 1;
    }
    out.kind = WideKind::Offset;
    out.set("count", count);
    const std::string_view u = tok(i + 1).text;
    const std::string_view name = unit->value == 1 ? "day"sv : unit->value == 7 ? "week"sv
                                  : u.starts_with("m")                         ? "month"sv
                                                                               : "year"sv;
    out.set("unit", name);
    if (unit->value > 0) out.set("days", sign * count * unit->value);
    else out.set("months", sign * count * (name == "year" ? 12 : 1));
    return end;
}

// Holidays, fixed and movable.
std::size_t Forms::holiday(std::size_t k, WidePhrase& out) {
    if (!gate(k, first_words::Holiday)) return 0;
    // Every name begins with a word of letters.
    if (!tok(k).word || tok(k).digits || (tok(k).text[0] >= '0' && tok(k).text[0] <= '9')) return 0;
    for (const v::Holiday& n : v::holidays) {
        std::size_t i = k;
        bool ok = true;
        for (const std::string_view w : n.words) {
            if (w.empty()) break;
            if (!tok(i).is(w) || !case_ok(i, true)) {
                ok = false;
                break;
            }
            ++i;
        }
        if (!ok) continue;
        out.kind = WideKind::Holiday;
        out.set("holiday", n.holiday);
        if (is(i, "de") && tok(i + 1).digits && tok(i + 1).text.size() == 4) {
            out.set("year", digits_value(tok(i + 1)));
            i += 2;
        }
        return i;
    }
    return 0;
}

// What names a day: the library's phrases, typed spellings, past days,
// dates, holidays, offsets.
std::size_t Forms::day(std::size_t k, WidePhrase& out, bool bare_ok) {
    (void)bare_ok;
    Kept& kept = day_kept_;
    if (kept.k != k || kept.first != first_) {
        kept.phrase->clear();
        kept.end = read_day(k, *kept.phrase);
        kept.k = k, kept.first = first_;
    }
    if (kept.end) out = *kept.phrase;
    return kept.end;
}

std::size_t Forms::read_day(std::size_t k, WidePhrase& out) {
    if (!gate(k, first_words::day)) return 0;
    std::size_t best = 0;
    Scratch lent;
    WidePhrase& candidate = *lent;
    const auto consider = [&](std::size_t end) {
        if (end > best) {
            best = end;
            out = candidate;
        }
        candidate.clear();
    };
    consider(library(k, candidate));
    consider(typed_library(k, candidate));
    consider(past_day(k, candidate));
    consider(calendar_date(k, candidate));
    consider(holiday(k, candidate));
    consider(offset(k, candidate));
    return best;
}

// A weekday with its day number or date: «sexta-feira (21)», «quarta-feira,
// 20», «sábado, dia 6», «quinta (13/11)», «domingo, 3 de setembro de 2011»,
// «Em seg, 10 de set de 2018».
std::size_t Forms::weekday_with_date(std::size_t k, WidePhrase& out) {
    Kept& kept = weekday_with_date_kept_;
    if (kept.k != k || kept.first != first_) {
        kept.phrase->clear();
        kept.end = read_weekday_with_date(k, *kept.phrase);
        // What it writes always names the weekday, even when it then gives up.
        kept.wrote = kept.phrase->has("weekday");
        kept.k = k, kept.first = first_;
    }
    if (kept.wrote) out = *kept.phrase;
    return kept.end;
}

std::size_t Forms::read_weekday_with_date(std::size_t k, WidePhrase& out) {
    if (!gate(k, first_words::weekday_with_date)) return 0;
    Scratch w;
    std::size_t i = library(k, *w);
    int weekday = -1;
    if (i) {
        if (!w->expr || w->expr->tag() != HumanDateExpr::Tag::ThisWeekWeekday) return 0;
        weekday = static_cast<int>(w->expr->weekday());
    } else {
        bool plural = false;
        i = weekday_word(k, weekday, plural, true);
        if (!i || plural) return 0;
        w->expr = HumanDateExpr::this_week_weekday(static_cast<Weekday>(weekday));
    }
    const bool paren = tok(i).punct('(');
    const bool comma = tok(i).punct(',');
    std::size_t j = i + ((paren || comma) ? 1 : 0);
    Scratch date;
    std::size_t end = calendar_date(j, *date);
    if (!end) {
        // A bare day number: «(21)», «, 20».
        const int n = digits_value(tok(j));
        if (!(paren || comma) || n < 1 || n > 31 || tok(j).text.size() > 2) return 0;
        if (tok(j + 1).word && !may(j + 1, first_words::Clause)) return 0;
        if (tok(j + 1).punct(':') || tok(j + 1).punct('/') || tok(j + 1).punct('.')) {
            if (tok(j + 1).punct('.') && (tok(j + 2).word || tok(j + 2).digits) && !tok(j + 2).spaced) return 0;
            if (!tok(j + 1).punct('.')) return 0;
        }
        date->set("day", n);
        end = j + 1;
    } else if (!paren && !comma && !is(j, "dia")) {
        // «sexta 21 de maio» without a comma is as common; keep it.
    }
    if (paren) {
        if (!tok(end).punct(')')) return 0;
        ++end;
    }
    out = *date;
    out.kind = WideKind::WeekdayDate;
    out.expr = w->expr;
    out.set("weekday", weekday_names[weekday]);
    if (!paren && !comma && !date->has("month")) return 0;
    return end;
}

// A day with a time or a part of the day: «amanhã às 10h», «sexta à noite»,
// «hoje de manhã», «amanhã (9h)», «noite de quarta-feira», «na manhã da
// sexta-feira (14)», «terça da semana que vem».
std::size_t Forms::day_with_time(std::size_t k, WidePhrase& out) {
    if (!gate(k, first_words::day_with_time)) return 0;
    // A part of the day, then the day: «noite de quarta-feira».
    if (gate(k, first_words::PartWord | first_words::PartLead)) {
        Scratch part;
        std::size_t i = part_of_day(k, *part);
        if (!i && tok(k).word) {
            if (const auto* p = entry(k, v::parts_of_day, first_words::PartWord);
                p && case_ok(k)) {
                part->kind = WideKind::PartOfDay;
                part->set("part", p->value);
                i = k + 1;
            }
        }
        if (i && (is(i, "de") || is(i, "do") || is(i, "da") || is(i, "deste") || is(i, "desta") ||
                  is(i, "neste") || is(i, "nesta") || is(i, "desse") || is(i, "dessa"))) {
            Scratch d;
            std::size_t end = weekday_with_date(i + 1, *d);
            if (!end) end = day(i + 1, *d, true);
            if (end) {
                out = *d;
                out.kind = WideKind::DayTime;
                const std::string_view w = part->word("part");
                out.set("part", w.empty() ? "evening"sv : w);
                return end;
            }
        }
    }
    // The day, then the time.
    if (!gate(k, first_words::day | first_words::weekday_with_date)) return 0;
    Scratch d;
    std::size_t i = weekday_with_date(k, *d);
    if (!i) i = day(k, *d, true);
    if (!i) return 0;
    // «terça da semana que vem», «domingo da próxima semana».
    if (d->kind == WideKind::Library && d->expr &&
        d->expr->tag() == HumanDateExpr::Tag::ThisWeekWeekday && (is(i, "da") || is(i, "na"))) {
        Scratch p;
        const std::size_t end = period(i + 1, *p);
        if (end && p->word("period") == "week") {
            out = *d;
            out.kind = WideKind::WeekdayOfWeek;
            out.set("period", "week");
            out.set("relation", p->word("relation"));
            return end;
        }
    }
    std::size_t j = i;
    const bool comma = tok(j).punct(',');
    const bool paren = tok(j).punct('(');
    if (comma || paren) ++j;
    Scratch time;
    std::size_t end = timed(j, *time);
    if (!end || time->kind == WideKind::TimeRange) {
        if (time->kind == WideKind::TimeRange && end) {
            // keep the range's end too
        } else {
            time->clear();
            end = part_of_day(j, *time);
            if (end && (time->word("part").empty())) end = 0;
        }
    }
    if (!end) return 0;
    if (paren) {
        if (!tok(end).punct(')')) return 0;
        ++end;
    }
    out = *d;
    out.kind = WideKind::DayTime;
    for (const WideField& f : time->fields()) {
        if (f.word.empty()) out.set(f.name, f.number);
        else out.set(f.name, f.word);
    }
    return end;
}

// Bounds: «até sexta», «até o dia 15», «a partir de segunda», «desde
// ontem», «desde 2019», «até dezembro», «até o fim do mês».
std::size_t Forms::bound(std::size_t k, WidePhrase& out) {
    if (!gate(k, first_words::bound)) return 0;
    std::size_t i = k;
    std::string_view bound;
    if (is(i, "até") || (is(i, "ate") && options_.typed_spellings)) bound = "until", ++i;
    else if (is(i, "a") && is(i + 1, "partir")) {
        bound = "from", i += 2;
        if (is(i, "de") || is(i, "do") || is(i, "da")) ++i;
        else return 0;
    } else if (is(i, "desde")) bound = "since", ++i;
    else return 0;
    if (bound != "from" && (is(i, "o") || is(i, "a"))) ++i;
    Scratch lent;
    WidePhrase& inner = *lent;
    std::size_t end = 0;
    for (int form = 0; form < 7 && !end; ++form) {
        inner.clear();
        switch (form) {
            case 0: end = day_with_time(i, inner); break;
            case 1: end = weekday_with_date(i, inner); break;
            case 2: end = day(i, inner, true); break;
            case 3: end = ordinal_period(i, inner); break;  // before «última semana» alone
            case 4: end = period(i, inner); break;
            case 5: end = month_year(i, inner, true); break;
            case 6: end = year_alone(i, inner, true); break;
        }
    }
    if (!end) return 0;
    out = inner;
    out.kind = WideKind::Bound;
    out.set("bound", bound);
    return end;
}

// Ranges of days: «de segunda a sexta», «entre segunda e quarta», «de 10 a
// 15 de maio», «do dia 10 ao dia 15».
std::size_t Forms::range(std::size_t k, WidePhrase& out) {
    if (!gate(k, first_words::range)) return 0;
    const bool between = is(k, "entre");
    // «seg a sex», «seg-sex»: two abbreviations, as schedules write them.
    const bool bare = !between && !is(k, "de") && !is(k, "do") && !is(k, "da");
    if (bare && !entry(k, v::weekday_abbreviations, first_words::WeekdayShort)) return 0;
    std::size_t i = bare ? k : k + 1;
    if (is(i, "dia")) ++i;
    int from_weekday = -1, to_weekday = -1;
    bool plural = false;
    std::size_t after = weekday_word(i, from_weekday, plural, true);
    if (after) {
        const bool to = between ? is(after, "e")
                                : (is(after, "a") || is(after, "à") || is(after, "até") ||
                                   (bare && tok(after).punct('-')));
        if (!to) return 0;
        const std::size_t end = weekday_word(after + 1, to_weekday, plural, true);
        if (bare && (!end || !entry(after + 1, v::weekday_abbreviations, first_words::WeekdayShort)))
            return 0;
        if (!end || to_weekday == from_weekday) return 0;
        out.kind = WideKind::Range;
        out.expr = HumanDateExpr::this_week_weekday(static_cast<Weekday>(from_weekday));
        out.set("weekday", weekday_names[from_weekday]);
        out.set("end_weekday", weekday_names[to_weekday]);
        if (!between) out.set("repeats", 1);
        return end;
    }
    const int from_day = digits_value(tok(i));
    if (from_day < 1 || from_day > 31 || tok(i).text.size() > 2) return 0;
    std::size_t j = i + 1;
    const bool to = between ? is(j, "e") : (is(j, "a") || is(j, "até") || is(j, "ao"));
    if (!to) return 0;
    ++j;
    if (is(j, "dia")) ++j;
    Scratch last;
    const std::size_t end = calendar_date(j, *last);
    if (!end || !last->has("month")) return 0;
    const auto to_day = last->number("day");
    if (!to_day || *to_day <= from_day) return 0;
    out = *last;
    out.kind = WideKind::Range;
    out.set("day", from_day);
    out.set("end_day", *to_day);
    out.set("end_month", *last->number("month"));
    return end;
}

// Repetition: «às sextas», «aos domingos», «todas as segundas», «toda
// segunda», «nas terças-feiras», «sextas-feiras».
std::size_t Forms::repetition(std::size_t k, WidePhrase& out) {
    if (!gate(k, first_words::repetition)) return 0;
    std::size_t i = k;
    bool every = false;
    if ((is(i, "todas") && is(i + 1, "as")) || (is(i, "todos") && is(i + 1, "os"))) every = true, i += 2;
    else if (is(i, "toda") || is(i, "todo")) every = true, ++i;
    else if (is(i, "às") || is(i, "as") || is(i, "aos") || is(i, "nas") || is(i, "nos") || is(i, "os"))
        ++i;
    int weekday = -1;
    bool plural = false;
    const std::size_t end = weekday_word(i, weekday, plural, false);
    if (!end) return 0;
    if (plural == (every && (is(k, "toda") || is(k, "todo")))) {
        if (!plural) return 0;
    }
    if (!plural && !(is(k, "toda") || is(k, "todo"))) return 0;
    // «quartas de final», «oitavas de final»: rounds of a cup.
    if (plural && is(end, "de") && is(end + 1, "final")) return 0;
    // A plural alone: «segundas» and «quartas» are also ordinals («quartas de
    // final»), so these need their «-feiras» or a word before.
    if (i == k && weekday <= 3 && !tok(k).text.ends_with("feiras") && !is(end - 1, "feiras")) return 0;
    out.kind = WideKind::Repetition;
    out.set("weekday", weekday_names[weekday]);
    out.set("repeats", 1);
    return end;
}

std::optional<Found> Forms::at(std::size_t k) {
    first_ = k;
    const Token& t = tok(k);
    // An ordinal («primeira», «última», «5ª») begins a period of a month or a year.
    if (!t.word || (!gate(k, first_words::Starter | first_words::Atom) && !ordinal_start(t.text)))
        return std::nullopt;
    // A number (most of those tried: counts, table cells, pages) begins a
    // date or a time only before what makes it one, «15 de», «3 dias», «10
    // horas», «9 da noite», or another number joined to it by a «/», «.» or
    // «:» with no blank, «15/05», «15.05.2024», «10:30» (not «1. Passo»), or
    // as a year; a form that begins with a number before another word adds
    // that word to first_words::AfterNumber.
    const bool number =
        (starts(k) & (first_words::Number | first_words::Atom)) == first_words::Number;
    const auto joined = [&] {
        const Token& mark = tok(k + 1);
        return (mark.punct('/') || mark.punct('.') || mark.punct(':')) && !mark.spaced && tok(k + 2).digits &&
               !tok(k + 2).spaced;
    };
    if (number && !open_gates_ && t.text.size() != 4 && !may(k + 1, first_words::AfterNumber) && !joined())
        return std::nullopt;
    // A word that only leads begins a phrase only before what the rules
    // read after one: most («de fato», «por exemplo») are tried no further.
    if (!open_gates_ && (starts(k) & first_words::Starter) && (starts(k) & ~lead_only) == 0 &&
        t.text != "meio-dia" && t.text != "meia-noite" && !follows_lead(k + 1))
        return std::nullopt;
    std::size_t best_end = 0;
    Scratch best, lent;
    WidePhrase& candidate = *lent;
    const auto consider = [&](std::size_t end) {
        if (end > best_end) {
            best_end = end;
            *best = candidate;
        }
        candidate.clear();
    };
    consider(day(k, candidate, true));
    consider(weekday_with_date(k, candidate));
    consider(day_with_time(k, candidate));
    consider(timed(k, candidate));
    consider(part_of_day(k, candidate));
    consider(period(k, candidate));
    consider(month_year(k, candidate, false));
    consider(year_alone(k, candidate, false));
    consider(bound(k, candidate));
    consider(range(k, candidate));
    consider(repetition(k, candidate));
    consider(ordinal_period(k, candidate));
    consider(counted_from(k, candidate));
    consider(eve(k, candidate));
    consider(repeated_list(k, candidate));
    if (best_end <= k) return std::nullopt;
    Found found{k, best_end, *best};
    weekday_list(found);
    return found;
}

}  // namespace tempiro::wide
