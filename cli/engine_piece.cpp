// The work on one piece: opened, read a stretch at a time into the stream
// scanner, its phrases emitted into its slot and its place passed on to the
// piece after.
#include <algorithm>
#include <string>
#include <system_error>
#include <type_traits>
#include <vector>

#include "chars.hpp"
#include "emit.hpp"
#include "encoding.hpp"
#include "engine.hpp"
#include "output.hpp"
#include "reader.hpp"
#include "tempiro/stream.hpp"
#include "wide_scan.hpp"

namespace tempiro::cli {
namespace {

std::string reason(int error) { return std::generic_category().message(error); }

// How much of `text` the stream is fed next. Each step of the stream keeps
// the phrases it finds until it has handed them out, and where phrases are
// dense (one a line or two) a step the size of a whole read holds many
// thousands of them, the wide reading's over a hundred bytes each; the memory a
// thread's allocator has held once, it keeps. So a text is fed in parts of
// about `phrases` phrases at the density seen so far in the piece (`fed`
// bytes, `found` phrases), at least `least` bytes (a step's fixed cost),
// cut after a line feed; the first part, which tells the density, is
// `least` bytes.
std::size_t part_size(std::string_view text, std::uint64_t fed, std::uint64_t found, std::size_t phrases) {
    constexpr std::size_t least = std::size_t{16} << 10;
    std::uint64_t want = text.size();
    if (found > 0) want = std::max<std::uint64_t>(least, fed / found * phrases);
    else if (fed < least) want = least;
    if (want >= text.size()) return text.size();
    const std::size_t before = text.rfind('\n', static_cast<std::size_t>(want) - 1);
    if (before != std::string_view::npos) return before + 1;
    const std::size_t after = text.find('\n', static_cast<std::size_t>(want));
    return after == std::string_view::npos ? text.size() : after + 1;
}

// What the stream hands a piece: the bytes, counted into places when the
// mode prints them, and the phrases, kept or not and passed to `take`.
template <class Scan, class Take>
struct PieceSink {
    Places* places;
    bool whole_words;
    Take& take;
    std::uint64_t passed = 0;  // the bytes handed out: no phrase begins before
    std::uint64_t seen = 0;  // the phrases handed out, taken or not: the density the stream holds

