#include "run.hpp"

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <cstdio>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "input.hpp"
#include "output.hpp"
#include "progress.hpp"
#include "scan.hpp"
#include "walk.hpp"

namespace tempiro::cli {
namespace {

// The size of the parts that a piece is read in when only counting.
constexpr std::size_t part_size = std::size_t{256} << 10;

struct PieceResult {
    std::string out;
    std::string error;
    std::uint64_t count = 0;
    std::uint64_t bytes = 0;
    bool done = false;
};

// What the threads share. Pieces are taken in order, at most `window` ahead
// of the printer so that finished output does not pile up. For line
// numbers a piece needs the line feeds of the pieces before it in its input:
// each thread counts its piece's feeds first and publishes them, and
// `lines_before` is filled in order as far as they are known.
class Shared {
public:
    Shared(const std::vector<Input>& inputs, const std::vector<Piece>& pieces, const ScanSettings& settings,
           unsigned threads)
        : inputs_(inputs), pieces_(pieces), settings_(settings), results_(pieces.size()),
          feeds_(pieces.size()), lines_before_(pieces.size() + 1), window_(std::size_t{4} * threads) {}

    void work() {
        std::unique_ptr<char[]> buffer;
        std::size_t capacity = 0;
        for (;;) {
            std::size_t k;
            {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [&] { return stop_ || next_ >= pieces_.size() || next_ < printed_ + window_; });
                if (stop_ || next_ >= pieces_.size()) return;
                k = next_++;
            }
            PieceResult result;
            const Input& input = inputs_[pieces_[k].input];
            if (settings_.output == Output::Count && !input.stream && input.error.empty()) {
                count_piece(input, pieces_[k], result);
            } else {
                scan_whole_piece(k, buffer, capacity, result);
            }
            {
                std::lock_guard lock(mutex_);
                result.done = true;
                results_[k] = std::move(result);
            }
            changed_.notify_all();
        }
    }

    // Waits for piece k and hands its result over.
    PieceResult take(std::size_t k) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return results_[k].done; });
        return std::move(results_[k]);
    }

    void printed(std::size_t k, bool stop) {
        {
            std::lock_guard lock(mutex_);
            printed_ = k + 1;
            stop_ = stop_ || stop;
        }
        changed_.notify_all();
    }

private:
    // Counting needs no line numbers: the piece is read and scanned a part at
    // a time, while each part is in the processor's cache.
    void count_piece(const Input& input, const Piece& piece, PieceResult& result) {
        Stream part(input, piece);
        std::string_view text;
        while (part.next(part_size, text)) {
            result.count += scan_piece(text, PiecePlace{}, input.path, settings_, result.out);
            result.bytes += text.size();
        }
        result.error = part.error();
    }

    // The piece at once, since its line numbers wait for its line feeds to
    // be counted, and those of the pieces before it. A stream is read by the
    // printer, in its turn.
    void scan_whole_piece(std::size_t k, std::unique_ptr<char[]>& buffer, std::size_t& capacity,
                          PieceResult& result) {
        const Input& input = inputs_[pieces_[k].input];
        const PieceText piece = input.stream ? PieceText{} : read_piece(input, pieces_[k], buffer, capacity);
        result.error = piece.error;
        result.bytes = piece.text.size();
        PiecePlace place{piece.offset, 0};
        if (settings_.output != Output::Count) {
            place.lines_before = publish_feeds(k, std::count(piece.text.begin(), piece.text.end(), '\n'));
        }
        if (piece.error.empty())
            result.count = scan_piece(piece.text, place, input.path, settings_, result.out);
    }

    // Records piece k's line feeds and returns the number before it in its input.
    std::uint64_t publish_feeds(std::size_t k, std::uint64_t feeds) {
        std::unique_lock lock(mutex_);
        feeds_[k] = feeds;
        while (known_ < pieces_.size() && feeds_[known_]) {
            const bool same_input = known_ + 1 < pieces_.size() && pieces_[known_ + 1].input == pieces_[known_].input;
            lines_before_[known_ + 1] = same_input ? lines_before_[known_] + *feeds_[known_] : 0;
            ++known_;
        }
        changed_.notify_all();
        // Every piece before k has been taken by a thread that gets this far.
        changed_.wait(lock, [&] { return known_ >= k; });
        return lines_before_[k];
    }

    const std::vector<Input>& inputs_;
    const std::vector<Piece>& pieces_;
    const ScanSettings& settings_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<PieceResult> results_;
    std::vector<std::optional<std::uint64_t>> feeds_;
    std::vector<std::uint64_t> lines_before_;
    std::size_t known_ = 0;
    std::size_t next_ = 0;
    std::size_t printed_ = 0;
    std::size_t window_;
    bool stop_ = false;
};

