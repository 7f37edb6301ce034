// The program's piece reader: over random texts cut into pieces of every
// size from one byte on, the pieces' texts put end to end are the file, each
// text begins and ends where a cut may be made, and a piece whose start lies
// past its end reads nothing. A stream read through a pipe gives the same
// bytes; a file cut short is told apart from one that ends.
//
//     piece_reader [texts] [seed]
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <string_view>
#include <thread>

#include "reader.hpp"
#include "tempiro/locales/pt_br.hpp"

namespace {

using tempiro::cli::cuts_after;
using tempiro::cli::PieceReader;

int failures = 0;

void check(bool ok, const char* what, std::size_t size, std::uint64_t piece) {
    if (ok) return;
    if (++failures <= 10) std::fprintf(stderr, "FAIL %s (text of %zu bytes, pieces of %llu)\n", what, size,
                                       static_cast<unsigned long long>(piece));
}

std::string random_text(std::mt19937& rng, std::size_t size) {
    static const std::string_view parts[] = {"hoje", " ", "amanhã", "\n", ",", "aaaaaaaa", "\xc3", "\x80",
                                             "em 3 dias", "é", "\xf0\x9f\x98", "\t", "-", "."};
    std::string text;
    while (text.size() < size) text += parts[rng() % std::size(parts)];
    return text;
}

bool is_cut(std::string_view text, std::uint64_t at) {
    return at == 0 || at == text.size() || cuts_after(text[at - 1]);
}

std::uint64_t first_cut(std::string_view text, std::uint64_t from) {
    while (!is_cut(text, from)) ++from;
    return from;
}

void check_file(int fd, std::string_view text, std::uint64_t piece) {
    std::string joined, buffer;
    for (std::uint64_t begin = 0; begin < text.size() || begin == 0; begin += piece) {
        const bool last = text.size() - begin <= piece;
        const std::uint64_t end = last ? UINT64_MAX : begin + piece;
        PieceReader reader(fd, true, text.size(), begin, end, buffer);
        std::string_view got;
        const std::uint64_t own_begin = first_cut(text, begin);
        const std::uint64_t own_end = last ? text.size() : first_cut(text, end);
        std::uint64_t at = own_begin;
        while (reader.next(got)) {
            check(reader.offset() == at, "a text starts where the one before ended", text.size(), piece);
            check(!got.empty() && (is_cut(text, at + got.size()) || got.size() >= 2 * tempiro::cli::read_size),
                  "a text ends at a cut, or is two reads without one", text.size(), piece);
            joined += got;
            at += got.size();
        }
        check(at == std::max(own_begin, own_end), "a piece ends at the first cut after its end", text.size(), piece);
        check(reader.error() == 0 && !reader.shrank(), "a whole file reads without an error", text.size(), piece);
        if (last) break;
    }
    check(joined == text, "the pieces make up the file", text.size(), piece);
}

void check_stream(std::string_view text) {
    int ends[2];
    if (pipe(ends) != 0) std::abort();
    std::thread writer([&] {
        // In uneven writes, so that reads return less than asked.
        for (std::size_t at = 0; at < text.size();) {
            const std::size_t n = std::min<std::size_t>(text.size() - at, 1 + at % 997);
            if (write(ends[1], text.data() + at, n) != static_cast<ssize_t>(n)) std::abort();
            at += n;
        }
        close(ends[1]);
    });
    std::string joined, buffer;
    PieceReader reader(ends[0], false, 0, 0, UINT64_MAX, buffer);
    std::string_view got;
    while (reader.next(got)) joined += got;
    writer.join();
    close(ends[0]);
    check(joined == text, "a stream reads whole", text.size(), 0);
}

// The cuts rest on no phrase holding a byte after which a cut may be made:
// none of the grammar's words does, nor do blanks, tabs and digits.
void check_vocabulary() {
    namespace vocabulary = tempiro::locales::pt_br::vocabulary;
    const auto check_table = [](const auto& table) {
        for (const auto& entry : table)
            for (char c : tempiro::text_of(entry)) check(!cuts_after(c), "a word holds a cut byte", 0, 0);
    };
    check_table(vocabulary::fixed_day_words);
    check_table(vocabulary::lead_words);
    check_table(vocabulary::number_words);
    check_table(vocabulary::weekday_forms);
    check_table(vocabulary::determiners);
    check_table(vocabulary::next_words);
    check_table(vocabulary::ordinal_words);
    check_table(vocabulary::month_forms);
    for (std::string_view word : {vocabulary::day_unit, vocabulary::plural, vocabulary::connective,
                                  std::string_view(" \t0123456789")})
        for (char c : word) check(!cuts_after(c), "a word holds a cut byte", 0, 0);
}

}  // namespace

int main(int argc, char** argv) {
    check_vocabulary();
    const int texts = argc > 1 ? std::atoi(argv[1]) : 40;
    std::mt19937 rng(argc > 2 ? static_cast<unsigned>(std::atoi(argv[2])) : 1);
    char path[] = "/tmp/piece_reader_XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) return 2;
    unlink(path);
    for (int t = 0; t < texts; ++t) {
        const std::size_t size = t == 0 ? 0 : rng() % (t % 5 == 0 ? 700000 : 3000);
        const std::string text = random_text(rng, size);
        if (ftruncate(fd, 0) != 0 || pwrite(fd, text.data(), text.size(), 0) != static_cast<ssize_t>(text.size()))
            return 2;
        for (std::uint64_t piece : {1, 2, 3, 7, 64, 4096, 100000})
            if (size < 5000 ? size > piece / 2 || piece < 4096 : piece >= 4096) check_file(fd, text, piece);
        check_stream(text);
        // The same file announced larger than it is: cut short.
        std::string buffer;
        PieceReader reader(fd, true, text.size() + 1, 0, UINT64_MAX, buffer);
        std::string_view got;
        while (reader.next(got)) {
        }
        check(reader.shrank(), "a file that ends before its size shrank", text.size(), 0);
    }
    close(fd);
    if (failures) std::fprintf(stderr, "%d failures\n", failures);
    else std::printf("piece reader: %d texts agree\n", texts);
    return failures ? 1 : 0;
}
