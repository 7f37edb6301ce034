#include "run.hpp"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include "input.hpp"
#include "open_input.hpp"
#include "output.hpp"
#include "platform.hpp"
#include "progress.hpp"
#include "reader.hpp"
#include "scan.hpp"
#include "walk.hpp"

namespace tempiro::cli {
namespace {

// The output a piece holds before it waits for the printer to take it.
constexpr std::size_t held_output_limit = std::size_t{1} << 20;

enum class Mode { Lines, Json, Count, Paths };

struct Settings {
    Mode mode = Mode::Lines;
    ScanSettings scan;
    bool ignore_case = false;
    bool quiet = false;
    std::uint64_t max_count = UINT64_MAX;
    CalendarDate today{};
    OutputStyle style;
};

// What a piece hands the printer, through its slot in a ring of them.
// Each slot has its own lock, and its waits wake only the one thread
// concerned: the printer waiting for output, or the piece's thread waiting
// for room in it.
struct Slot {
    std::mutex mutex;
    std::condition_variable changed;
    std::size_t piece = SIZE_MAX;
    std::string out;
    std::vector<std::size_t> ends;  // with -m: where each phrase's output ends in `out`
    std::uint64_t count = 0;
    std::uint64_t bytes = 0;
    std::string error;
    bool utf16 = false;
    bool done = false;
};

std::string reason(int error) { return std::generic_category().message(error); }

// Where the text after `delta`'s stretch stands, from where the stretch began.
PiecePlace combine(PiecePlace start, PiecePlace delta) {
    if (delta.lines_before == 0) return {0, start.lines_before, start.columns_before + delta.columns_before};
    return {0, start.lines_before + delta.lines_before, delta.columns_before};
}

class Engine {
public:
    Engine(const std::vector<Input>& inputs, const std::vector<Piece>& pieces, const Settings& settings,
           unsigned threads)
        : inputs_(inputs), pieces_(pieces), settings_(settings), window_(std::size_t{4} * threads),
          slots_(window_), files_(inputs.size()), deltas_(pieces.size()), starts_(pieces.size()),
          has_delta_(pieces.size(), 0), has_start_(pieces.size(), 0) {
        bool standard_input = false;
        for (std::size_t k = 0; k < pieces.size(); ++k) {
            files_[pieces[k].input].add_piece();
            if (first_of_input(k)) has_start_[k] = 1;
            // Standard input named again is read once, by the first: the others find it ended.
            if (inputs[pieces[k].input].stream && inputs[pieces[k].input].path == "-") {
                if (standard_input) files_[pieces[k].input].done = true;
                standard_input = true;
            }
        }
    }

    void work() {
        try {
            std::string buffer;  // the reads' buffer, kept from piece to piece
            for (;;) {
                std::size_t k;
                {
                    std::unique_lock lock(take_mutex_);
                    if (next_ < pieces_.size() && next_ >= printed_ + window_ && !stop_) {
                        ++room_waiters_;
                        room_.wait(lock, [&] { return next_ < printed_ + window_ || stop_; });
                        --room_waiters_;
                    }
                    if (stop_ || next_ >= pieces_.size()) return;
                    k = next_++;
                }
                process(k, buffer);
            }
        } catch (const std::bad_alloc&) {
            fail("out of memory");
        } catch (const std::exception& error) {
            fail(error.what());
        }
    }

    // The printer's side: waits for piece k's output and passes it to
    // `write` as it comes, until the piece is done; returns its slot's
    // totals, or false when the run stops first.
    template <class Write>
    bool print(std::size_t k, Write&& write, std::uint64_t& count, std::uint64_t& bytes, std::string& error,
               bool& utf16) {
        Slot& slot = slots_[k % window_];
        std::string out;
        std::vector<std::size_t> ends;
        for (;;) {
            bool done;
            {
                std::unique_lock lock(slot.mutex);
                slot.changed.wait(lock, [&] { return (slot.piece == k && (!slot.out.empty() || slot.done)) || stop_; });
                if (slot.piece != k || (stop_ && !slot.done && slot.out.empty())) return false;
                out.swap(slot.out);
                ends.swap(slot.ends);
                slot.out.clear();
                slot.ends.clear();
                done = slot.done;
                if (done) {
                    count = slot.count, bytes = slot.bytes, error = std::move(slot.error), utf16 = slot.utf16;
                    reset(slot);
                }
            }
            if (!done) slot.changed.notify_one();
            if (!out.empty() && !write(std::string_view(out), ends)) return false;
            if (done) break;
        }
        {
            std::lock_guard lock(take_mutex_);
            printed_ = k + 1;
            if (room_waiters_) room_.notify_one();
        }
        return true;
    }

