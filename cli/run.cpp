#include "run.hpp"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <new>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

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
// or path. Returns the exit status.
int print_all(Engine& engine, const Settings& settings, const std::vector<Input>& inputs,
              const std::vector<Piece>& pieces, Sink& out) {
    const bool flush_each = settings.flush_each;
    Progress progress;
    bool found = false, failed = false;
    std::uint64_t count = 0;  // the current input's phrases, as printed
    bool input_failed = false, input_latin1 = false, input_binary = false;
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        const Input& input = inputs[pieces[k].input];
        const bool first = k == 0 || pieces[k - 1].input != pieces[k].input;
        const bool last = k + 1 == pieces.size() || pieces[k + 1].input != pieces[k].input;
        if (first) {
            count = 0;
            input_failed = input_latin1 = input_binary = false;
            progress.start(input.path, input.size);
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
        if (!engine.print(k, write, totals)) break;
        const std::uint64_t piece_count = totals.count;
        const std::string& error = totals.error;
        const std::uint64_t bytes = totals.bytes;
        if (settings.max_count == UINT64_MAX) count += piece_count;
        else if (settings.mode != Mode::Lines && settings.mode != Mode::Json)
            count = std::min(count + piece_count, settings.max_count);
        progress.advance(bytes);
        if (!error.empty() && !input_failed) {
            progress.finish();
            input_failed = failed = true;
            if (settings.messages) report(out, error);
        }
        if (totals.binary) input_binary = true;
        if (totals.latin1 && !input_latin1) {
            // Read as UTF-8 all the same, so that the answer does not hang on a guess.
            input_latin1 = true;
            if (settings.messages)
                report(out, input.path + ": not UTF-8, perhaps Latin-1 (--encoding=latin1 reads it)");
        }
        if (count > 0) found = true;
        if (last) {
            progress.finish();
            std::string line;
            if (input_failed || input_binary) {
                // nothing is said of an input that was not read
            } else if (settings.mode == Mode::Paths && (count > 0) == settings.list_matching) {
                append_path(line, input.path, settings.style);
            } else if (settings.count && settings.mode == Mode::Count) {
                append_count(line, input.path, count, settings.style);
            }
            if (!line.empty() && (!out.write(line) || (flush_each && !out.flush()))) break;
        }
        if (out.failed() || (settings.quiet && found)) break;
    }
    engine.stop();
    if (const std::string fatal = engine.fatal(); !fatal.empty()) {
        report(out, fatal);
        return 2;
    }
    if (!out.flush()) return 2;
    if (settings.quiet && engine.found_any()) return 0;
    // -L too tells whether a phrase was found, not whether a path was listed, as grep does.
    return failed ? 2 : found ? 0 : 1;
}

}  // namespace

int run(const Options& options, CalendarDate today, Sink& out, bool exiting) {
    try {
        const Settings settings = settings_for(options, today);
        const unsigned wanted = options.jobs ? options.jobs : std::max(1u, std::thread::hardware_concurrency());
        // Sizing files is the processors' work, not more threads than they.
        const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
        // One thread has no use for the pieces of a file, nor for its size
        // before it opens it, unless to show its progress.
        const std::vector<Input> inputs =
            list_inputs(options, std::min(wanted, cores), wanted > 1 || Progress::may_show());
        // Text in another encoding is read whole by one thread, from its start.
        const bool decoded = options.encoding && *options.encoding != Encoding::Utf8;
        const std::vector<Piece> pieces = cut_into_pieces(inputs, decoded ? UINT64_MAX : options.block_size, wanted);
        const unsigned threads = static_cast<unsigned>(std::clamp<std::size_t>(pieces.size(), 1, wanted));
        Engine engine(inputs, pieces, settings, threads);
        if (exiting && !pieces.empty()) engine.file(pieces.back().input).keep_mapping();
        std::vector<std::thread> workers;
        // The workers begin together once made, as many as there are cores.
        engine.hold();
        // One thread: the printer reads every piece itself.
        for (unsigned t = threads == 1 ? 1 : 0; t < threads; ++t) {
            try {
                workers.emplace_back([&engine] { engine.work(); });
            } catch (const std::system_error&) {
                break;  // go on with the threads there are, the printer alone if need be
            }
            if (workers.size() == cores) engine.start();
        }
        engine.start();
        int status = 2;
        try {
            status = print_all(engine, settings, inputs, pieces, out);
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
    const int status = run(options, today, out, true);
    return out.flush() ? status : 2;
}

}  // namespace tempiro::cli