void write(const std::string& text) {
    if (!text.empty()) std::fwrite(text.data(), 1, text.size(), stdout);
}

void report(const std::string& message) {
    std::fflush(stdout);
    std::fprintf(stderr, "tempiro: %s\n", message.c_str());
}

// Scans a stream a chunk at a time, printing as it goes; returns the
// number of phrases, or stops after the first one for `quiet`.
std::uint64_t scan_stream(const Input& input, const ScanSettings& settings, std::size_t block_size,
                          bool quiet, std::string& error) {
    Stream stream(input);
    PiecePlace place;
    std::uint64_t count = 0;
    std::string_view text;
    std::string out;
    while (stream.next(block_size, text)) {
        out.clear();
        count += scan_piece(text, place, input.path, settings, out);
        write(out);
        if (quiet && count > 0) break;
        place.offset += text.size();
        if (settings.output != Output::Count)
            place.lines_before += static_cast<std::uint64_t>(std::count(text.begin(), text.end(), '\n'));
    }
    error = stream.error();
    return count;
}

}  // namespace

int run(const Options& options, CalendarDate today) {
    ScanSettings settings;
    settings.output = options.count || options.quiet ? Output::Count
                      : options.json                 ? Output::Json
                                                     : Output::Lines;
    settings.whole_words = options.whole_words;
    settings.every_position = options.every_position;
    settings.ignore_case = options.ignore_case;
    settings.today = today;

    const std::vector<Input> inputs = list_inputs(options);
    const std::vector<Piece> pieces = cut_into_pieces(inputs, options.block_size);
    const unsigned threads = std::max(1u, std::min<unsigned>(
        options.jobs ? options.jobs : std::max(1u, std::thread::hardware_concurrency()),
        static_cast<unsigned>(std::max<std::size_t>(pieces.size(), 1))));

    Shared shared(inputs, pieces, settings, threads);
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < threads; ++t) workers.emplace_back([&shared] { shared.work(); });

    Progress progress;
    bool found = false, failed = false;
    std::uint64_t count = 0;
    std::string error;  // the first error of the current input
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        const Input& input = inputs[pieces[k].input];
        const bool first = k == 0 || pieces[k - 1].input != pieces[k].input;
        const bool last = k + 1 == pieces.size() || pieces[k + 1].input != pieces[k].input;
        if (first) {
            count = 0;
            error.clear();
            progress.start(input.path, input.size);
        }
        PieceResult result = shared.take(k);
        if (input.stream) result.count = scan_stream(input, settings, options.block_size, options.quiet, result.error);
        write(result.out);
        count += result.count;
        found = found || result.count > 0;
        progress.advance(result.bytes);
        if (!result.error.empty() && error.empty()) {
            progress.finish();
            error = result.error;
            report(error);
            failed = true;
        }
        if (last) {
            progress.finish();
            if (options.count && !options.quiet && error.empty()) {
                std::string line;
                append_count(line, input.path, count, options.json);
                write(line);
            }
        }
        shared.printed(k, options.quiet && found);
        if (options.quiet && found) break;
    }
    for (std::thread& worker : workers) worker.join();

    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "tempiro: error writing the output\n");
        return 2;
    }
    if (options.quiet && found) return 0;
    return failed ? 2 : found ? 0 : 1;
}

}  // namespace tempiro::cli