    void stop() {
        stop_ = true;
        for (Slot& slot : slots_) {
            { std::lock_guard lock(slot.mutex); }
            slot.changed.notify_all();
        }
        { std::lock_guard lock(take_mutex_); }
        room_.notify_all();
        { std::lock_guard lock(place_mutex_); }
        placed_.notify_all();
    }

    OpenInput& file(std::size_t input) { return files_[input]; }
    bool stopped() const noexcept { return stop_; }
    const std::string& fatal() const noexcept { return fatal_; }
    bool found_any() const noexcept { return found_; }

private:
    static void reset(Slot& slot) {
        slot.piece = SIZE_MAX;
        slot.count = slot.bytes = 0;
        slot.error.clear();
        slot.utf16 = slot.done = false;
    }

    bool first_of_input(std::size_t k) const { return k == 0 || pieces_[k - 1].input != pieces_[k].input; }
    bool last_of_input(std::size_t k) const {
        return k + 1 == pieces_.size() || pieces_[k + 1].input != pieces_[k].input;
    }

    void fail(const std::string& message) {
        {
            std::lock_guard lock(take_mutex_);
            if (fatal_.empty()) fatal_ = message;
        }
        stop();
    }

    // Hands output to the slot, waiting while the slot holds too much.
    void hand(Slot& slot, std::string& out, std::vector<std::size_t>& ends) {
        if (out.empty()) return;
        {
            std::unique_lock lock(slot.mutex);
            slot.changed.wait(lock, [&] { return slot.out.size() < held_output_limit || stop_; });
            for (std::size_t& end : ends) end += slot.out.size();
            slot.out += out;
            slot.ends.insert(slot.ends.end(), ends.begin(), ends.end());
        }
        slot.changed.notify_one();
        out.clear();
        ends.clear();
    }

    // Line numbers need the line feeds of the pieces before: a piece with
    // one after it in the same input counts its own first and publishes
    // them; the place where each piece starts is filled in, in order, as
    // far as they are known.
    void publish(std::size_t k, PiecePlace delta) {
        bool advanced = false;
        {
            std::lock_guard lock(place_mutex_);
            deltas_[k] = delta;
            has_delta_[k] = 1;
            for (std::size_t i = k; has_start_[i] && has_delta_[i] && !last_of_input(i) && !has_start_[i + 1]; ++i) {
                starts_[i + 1] = combine(starts_[i], deltas_[i]);
                has_start_[i + 1] = 1;
                advanced = true;
            }
            if (!advanced || !place_waiters_) return;
        }
        placed_.notify_all();
    }

    PiecePlace start_of(std::size_t k) {
        std::unique_lock lock(place_mutex_);
        if (!has_start_[k]) {
            // The chain may have stopped at k - 1 waiting for this piece's start to be needed.
            ++place_waiters_;
            placed_.wait(lock, [&] { return has_start_[k] || stop_; });
            --place_waiters_;
        }
        return starts_[k];
    }

    PiecePlace count_place(const OpenInput& file, const Input& input, const Piece& piece, std::string& buffer,
                           std::string& error) {
        PieceReader reader(file.descriptor(), !input.stream, file.size(), piece.begin, piece.end, buffer);
        PiecePlace delta;
        std::string_view text;
        while (!stop_ && reader.next(text)) delta = place_after(text, delta);
        if (reader.error()) error = input.path + ": " + reason(reader.error());
        return delta;
    }