    void bytes(std::string_view text) {
        passed += text.size();
        if (places) places->pass(text);
    }
    bool phrase(const StreamPhrase<typename Scan::Phrase>& found) {
        ++seen;
        if (whole_words && !is_whole_word(found.window, found.phrase.begin, found.phrase.end)) return true;
        Found phrase{found.text, {}, 0, 0, found.begin, found.end};
        if constexpr (std::is_same_v<typename Scan::Phrase, WidePhrase>) {
            phrase.expr = found.phrase.expr.value_or(HumanDateExpr{});
            phrase.wide = &found.phrase;
        } else {
            phrase.expr = found.phrase.expr;
        }
        if (places) phrase.line = places->line(), phrase.column = places->column();
        return take(phrase);
    }
};

}  // namespace

template <class Scan>
void Engine::scan_piece(std::size_t k, Scan scan, std::string& buffer, bool head_read, std::uint64_t& count,
                        std::uint64_t& bytes, std::string& error, bool& latin1, bool& published) {
    const Piece& piece = pieces_[k];
    const Input& input = inputs_[piece.input];
    Slot& slot = slots_[k % window_];
    OpenInput& file = files_[piece.input];
    Emitter emitter(settings_, input.path);
    std::string out;
    std::vector<std::size_t> ends;
    // The texts the scan reads: the reader's own in UTF-8, else decoded
    // ones, whose offsets count in their UTF-8 until a phrase is taken.
    InputText decoded(settings_.encoding, piece.begin == 0);
    // Places are counted from the piece's own start, each piece reading its
    // bytes once; a phrase's place is made whole by the start of the piece
    // once the pieces before have published theirs, and until then the
    // phrase is held.
    const bool placing = settings_.places();
    PiecePlace start;
    bool placed = !placing || first_of_input(k) || chain_.known(k, start);
    std::vector<HeldPhrase> held;
    std::size_t held_bytes = 0;
    const auto emit = [&](Found& phrase) {
        if (placing) place_from(start, phrase.line, phrase.column);
        return emitter.take(phrase, out, ends);
    };
    // Emits the phrases held, once the piece's start is known; false once the piece needs no more.
    const auto release = [&] {
        const bool more = emit_held(held, start, emitter, out, ends);
        held.clear();
        held.shrink_to_fit();
        held_bytes_.fetch_sub(held_bytes, std::memory_order_relaxed);
        held_bytes = 0;
        return more;
    };
    const auto take = [&](const Found& found) {
        Found phrase = found;
        phrase.start = decoded.source_offset(found.start);
        phrase.end = decoded.source_offset(found.end);
        bool more = true;
        if (placed) {
            more = emit(phrase);
        } else {
            const std::size_t room = held.capacity();
            std::size_t bytes = held.emplace_back(emitter.hold(phrase)).bytes();
            bytes += (held.capacity() - room) * sizeof(HeldPhrase);
            held_bytes += bytes;
            // The emitter takes no more than -m's phrases from a piece.
            more = held.size() < settings_.max_count;
            if (held_bytes_.fetch_add(bytes, std::memory_order_relaxed) + bytes > held_total_) {
                // Pieces thick with phrases wait for their start rather than hold more.
                start = chain_.start_of(k);
                placed = true;
                more = release();
            }
        }
        // Written once only: a line that every thread writes per phrase would bounce between them.
        if (!found_.load(std::memory_order_relaxed)) found_ = true;
        if (settings_.quiet) stop();
        if (settings_.mode == Mode::Paths) file.done = true;
        return more && !stop_ && !file.done;
    };
    Places places(PiecePlace{});
    PieceSink<Scan, decltype(take)> sink{settings_.places() ? &places : nullptr, settings_.scan.whole_words, take};
    Stream<Scan> stream(scan);
    // UTF-16 is read whole by the input's first piece.
    PieceReader reader(file.descriptor(), !input.stream, file.size(), piece.begin,
                       file.utf16() ? UINT64_MAX : piece.end, buffer, read_);
    if (settings_.scan.wide) reader.cut_after(wide_cut_bytes);
    file.prepare(reader, piece.begin, head_read);
    std::string_view text;
    std::uint64_t end = reader.offset();  // of the bytes read so far
    bool ended = false;
    const auto next_text = [&](std::string_view& into) {
        std::string_view read;
        while (!ended) {
            if (reader.next(read)) {
                into = decoded.next(read, reader.offset());
                bytes += read.size();
                end = reader.offset() + read.size();
            } else if (reader.error() || reader.shrank()) {
                return false;
            } else {
                into = decoded.finish();
                ended = true;
            }
            if (!into.empty()) return true;
        }
        return false;
    };
    bool first = true, going = true, line_end = true, finished = false;
    std::uint64_t fed = 0;  // the bytes fed to the stream
    constexpr std::size_t part_phrases = (std::size_t{256} << 10) / sizeof(typename Scan::Phrase);  // 256 KiB of them
    // What the scan looks at after the piece's last byte, in the file; false
    // with `error` set when it cannot be read.
    const auto read_after = [&](std::string& after) {
        if (Scan::lookahead > 0 && !input.stream && !decoded.decoding() && !first && end < file.size() &&
            !line_end) {
            if (const int failed = read_fully(file.descriptor(), end, Scan::lookahead, after, read_)) {
                error = input.path + ": " + reason(failed);
                return false;
            }
        }
        return true;
    };
    while (going && !stop_ && !file.done && next_text(text)) {
        if (first) {
            latin1 = decoded.looks_like_latin1();
            // What the scan looks back on before the piece's first byte.
            if (Scan::lookbehind > 0 && reader.offset() > 0 && !input.stream) {
                const std::uint64_t at = reader.offset();
                const std::uint64_t from = at - std::min<std::uint64_t>(at, Scan::lookbehind);
                std::string before;
                if (const int failed = read_fully(file.descriptor(), from, static_cast<std::size_t>(at - from), before,
                                                      read_)) {
                    error = input.path + ": " + reason(failed);
                    break;
                }
                stream.start_after(before, at);
            }
            first = false;
        }
        line_end = !text.empty() && text.back() == '\n';
        const bool last = reader.ended() && !decoded.decoding();
        for (std::string_view rest = text; going && !rest.empty();) {
            const std::size_t size = part_size(rest, fed, sink.seen, part_phrases);
            if (watch_parts_) watch_parts_(size);
            const std::string_view part = rest.substr(0, size);
            rest.remove_prefix(size);
            fed += size;
            if (last && rest.empty()) {
                // The piece's last text: a small file's only one is scanned as it is.
                std::string after;
                if (!read_after(after)) break;
                going = stream.finish(part, sink, after);
                finished = true;
            } else {
                going = stream.feed(part, sink);
            }
            if (!rest.empty()) hand(slot, out, ends);
        }
        if (!error.empty()) break;
        if (!placed && chain_.known(k, start)) {
            placed = true;
            going = release() && going;
        }
        hand(slot, out, ends);
        decoded.forget_before(sink.passed);
    }
    if (going && !finished && error.empty() && !stop_ && !file.done && !reader.error()) {
        std::string after;
        if (read_after(after)) {
            stream.finish(sink, after);
            hand(slot, out, ends);
        }
    }
    if (placing && !last_of_input(k)) {
        chain_.publish(k, places.place());
        published = true;
    }
    if (!placed && !stop_ && !held.empty()) {
        if (slot.direct) {
            start = chain_.start_of(k);
            release();
            hand(slot, out, ends);
        } else {
            // Rather than wait for the pieces before, the piece leaves its
            // phrases to the printer, which has their start once it is here.
            std::lock_guard lock(slot.mutex);
            slot.held = std::move(held);
            slot.held_bytes = held_bytes;
        }
    }
    count = emitter.count();
    if (error.empty() && reader.error()) error = input.path + ": " + reason(reader.error());
    if (error.empty() && reader.shrank()) error = input.path + ": the file shrank while it was read";
}

void Engine::process(std::size_t k, std::string& buffer) {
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
    bool latin1 = false, binary = false;
    const bool places = settings_.places();
    bool published = false;
    const bool head_read = file.open(input, buffer);
    if (!file.error().empty()) {
        error = file.error();
    } else if (file.binary() && !file.utf16()) {
        binary = true;
    } else if (file.utf16() && !first_of_input(k)) {
        // read whole by the input's first piece
    } else if (!file.done) {
        {
            const bool fold = settings_.scan.ignore_case;
            if (settings_.scan.wide) {
                WideScan wide;
                wide.options.ignore_case = fold;
                wide.options.typed_spellings = settings_.scan.typed_spellings;
                scan_piece(k, wide, buffer, head_read, count, bytes, error, latin1, published);
            } else if (settings_.scan.prose) {
                scan_piece(k, ProseScan{fold}, buffer, head_read, count, bytes, error, latin1, published);
            } else {
                scan_piece(k, ExactScan{fold}, buffer, head_read, count, bytes, error, latin1, published);
            }
        }
    }
    if (places && !last_of_input(k) && !published) chain_.publish(k, PiecePlace{});
    file.release();
    {
        std::lock_guard lock(slot.mutex);
        slot.count = count;
        slot.bytes = bytes;
        slot.error = std::move(error);
        slot.latin1 = latin1;
        slot.binary = binary;
    }
    piece_done(slot, k);
}

}  // namespace tempiro::cli
