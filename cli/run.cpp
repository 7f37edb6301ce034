#include "run.hpp"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <new>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "batches.hpp"
#include "engine.hpp"
#include "input.hpp"
#include "output.hpp"
#include "platform.hpp"
#include "progress.hpp"
#include "walk.hpp"

namespace tempiro::cli {
namespace {

Settings settings_for(const Options& options, CalendarDate today) {
    Settings settings;
    settings.style = output_style(options, one_plain_input(options), platform::is_terminal(1));
    // As in grep, -q prints nothing whatever else is asked, and -l or -L
    // beat -c.
    settings.mode = options.quiet                                             ? Mode::Count
                    : options.files_with_matches || options.files_without_match ? Mode::Paths
                    : options.count                                           ? Mode::Count
                    : options.json                                            ? Mode::Json
                                                                              : Mode::Lines;
    settings.scan.prose = !options.every_position;
    settings.scan.wide = !options.every_position && options.forms == Options::Forms::All;
    settings.scan.typed_spellings = options.typed_spellings;
    settings.style.read = {options.time, options.choices};
    settings.scan.ignore_case = options.ignore_case;
    settings.scan.whole_words = options.whole_words;
    settings.quiet = options.quiet;
    settings.count = options.count && !options.quiet;
    settings.list_matching = options.files_with_matches;
    settings.flush_each = options.line_buffered || platform::is_terminal(1);
    settings.messages = !options.no_messages;
    settings.encoding = options.encoding;
    if (options.max_count) settings.max_count = *options.max_count;
    settings.today = today;
    return settings;
}

void report(Sink& out, const std::string& message) {
    out.flush();
    std::fprintf(stderr, "tempiro: %s\n", message.c_str());
}

// The printer: each piece's output in input order, then each input's count
// or path, batch after batch of inputs; then the exit status.
class Printer {
public:
    Printer(const Settings& settings, Sink& out) : settings_(settings), out_(out) {}

    // Prints one batch's pieces as the engine gives them; false once the
    // run is to stop (a failed write, -q's phrase, a fatal error).
    bool print(Engine& engine, const std::vector<Input>& inputs, const std::vector<Piece>& pieces) {
        const bool went_on = print_pieces(engine, inputs, pieces);
        engine.stop();
        found_any_ = found_any_ || engine.found_any();
        if (const std::string fatal = engine.fatal(); !fatal.empty()) {
            report(out_, fatal);
            fatal_ = true;
            return false;
        }
        return went_on;
    }