    void process(std::size_t k, std::string& buffer) {
        const Piece& piece = pieces_[k];
        const Input& input = inputs_[piece.input];
        Slot& slot = slots_[k % window_];
        {
            std::lock_guard lock(slot.mutex);
            slot.piece = k;
        }
        OpenInput& file = files_[piece.input];
        std::uint64_t count = 0, bytes = 0;
        std::string error;
        bool utf16 = false;
        const bool places = settings_.mode == Mode::Lines || settings_.mode == Mode::Json;
        bool published = false;
        file.open(input);
        if (!file.error().empty()) {
            error = file.error();
        } else if (file.utf16()) {
            utf16 = true;
        } else if (!file.done) {
            if (places && !last_of_input(k)) {
                publish(k, count_place(file, input, piece, buffer, error));
                published = true;
            }
            PiecePlace place = places && !first_of_input(k) ? start_of(k) : PiecePlace{};
            PieceReader reader(file.descriptor(), !input.stream, file.size(), piece.begin, piece.end, buffer);
            std::string_view text;
            std::string folded, out;
            std::vector<std::size_t> ends;
            bool more = true;
            const auto found = [&](const Found& phrase) {
                switch (settings_.mode) {
                    case Mode::Lines: append_line(out, settings_.style, input.path, phrase, settings_.today); break;
                    case Mode::Json: append_json(out, input.path, phrase, settings_.today); break;
                    case Mode::Count: break;
                    case Mode::Paths: file.done = true; break;
                }
                if (settings_.max_count != UINT64_MAX) ends.push_back(out.size());
                // Written once only: a line that every thread writes per phrase would bounce between them.
                if (!found_.load(std::memory_order_relaxed)) found_ = true;
                if (settings_.quiet) stop();
                more = !stop_ && !file.done && count + 1 < settings_.max_count;
                return more;
            };
            bool first = piece.begin == 0;
            while (more && !stop_ && !file.done && error.empty() && reader.next(text)) {
                if (first && input.stream && starts_utf16(text.data(), text.size())) {
                    utf16 = true;
                    break;
                }
                first = false;
                place.offset = reader.offset();
                std::string_view scanned = text;
                if (settings_.ignore_case) {
                    fold_case(text, folded);
                    scanned = folded;
                }
                count += scan_text(text, scanned, place, settings_.scan, found);
                bytes += text.size();
                hand(slot, out, ends);
                if (places) place = place_after(text, place);
            }
            if (error.empty() && reader.error()) error = input.path + ": " + reason(reader.error());
            if (error.empty() && reader.shrank()) error = input.path + ": the file shrank while it was read";
        }
        if (places && !last_of_input(k) && !published) publish(k, PiecePlace{});
        file.release();
        {
            std::lock_guard lock(slot.mutex);
            slot.count = count;
            slot.bytes = bytes;
            slot.error = std::move(error);
            slot.utf16 = utf16;
            slot.done = true;
        }
        slot.changed.notify_one();
    }

    const std::vector<Input>& inputs_;
    const std::vector<Piece>& pieces_;
    const Settings& settings_;
    const std::size_t window_;
    std::vector<Slot> slots_;
    std::vector<OpenInput> files_;

    std::mutex take_mutex_;
    std::condition_variable room_;
    std::size_t next_ = 0;
    std::size_t printed_ = 0;
    unsigned room_waiters_ = 0;

    std::mutex place_mutex_;
    std::condition_variable placed_;
    std::vector<PiecePlace> deltas_;
    std::vector<PiecePlace> starts_;
    std::vector<char> has_delta_;
    std::vector<char> has_start_;
    unsigned place_waiters_ = 0;

