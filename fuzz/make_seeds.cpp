// Writes the fuzzer's starting corpus and dictionary from the pt-BR vocabulary
// tables, so that both follow the grammar whenever a word is added or changed.
//
//   make_seeds CORPUS_DIR DICTIONARY_FILE
//
// Each seed is five bytes choosing the reference day (see fuzz_core.cpp)
// followed by a phrase or a text holding phrases.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "tempiro/locales/pt_br.hpp"

namespace {

namespace vocabulary = tempiro::locales::pt_br::vocabulary;

template <class Table>
std::vector<std::string> words_of(const Table& table) {
    std::vector<std::string> out;
    for (const auto& entry : table) out.emplace_back(tempiro::text_of(entry));
    return out;
}

// Reference days spread over the calendar: an ordinary Wednesday, Python's
// first and last years, and the calendar's own ends, where additions overflow.
// Bytes: year offset from the calendar's first year (24 bits, little-endian),
// month - 1, day - 1.
constexpr unsigned char days[][5] = {
    {0xE7, 0x07, 0x04, 4, 14},   // 2024-05-15
    {0x00, 0x00, 0x04, 0, 0},    // 0001-01-01
    {0x0E, 0x27, 0x04, 11, 30},  // 9999-12-31
    {0xFD, 0xFF, 0x07, 11, 30},  // 262142-12-31, the last day
    {0xFD, 0xFF, 0x07, 11, 20},  // 262142-12-21
    {0x00, 0x00, 0x00, 0, 0},    // -262143-01-01, the first day
    {0xE8, 0x07, 0x04, 1, 28},   // 2025-02-29 falls back to a day every month has
};

class Writer {
public:
    explicit Writer(std::filesystem::path dir) : dir_(std::move(dir)) {}

    void seed(std::string_view text) {
        const auto& day = days[count_ % std::size(days)];
        std::ofstream out(dir_ / ("seed-" + std::to_string(count_++)), std::ios::binary);
        out.write(reinterpret_cast<const char*>(day), sizeof day);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
    }
    std::size_t count() const { return count_; }

private:
    std::filesystem::path dir_;
    std::size_t count_ = 0;
};

std::string dictionary_entry(std::string_view word) {
    std::string out = "\"";
    for (const char c : word) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte >= 0x7F || c == '"' || c == '\\') {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", byte);
            out += hex;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s CORPUS_DIR DICTIONARY_FILE\n", argv[0]);
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::filesystem::create_directories(dir);
    Writer w(dir);

    const auto fixed = words_of(vocabulary::fixed_day_words);
    const auto leads = words_of(vocabulary::lead_words);
    const auto numbers = words_of(vocabulary::number_words);
    const auto weekdays = words_of(vocabulary::weekday_forms);
    const auto determiners = words_of(vocabulary::determiners);
    const auto nexts = words_of(vocabulary::next_words);
    const auto ordinals = words_of(vocabulary::ordinal_words);
    const auto months = words_of(vocabulary::month_forms);
    const std::string unit(vocabulary::day_unit), plural(vocabulary::plural),
        of(vocabulary::connective);

    // Counts in digits around every limit the evaluation and the digit
    // conversion have: none, the calendar's reach, 2^31 and 2^64.
    std::vector<std::string> counts = numbers;
    for (const char* digits : {"0", "3", "365", "2147483647", "2147483648", "191000000",
                               "18446744073709551615", "18446744073709551616", "00000000000000000000001"}) {
        counts.emplace_back(digits);
    }

    for (const auto& word : fixed) w.seed(word);
    for (const auto& lead : leads) {
        for (const auto& count : counts) {
            w.seed(lead + " " + count + " " + unit);
            w.seed(lead + " " + count + " " + unit + plural);
        }
    }
    for (const auto& day : weekdays) {
        w.seed(day);
        for (const auto& det : determiners) w.seed(det + " " + day);
        for (const auto& next : nexts) w.seed(next + " " + day);
    }
    for (std::size_t i = 0; i < ordinals.size(); ++i) {
        for (std::size_t j = 0; j < weekdays.size(); ++j) {
            w.seed(ordinals[i] + " " + weekdays[j] + " " + of + " " + months[(i + j) % months.size()]);
        }
    }
    for (const auto& month : months) w.seed(ordinals[0] + " " + weekdays[0] + " " + of + " " + month);

    // Phrases inside text: separators the grammar does and does not accept,
    // line feeds before and after, and characters of every UTF-8 length.
    const std::string phrase = nexts[0] + " " + weekdays[0];
    const std::string ordinal_phrase = ordinals[0] + " " + weekdays[0] + " " + of + " " + months[0];
    const std::string texts[] = {
        "",
        fixed[0] + " e " + fixed[1] + ", " + phrase + "\n" + ordinal_phrase,
        fixed[1] + "\n",
        fixed[1] + "\xC3\xA9\n",
        fixed[1] + "\r\nx",
        "\n" + fixed[0],
        leads[1] + "\t \t3 " + unit + plural + "!",
        nexts[0] + "\t" + weekdays[5] + "\xF0\x9F\x98\x80" + determiners[0] + " " + weekdays[8],
        std::string("\0", 1) + fixed[0] + std::string("\0", 1),
        fixed[0] + " " + fixed[1] + " " + fixed[2] + " " + phrase + " " + ordinal_phrase,
        "a\xCC\x83" + fixed[0] + "\xE2\x80\xAF" + fixed[1],
        "\xFF\xFE" + fixed[0] + "\xED\xA0\x80" + fixed[1] + "\xC3",
        nexts[0],
        ordinals[0] + " " + weekdays[0] + " " + of,
        leads[0] + " 3 semanas",
    };
    for (const auto& text : texts) w.seed(text);

    std::ofstream dict(argv[2]);
    for (const auto* list : {&fixed, &leads, &numbers, &weekdays, &determiners, &nexts, &ordinals, &months}) {
        for (const auto& word : *list) dict << dictionary_entry(word) << '\n';
    }
    for (const auto& word : {unit, plural, of}) dict << dictionary_entry(word) << '\n';
    dict << dictionary_entry("\t") << '\n' << dictionary_entry("\n") << '\n';

    std::printf("%zu seeds in %s\n", w.count(), argv[1]);
    return 0;
}
