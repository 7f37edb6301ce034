// The program's piece reader: over random texts cut into pieces of every
// size from one byte on, the pieces' texts put end to end are the file, each
// text begins and ends where a cut may be made, and a piece whose start lies
// past its end reads nothing. A stream read through a pipe gives the same
// bytes; a file cut short is told apart from one that ends. Through a read
// function that fails: a failed read is the reader's error with its errno,
// after a prefix of the text; reads interrupted by a signal and short reads
// give the same texts; a file whose size reads as 0 is read whole in large
// reads, and a small file in one.
//
//     piece_reader [texts] [seed]
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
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

// With `mapped`, the reader takes its texts from a mapping of the file
// rather than reading it.
void check_file(int fd, std::string_view text, std::uint64_t piece, const char* mapped = nullptr) {
    std::string joined, buffer;
    for (std::uint64_t begin = 0; begin < text.size() || begin == 0; begin += piece) {
        const bool last = text.size() - begin <= piece;
        const std::uint64_t end = last ? UINT64_MAX : begin + piece;
        PieceReader reader(fd, true, text.size(), begin, end, buffer);
        if (mapped) reader.use_mapping(mapped, text.size());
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
// A file or a stream in memory, read through the reader's read function,
// with the faults asked for.
struct Faults {
    std::string_view text;
    std::uint64_t stream_at = 0;  // a stream's own position
    int calls = 0;
    int fail_call = -1;  // this call fails with `error`
    int error = 0;
    bool interrupt = false;  // every other call fails with EINTR before it reads
    bool short_reads = false;  // each read returns a random part of what it may
    std::mt19937 rng{7};
};
Faults faults;

long long faulty_read(int, bool positioned, std::uint64_t offset, char* into, std::size_t size) {
    const int call = faults.calls++;
    if (call == faults.fail_call) {
        errno = faults.error;
        return -1;
    }
    if (faults.interrupt && call % 2 == 0) {
        errno = EINTR;
        return -1;
    }
    const std::uint64_t at = positioned ? offset : faults.stream_at;
    if (at >= faults.text.size()) return 0;
    std::size_t n = std::min<std::size_t>(size, faults.text.size() - at);
    if (faults.short_reads && n > 1) n = 1 + faults.rng() % n;
    std::memcpy(into, faults.text.data() + at, n);
    if (!positioned) faults.stream_at += n;
    return static_cast<long long>(n);
}

// What every piece of `text` (a stream when `piece` is 0) reads through
// faulty_read, put end to end, and the first error met, which ends it.
std::string read_faulty(std::string_view text, std::uint64_t piece, std::uint64_t size, int& error) {
    faults.text = text;
    faults.stream_at = 0;
    faults.calls = 0;
    std::string joined, buffer;
    error = 0;
    for (std::uint64_t begin = 0; !error; begin += piece) {
        const bool last = piece == 0 || text.size() - begin <= piece;
        PieceReader reader(3, piece != 0, size, begin, last ? UINT64_MAX : begin + piece, buffer, faulty_read);
        std::string_view got;
        while (reader.next(got)) joined += got;
        error = reader.error();
        if (last) break;
    }
    return joined;
}

void check_faults(std::string_view text) {
    for (std::uint64_t piece : {std::uint64_t{0}, std::uint64_t{5000}, std::uint64_t{1} << 20}) {
        int error;
        faults = Faults{};
        read_faulty(text, piece, text.size(), error);
        const int clean_calls = faults.calls;
        for (const bool interrupt : {false, true}) {
            faults = Faults{};
            faults.interrupt = interrupt;
            faults.short_reads = !interrupt;
            const std::string joined = read_faulty(text, piece, text.size(), error);
            check(joined == text && error == 0, interrupt ? "reads interrupted by a signal are made again"
                                                          : "short reads give the same texts",
                  text.size(), piece);
        }
        // Each read of a clean run failing in turn.
        for (int call = 0; call < clean_calls; ++call) {
            faults = Faults{};
            faults.fail_call = call;
            faults.error = EIO;
            const std::string joined = read_faulty(text, piece, text.size(), error);
            check(error == EIO, "a failed read is an error with its errno", text.size(), piece);
            check(text.substr(0, joined.size()) == joined, "a failed read ends what is read", text.size(), piece);
        }
    }
}

// A file whose size reads as 0, as those of /proc and /sys do, is read to
// its end in large reads; a small file of the size listed takes one read.
void check_read_counts() {
    std::mt19937 rng(3);
    const std::string big = random_text(rng, 3 * tempiro::cli::read_size + 1000);
    int error;
    faults = Faults{};
    check(read_faulty(big, 0, 0, error) == big && error == 0, "a file of size 0 is read whole", big.size(), 0);
    check(faults.calls <= 6, "a file of size 0 is read in large reads", big.size(), 0);
    faults = Faults{};
    faults.fail_call = 2;
    faults.error = EIO;
    read_faulty(big, UINT64_MAX, 0, error);
    check(error == EIO, "a failed read past a file's size is an error", big.size(), 0);
    const std::string small = random_text(rng, 2000);
    faults = Faults{};
    check(read_faulty(small, 1 << 20, small.size(), error) == small && faults.calls == 1,
          "a small file takes one read", small.size(), 0);
}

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
    check_read_counts();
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
        void* mapped = text.empty() ? MAP_FAILED : mmap(nullptr, text.size(), PROT_READ, MAP_SHARED, fd, 0);
        for (std::uint64_t piece : {1, 2, 3, 7, 64, 4096, 100000})
            if (size < 5000 ? size > piece / 2 || piece < 4096 : piece >= 4096) {
                check_file(fd, text, piece);
                if (mapped != MAP_FAILED) check_file(fd, text, piece, static_cast<const char*>(mapped));
            }
        if (mapped != MAP_FAILED) {
            // A file that grew after it was mapped is read on past the mapping.
            const std::string more = random_text(rng, 5000);
            if (pwrite(fd, more.data(), more.size(), static_cast<off_t>(text.size())) != static_cast<ssize_t>(more.size()))
                return 2;
            std::string joined, buffer;
            PieceReader reader(fd, true, text.size(), 0, UINT64_MAX, buffer);
            reader.use_mapping(static_cast<const char*>(mapped), text.size());
            std::string_view got;
            while (reader.next(got)) joined += got;
            check(joined == text + more && reader.error() == 0, "a mapped file that grew is read to its end",
                  text.size(), 0);
            munmap(mapped, text.size());
            if (ftruncate(fd, static_cast<off_t>(text.size())) != 0) return 2;
        }
        check_stream(text);
        if (t % 4 == 0) check_faults(text);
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