    std::atomic<bool> stop_{false};
    std::atomic<bool> found_{false};
    std::string fatal_;
};

// PATH: before each result unless asked otherwise or there is a single input
// that is no directory, as grep does.
OutputStyle style_for(const Options& options) {
    OutputStyle style;
    bool single = options.inputs.size() <= 1;
    if (single && !options.inputs.empty() && options.inputs[0] != "-") {
        std::error_code error;
        single = !std::filesystem::is_directory(platform::native_path(options.inputs[0]), error);
    }
    style.with_filename = options.with_filename.value_or(!single);
    style.null_after_path = options.null_after_path;
    return style;
}

Settings settings_for(const Options& options, CalendarDate today) {
    Settings settings;
    settings.style = style_for(options);
    settings.mode = options.files_with_matches || options.files_without_match ? Mode::Paths
                    : options.count || options.quiet                          ? Mode::Count
                    : options.json                                            ? Mode::Json
                                                                              : Mode::Lines;
    settings.scan.whole_words = options.whole_words;
    settings.scan.places = settings.mode == Mode::Lines || settings.mode == Mode::Json;
    settings.ignore_case = options.ignore_case;
    settings.quiet = options.quiet;
    if (options.max_count) settings.max_count = *options.max_count;
    settings.today = today;
    return settings;
}

bool is_terminal(int descriptor) {
#ifdef _WIN32
    return _isatty(descriptor) != 0;
#else
    return ::isatty(descriptor) != 0;
#endif
}

void report(Sink& out, const std::string& message) {
    out.flush();
    std::fprintf(stderr, "tempiro: %s\n", message.c_str());
}

// The printer: each piece's output in input order, then each input's count
// or path. Returns the exit status.
int print_all(Engine& engine, const Options& options, const Settings& settings, const std::vector<Input>& inputs,
              const std::vector<Piece>& pieces, Sink& out) {
    const bool flush_each = options.line_buffered || is_terminal(1);
    Progress progress;
    bool found = false, failed = false, listed = false;
    std::uint64_t count = 0;  // the current input's phrases, as printed
    bool input_failed = false, input_utf16 = false;
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        const Input& input = inputs[pieces[k].input];
        const bool first = k == 0 || pieces[k - 1].input != pieces[k].input;
        const bool last = k + 1 == pieces.size() || pieces[k + 1].input != pieces[k].input;
        if (first) {
            count = 0;
            input_failed = input_utf16 = false;
            progress.start(input.path, input.size);
        }
        const auto write = [&](std::string_view text, const std::vector<std::size_t>& ends) {
            if (settings.max_count != UINT64_MAX) {
                const std::uint64_t room = settings.max_count > count ? settings.max_count - count : 0;
                if (ends.size() >= room) {
                    text = text.substr(0, room ? ends[room - 1] : 0);
                    engine.file(pieces[k].input).done = true;
                }
                count += std::min<std::uint64_t>(ends.size(), room);
            }
            if (!out.write(text)) return false;
            return !flush_each || out.flush();
        };
        std::uint64_t piece_count = 0, bytes = 0;
        std::string error;
        bool utf16 = false;
        if (!engine.print(k, write, piece_count, bytes, error, utf16)) break;
        if (settings.max_count == UINT64_MAX) count += piece_count;
        else if (settings.mode != Mode::Lines && settings.mode != Mode::Json)
            count = std::min(count + piece_count, settings.max_count);
        progress.advance(bytes);
        if (!error.empty() && !input_failed) {
            progress.finish();
            input_failed = failed = true;
            if (!options.no_messages) report(out, error);
        }
        if (utf16 && !input_utf16) {
            input_utf16 = true;
            if (!options.no_messages) report(out, input.path + ": UTF-16 text is not read");
        }
        if (count > 0) found = true;
        if (last) {
            progress.finish();
            std::string line;
            if (input_failed || input_utf16) {
                // nothing is said of an input that was not read
            } else if (settings.mode == Mode::Paths && (count > 0) == options.files_with_matches) {
                line = input.path;
                line += options.null_after_path ? '\0' : '\n';
                listed = true;
            } else if (options.count && !options.quiet && settings.mode == Mode::Count) {
                append_count(line, settings.style, input.path, count, options.json);
            }
            if (!line.empty() && (!out.write(line) || (flush_each && !out.flush()))) break;
        }
        if (out.failed() || (options.quiet && found)) break;
    }
    engine.stop();
    if (!engine.fatal().empty()) {
        report(out, engine.fatal());
        return 2;
    }
    if (!out.flush()) return 2;
    if (options.quiet && engine.found_any()) return 0;
    if (settings.mode == Mode::Paths) found = listed;  // -L succeeds when it names a file
    return failed ? 2 : found ? 0 : 1;
}

}  // namespace

int run(const Options& options, CalendarDate today, Sink& out) {
    try {
        const Settings settings = settings_for(options, today);
        const std::vector<Input> inputs = list_inputs(options);
        const std::vector<Piece> pieces = cut_into_pieces(inputs, std::max<std::uint64_t>(options.block_size, min_piece_size));
        const unsigned wanted = options.jobs ? options.jobs : std::max(1u, std::thread::hardware_concurrency());
        const unsigned threads = static_cast<unsigned>(std::clamp<std::size_t>(pieces.size(), 1, wanted));
        Engine engine(inputs, pieces, settings, threads);
        std::vector<std::thread> workers;
        std::string why;
        for (unsigned t = 0; t < threads; ++t) {
            try {
                workers.emplace_back([&engine] { engine.work(); });
            } catch (const std::system_error& error) {
                why = error.what();
                break;  // go on with the threads there are
            }
        }
        if (workers.empty()) {
            std::fprintf(stderr, "tempiro: cannot start a thread: %s\n", why.c_str());
            return 2;
        }
        int status = 2;
        try {
            status = print_all(engine, options, settings, inputs, pieces, out);
        } catch (...) {
            engine.stop();
            for (std::thread& worker : workers) worker.join();
            throw;
        }
        for (std::thread& worker : workers) worker.join();
        return status;
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "tempiro: out of memory\n");
    } catch (const std::exception& error) {
        std::fprintf(stderr, "tempiro: %s\n", error.what());
    }
    return 2;
}

int run(const Options& options, CalendarDate today) {
    StandardOutput out;
    const int status = run(options, today, out);
    return out.flush() ? status : 2;
}

}  // namespace tempiro::cli
