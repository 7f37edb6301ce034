// Every date reference of a sentence, read against Wednesday 2024-05-15:
// the phrase, its kind, its fields, and its reading.
#include <tempiro/wide.hpp>

#include <cstdio>
#include <optional>
#include <string_view>

namespace {

// Prints nothing for an empty optional, so main can pass each day of a reading without testing it
// first.
void print_day(const char* label, const std::optional<tempiro::CalendarDate>& d) {
    if (d) std::printf(" %s %04d-%02u-%02u", label, static_cast<int>(d->year()), d->month(), d->day());
}

}  // namespace

int main() {
    const tempiro::CalendarDate today = *tempiro::CalendarDate::from_ymd(2024, 5, 15);
    const std::string_view text = "Sexta, dia 17, às 10h; depois, de segunda a sexta, semana que vem.";
    for (const tempiro::WidePhrase& phrase : tempiro::extract_wide(text)) {
        // The offsets count bytes, not characters: in UTF-8 the opening "Sexta, dia 17, às 10h"
        // has 21 characters but takes 22 bytes, as "à" needs two.
        const std::string_view words = text.substr(phrase.begin, phrase.end - phrase.begin);
        // A string_view need not end in a null byte, so "%.*s" is given its length, which must be
        // an int.
        std::printf("[%zu, %zu) %.*s: %.*s", phrase.begin, phrase.end, static_cast<int>(words.size()),
                    words.data(), static_cast<int>(tempiro::wide_kind_name(phrase.kind).size()),
                    tempiro::wide_kind_name(phrase.kind).data());
        for (const tempiro::WideField& field : phrase.fields()) {
            // An empty word means that the field's value is its number.
            if (field.word.empty())
                std::printf(" %.*s=%lld", static_cast<int>(field.name.size()), field.name.data(),
                            static_cast<long long>(field.number));
            else
                std::printf(" %.*s=%.*s", static_cast<int>(field.name.size()), field.name.data(),
                            static_cast<int>(field.word.size()), field.word.data());
        }
        const tempiro::Reading reading = tempiro::read(phrase, today);
        std::printf("\n   ");
        print_day("date", reading.date);
        print_day("from", reading.first);
        // The end lies one past the last day: a span that runs through 2024-05-17 shows 2024-05-18
        // here.
        print_day("to (exclusive)", reading.end);
        std::printf(" grain %.*s", static_cast<int>(tempiro::grain_name(reading.grain).size()),
                    tempiro::grain_name(reading.grain).data());
        if (reading.time) std::printf(" time %02u:%02u", reading.time->hour, reading.time->minute);
        if (reading.repeats) std::printf(" repeats");
        // Of each alternative only the date is shown, so one that has none adds nothing to the
        // line.
        for (const tempiro::Reading& other : reading.alternatives) print_day("or", other.date);
        std::printf("\n");
    }
}
