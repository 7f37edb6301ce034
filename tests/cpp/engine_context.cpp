// The engine's reads of the context around a piece: the look-behind before a
// later piece read through a function that fails. A failed read is the
// input's error, with its reason, after the pieces before it printed what
// they found; a read interrupted by a signal is made again and changes
// nothing.
//
//     engine_context
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine.hpp"
#include "input.hpp"
#include "options.hpp"
#include "reader.hpp"
#include "tempiro/prose.hpp"

namespace {

using namespace tempiro::cli;

int failures = 0;

void check(bool ok, const char* what) {
    if (ok) return;
    ++failures;
    std::fprintf(stderr, "FAIL %s\n", what);
}

// The look-behind is the one read of exactly prose_lookbehind bytes: the
// text cuts only at line feeds, so that no piece reads a look-ahead, and the
// file's size keeps every other read larger.
int fault = 0;  // the errno the look-behind's reads fail with, or 0
int faults_left = 0;  // how many of them fail

long long faulty_read(int descriptor, bool positioned, std::uint64_t offset, char* into, std::size_t size) {
    if (fault != 0 && faults_left > 0 && size == tempiro::prose_lookbehind) {
        --faults_left;
        errno = fault;
        return -1;
    }
    return platform::read_some(descriptor, positioned, offset, into, size);
}

// The first piece's first read, made late, so that the pieces after it are
// read before their start is known and hold their phrases.
std::atomic<bool> first_read_late{false};

long long late_read(int descriptor, bool positioned, std::uint64_t offset, char* into, std::size_t size) {
    if (offset < min_piece_size && size != tempiro::prose_lookbehind && first_read_late.exchange(false)) std::this_thread::sleep_for(std::chrono::milliseconds(200));
    return platform::read_some(descriptor, positioned, offset, into, size);
}

struct Outcome {
    std::string out;
    std::vector<std::string> errors;  // each piece's
};

Settings plain_settings() {
    Settings settings;
    settings.today = *tempiro::CalendarDate::from_ymd(2024, 5, 15);
    settings.style.with_filename = false;
    return settings;
}

std::size_t largest_part = 0;  // of the parts fed to the stream, since it was last reset

void note_part(std::size_t size) { largest_part = std::max(largest_part, size); }

// With `threads` workers beside the printer, and with what pieces may hold
// in phrases limited to `held` bytes.
Outcome run(const std::string& path, std::uint64_t size, ReadFunction read, const Settings& settings = plain_settings(),
            std::uint64_t piece_size = min_piece_size, unsigned threads = 0, std::size_t held = SIZE_MAX) {
    std::vector<Input> inputs(1);
    inputs[0].path = path;
    inputs[0].size = size;
    const std::vector<Piece> pieces = cut_into_pieces(inputs, piece_size);
    Engine engine(inputs, pieces, settings, std::max(threads, 1u));
    engine.read_with(read);
    engine.watch_parts(note_part);
    if (held != SIZE_MAX) engine.hold_at_most(held);
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < threads; ++t) workers.emplace_back([&engine] { engine.work(); });
    Outcome outcome;
    const Engine::Write write = [&](std::string_view text, const std::vector<std::size_t>&) {
        outcome.out += text;
        return true;
    };
    // No worker threads: the printer reads every piece itself.
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        PieceTotals totals;
        if (!engine.print(k, write, totals)) break;
        outcome.errors.push_back(totals.error);
    }
    engine.stop();
    for (std::thread& worker : workers) worker.join();
    return outcome;
}

}  // namespace

int main() {
    const std::string path = "/tmp/engine_context_" + std::to_string(static_cast<long>(getpid())) + ".txt";
    std::string text;
    while (text.size() < 3 * min_piece_size + 100) text += "A reunião ficou para amanhã disse ela e hoje não\n";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file || std::fwrite(text.data(), 1, text.size(), file) != text.size() || std::fclose(file) != 0) {
        std::fprintf(stderr, "engine_context: cannot write %s\n", path.c_str());
        return 2;
    }

    const Outcome clean = run(path, text.size(), faulty_read);
    check(clean.errors.size() >= 3, "the file is read in several pieces");
    for (const std::string& error : clean.errors) check(error.empty(), "reads that do not fail give no error");
    check(!clean.out.empty(), "the pieces find the phrases");

    fault = EIO, faults_left = 1;
    const Outcome failed = run(path, text.size(), faulty_read);
    check(failed.errors.size() >= 2 && failed.errors[0].empty(), "the first piece reads no look-behind");
    check(failed.errors.size() >= 2 && failed.errors[1] == path + ": Input/output error",
          "a failed look-behind read is the input's error, with its reason");
    check(failed.out.size() < clean.out.size() && clean.out.compare(0, failed.out.size(), failed.out) == 0,
          "what the pieces before printed stands, and nothing is read without its context");

    fault = EINTR, faults_left = 3;
    const Outcome interrupted = run(path, text.size(), faulty_read);
    check(interrupted.out == clean.out && interrupted.errors == clean.errors,
          "an interrupted look-behind read is made again");


    std::remove(path.c_str());

    // Phrases that -w drops are held by the stream all the same: the parts
    // are cut to the density of the phrases found, not of those kept, else
    // a text dense with phrases that are not whole words is fed a whole
    // read at a time.
    std::string glued;
    while (glued.size() < 4 * read_size) glued += "xxamanhãyy\n";
    file = std::fopen(path.c_str(), "wb");
    if (!file || std::fwrite(glued.data(), 1, glued.size(), file) != glued.size() || std::fclose(file) != 0) {
        std::fprintf(stderr, "engine_context: cannot write %s\n", path.c_str());
        return 2;
    }
    Settings every = plain_settings();
    every.scan.prose = false;
    largest_part = 0;
    const Outcome all = run(path, glued.size(), platform::read_some, every, glued.size());
    const std::size_t all_largest = largest_part;
    every.scan.whole_words = true;
    largest_part = 0;
    const Outcome whole = run(path, glued.size(), platform::read_some, every, glued.size());
    check(!all.out.empty() && whole.out.empty(), "the scan finds the glued phrases, and -w drops them all");
    check(all_largest < read_size / 2, "dense phrases are fed in parts smaller than a read");
    check(largest_part <= all_largest + 4096, "phrases that -w drops count toward the parts' density");
    std::remove(path.c_str());

    // Pieces read before their start is known hold their phrases, up to a
    // limit on them all; past it a piece waits for its start. Either way,
    // and with the pieces that finish early leaving theirs to the printer,
    // the output is what one thread prints. (Larger than a read, so that
    // the first piece's reads are not all made when the file is opened.)
    while (text.size() < read_size + read_size / 4) text += "A reunião ficou para amanhã disse ela e hoje não\n";
    file = std::fopen(path.c_str(), "wb");
    if (!file || std::fwrite(text.data(), 1, text.size(), file) != text.size() || std::fclose(file) != 0) {
        std::fprintf(stderr, "engine_context: cannot write %s\n", path.c_str());
        return 2;
    }
    const Outcome alone = run(path, text.size(), platform::read_some);
    for (const std::size_t limit : {std::size_t{32} << 20, std::size_t{1} << 10, std::size_t{0}}) {
        first_read_late = true;
        const Outcome threaded = run(path, text.size(), late_read, plain_settings(), min_piece_size, 4, limit);
        check(!alone.out.empty() && threaded.out == alone.out && threaded.errors == alone.errors,
              "phrases held before their piece's start is known are printed as one thread prints them");
    }
    std::remove(path.c_str());

    if (failures) std::fprintf(stderr, "engine_context: %d failures\n", failures);
    return failures ? 1 : 0;
}