    int status() {
        if (fatal_ || !out_.flush()) return 2;
        if (settings_.quiet && found_any_) return 0;
        // -L too tells whether a phrase was found, not whether a path was listed, as grep does.
        return failed_ ? 2 : found_ ? 0 : 1;
    }

private:
    bool print_pieces(Engine& engine, const std::vector<Input>& inputs, const std::vector<Piece>& pieces) {
        const Settings& settings = settings_;
        Sink& out = out_;
        const bool flush_each = settings.flush_each;
        std::uint64_t count = 0;  // the current input's phrases, as printed
        bool input_failed = false, input_latin1 = false, input_binary = false;
        for (std::size_t k = 0; k < pieces.size(); ++k) {
            const Input& input = inputs[pieces[k].input];
            const bool first = k == 0 || pieces[k - 1].input != pieces[k].input;
            const bool last = k + 1 == pieces.size() || pieces[k + 1].input != pieces[k].input;
            if (first) {
                count = 0;
                input_failed = input_latin1 = input_binary = false;
                progress_.start(input.path, input.size);
            }
            const Engine::Write write = [&](std::string_view text, const std::vector<std::size_t>& ends) {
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
            PieceTotals totals;
            if (!engine.print(k, write, totals)) return false;
            const std::uint64_t piece_count = totals.count;
            const std::string& error = totals.error;
            const std::uint64_t bytes = totals.bytes;
            if (settings.max_count == UINT64_MAX) count += piece_count;
            else if (settings.mode != Mode::Lines && settings.mode != Mode::Json)
                count = std::min(count + piece_count, settings.max_count);
            progress_.advance(bytes);
            if (!error.empty() && !input_failed) {
                progress_.finish();
                input_failed = failed_ = true;
                if (settings.messages) report(out, error);
            }
            if (totals.binary) input_binary = true;
            if (totals.latin1 && !input_latin1) {
                // Read as UTF-8 all the same, so that the answer does not hang on a guess.
                input_latin1 = true;
                if (settings.messages)
                    report(out, input.path + ": not UTF-8, perhaps Latin-1 (--encoding=latin1 reads it)");
            }
            if (count > 0) found_ = true;
            if (last) {
                progress_.finish();
                std::string line;
                if (input_failed || input_binary) {
                    // nothing is said of an input that was not read
                } else if (settings.mode == Mode::Paths && (count > 0) == settings.list_matching) {
                    append_path(line, input.path, settings.style);
                } else if (settings.count && settings.mode == Mode::Count) {
                    append_count(line, input.path, count, settings.style);
                }
                if (!line.empty() && (!out.write(line) || (flush_each && !out.flush()))) return false;
            }
            if (out.failed() || (settings.quiet && found_)) return false;
        }
        return true;
    }

    const Settings& settings_;
    Sink& out_;
    Progress progress_;
    bool found_ = false, failed_ = false, found_any_ = false, fatal_ = false;
};

// The inputs taken from the walk at a time: few at first, so that the
// reading starts while the listing goes on, then more, so that the threads
// start and stop a few times only. One thread, which lists each folder as it
// comes to it, takes a steady number, whose memory serves batch after batch.
constexpr std::size_t first_batch = 256;
constexpr std::size_t largest_batch = std::size_t{1} << 15;
constexpr std::size_t one_thread_batch = 4096;

}  // namespace

int run(const Options& options, CalendarDate today, Sink& out, bool exiting) {
    try {
        const Settings settings = settings_for(options, today);
        const unsigned wanted = options.jobs ? options.jobs : std::max(1u, std::thread::hardware_concurrency());
        // Listing is the processors' work, not more threads than they.
        const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
        // One thread has no use for the pieces of a file, nor for its size
        // before it opens it, unless to show its progress; it lists each
        // folder as it comes to it. More list ahead of the reading.
        const Sizes sizes = Progress::may_show() ? Sizes::All : wanted > 1 ? Sizes::ForPieces : Sizes::None;
        const bool ahead = wanted > 1;
        InputWalk walk(options, std::min(wanted, cores), sizes, ahead ? Listed::Ahead : Listed::AsTaken);
        // Text in another encoding is read whole by one thread, from its start.
        const bool decoded = options.encoding && *options.encoding != Encoding::Utf8;
        const std::size_t first = ahead ? first_batch : one_thread_batch;
        Workers workers;
        Batches batches(walk, workers, settings,
                        {first, ahead ? largest_batch : first, decoded ? UINT64_MAX : options.block_size, wanted},
                        ahead, exiting);
        Printer printer(settings, out);
        while (std::unique_ptr<Batch> batch = batches.next()) {
            Engine& engine = *batch->engine;
            bool more = false;
            try {
                more = printer.print(engine, batch->inputs, batch->pieces);
            } catch (...) {
                engine.stop();
                workers.wait();
                throw;
            }
            workers.wait();
            batches.done(std::move(batch));
            if (!more) break;
        }
        return printer.status();
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "tempiro: out of memory\n");
    } catch (const std::exception& error) {
        std::fprintf(stderr, "tempiro: %s\n", error.what());
    }
    return 2;
}

int run(const Options& options, CalendarDate today) {
    StandardOutput out;
    const int status = run(options, today, out, true);
    return out.flush() ? status : 2;
}

}  // namespace tempiro::cli
