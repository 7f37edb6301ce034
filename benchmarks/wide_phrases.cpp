// Reads passages from standard input, each a line with its length in bytes
// and then the bytes, and prints for each the wide phrases found in it and their readings against
// 2024-05-15, one JSON object a line, for benchmarks/wide_score.py. With
// --readings each phrase also prints its fields and its whole reading (the
// interval, grain, times, flags and each alternative's), so that two builds'
// outputs compared byte for byte check the readings as well as the phrases.
//
//     wide_phrases [--library] [--readings] [--no-typed] [--ignore-case] [--yearless=current|next|last|tense] [--coming] [--tense] < passages
#include <cstdio>
#include <optional>
#include <iostream>
#include <string>

#include "tempiro/locales/pt_br.hpp"
#include "tempiro/prose.hpp"
#include "tempiro/wide.hpp"

namespace {

std::string date_or_null(const std::optional<tempiro::CalendarDate>& d) {
    if (!d) return "null";
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "\"%04d-%02u-%02u\"", static_cast<int>(d->year()), d->month(),
                  d->day());
    return buffer;
}

std::string time_or_null(const std::optional<tempiro::TimeOfDay>& t) {
    if (!t) return "null";
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "\"%02u:%02u\"", static_cast<unsigned>(t->hour),
                  static_cast<unsigned>(t->minute));
    return buffer;
}

// Every part of a reading, its alternatives' too.
void print_reading(const tempiro::Reading& r) {
    std::cout << "{\"date\":" << date_or_null(r.date) << ",\"first\":" << date_or_null(r.first)
              << ",\"end\":" << date_or_null(r.end) << ",\"grain\":\"" << tempiro::grain_name(r.grain)
              << "\",\"time\":" << time_or_null(r.time) << ",\"time_end\":" << time_or_null(r.time_end)
              << ",\"flags\":\"" << r.repeats << r.open_start << r.open_end << r.inconsistent << r.ambiguous
              << "\",\"alternatives\":[";
    for (std::size_t a = 0; a < r.alternatives.size(); ++a) {
        if (a) std::cout << ",";
        print_reading(r.alternatives[a]);
    }
    std::cout << "]}";
}

void print_fields(const tempiro::WidePhrase& p) {
    std::cout << ",\"fields\":{";
    bool first = true;
    for (const tempiro::WideField& f : p.fields()) {
        std::cout << (first ? "" : ",") << "\"" << f.name << "\":";
        if (f.word.empty()) std::cout << f.number;
        else std::cout << "\"" << f.word << "\"";
        first = false;
    }
    std::cout << "}";
}

}  // namespace

int main(int argc, char** argv) {
    bool library = false, readings = false;
    tempiro::WideOptions options;
    tempiro::ReadChoices choices;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--library") library = true;
        else if (arg == "--readings") readings = true;
        else if (arg == "--no-typed") options.typed_spellings = false;
        else if (arg == "--ignore-case") options.ignore_case = true;
        else if (arg == "--yearless=current") choices.yearless = tempiro::ReadChoices::Yearless::CurrentYear;
        else if (arg == "--yearless=next") choices.yearless = tempiro::ReadChoices::Yearless::Next;
        else if (arg == "--yearless=last") choices.yearless = tempiro::ReadChoices::Yearless::Last;
        else if (arg == "--yearless=tense") choices.yearless = tempiro::ReadChoices::Yearless::FollowTense;
        else if (arg == "--coming") choices.next = tempiro::ReadChoices::NextWeekday::Coming;
        else if (arg == "--tense") choices.weekday = tempiro::ReadChoices::BareWeekday::FollowTense;
    }
    const auto today = *tempiro::CalendarDate::from_ymd(2024, 5, 15);
    std::string header, line;
    while (std::getline(std::cin, header)) {
        line.assign(std::stoul(header), '\0');
        std::cin.read(line.data(), static_cast<std::streamsize>(line.size()));
        std::cout << "[";
        bool first = true;
        for (const tempiro::WidePhrase& p : tempiro::extract_wide(line, options)) {
            if (library && p.kind != tempiro::WideKind::Library && !p.expr) continue;
            const tempiro::Reading r = tempiro::read(p, today, std::nullopt, choices);
            std::cout << (first ? "" : ",") << "{\"begin\":" << p.begin << ",\"end\":" << p.end
                      << ",\"kind\":\"" << tempiro::wide_kind_name(p.kind) << "\",\"date\":"
                      << date_or_null(r.date) << ",\"library\":" << (p.expr ? "true" : "false")
                      << ",\"alternatives\":[";
            for (std::size_t a = 0; a < r.alternatives.size(); ++a)
                std::cout << (a ? "," : "") << date_or_null(r.alternatives[a].date);
            std::cout << "]";
            if (readings) {
                print_fields(p);
                std::cout << ",\"reading\":";
                print_reading(r);
            }
            std::cout << "}";
            first = false;
        }
        std::cout << "]\n";
    }
}
