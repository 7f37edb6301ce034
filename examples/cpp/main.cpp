// Reading Brazilian Portuguese date phrases from C++: one whole phrase, every
// phrase of a longer text with its byte span, the report of a rejected input,
// and evaluation against a reference day.
#include <tempiro/locales/pt_br.hpp>
#include <tempiro/parse.hpp>
#include <tempiro/report.hpp>

#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>
#include <variant>

namespace {

// "2024-05-24", or why there is no date.
std::string describe(const tempiro::Evaluation& evaluation) {
    switch (evaluation.status) {
        case tempiro::Evaluation::Status::Date: {
            char text[16];
            std::snprintf(text, sizeof text, "%04d-%02u-%02u",
                          static_cast<int>(evaluation.date.year()), evaluation.date.month(),
                          evaluation.date.day());
            return text;
        }
        case tempiro::Evaluation::Status::NoDate: return "no such day";
        case tempiro::Evaluation::Status::OutOfRange: break;
    }
    return "beyond the calendar";
}

}  // namespace

int main() {
    // The grammar object of the locale "pt-BR" holds no state; one serves every call.
    constexpr tempiro::locales::pt_br::HumanDateParserBrazillianPortugueseParser pt_br{};
    const tempiro::CalendarDate today = *tempiro::CalendarDate::from_ymd(2024, 5, 15);  // a Wednesday

    // The whole input must be exactly one phrase.
    for (const std::string_view input : {"próxima sexta", "quinta sexta de fevereiro"}) {
        const tempiro::ParseResult result = tempiro::parse(input, pt_br);
        if (const auto* expr = std::get_if<tempiro::HumanDateExpr>(&result)) {
            std::cout << input << " -> " << describe(expr->relative_to(today)) << '\n';
        }
    }

    // Every phrase of a text, leftmost first, each with its byte span [begin, end).
    const std::string_view text = "Entrego amanhã ou em três dias; a revisão, até a primeira segunda de junho.";
    for (const tempiro::Match& match : tempiro::extract_matches(text, pt_br)) {
        std::cout << '[' << match.begin << ", " << match.end << ") "
                  << text.substr(match.begin, match.end - match.begin) << " -> "
                  << describe(match.expr.relative_to(today)) << '\n';
    }

    // A rejected input: the report shows where matching stopped.
    const tempiro::ParseResult rejected = tempiro::parse("amanhã cedo", pt_br);
    if (const auto* failure = std::get_if<tempiro::ParseFailure>(&rejected)) {
        std::cout << tempiro::render_report(*failure);
    }
    return 0;
}
