// The work on one piece: opened, read a stretch at a time, scanned, its
// output handed to its slot and its place passed on to the piece after.
#include <algorithm>
#include <system_error>

#include "encoding.hpp"
#include "engine.hpp"
#include "output.hpp"
#include "reader.hpp"

namespace tempiro::cli {
namespace {

std::string reason(int error) { return std::generic_category().message(error); }

// Keeps the last context_before bytes of what has been read, `before` then
// `text`, in `before`.
void keep_tail(std::string& before, std::string_view text) {
    if (text.size() >= context_before) {
        before.assign(text.substr(text.size() - context_before));
    } else {
        before += text;
        if (before.size() > context_before) before.erase(0, before.size() - context_before);
    }
}

}  // namespace

PiecePlace Engine::count_place(const OpenInput& file, const Input& input, const Piece& piece,
                              std::string& buffer, std::string& error, std::vector<Mark>& marks) {
    PieceReader reader(file.descriptor(), !input.stream, file.size(), piece.begin, piece.end, buffer);
    if (piece.begin == 0 && !input.stream) reader.start_with(file.head(), file.whole());
    PiecePlace delta;
    std::string_view text;
    marks.clear();
    while (!stop_ && reader.next(text)) {
        marks.push_back({reader.offset(), delta});
        delta = place_after(text, delta);
    }
    marks.push_back({reader.offset() + text.size(), delta});
    if (reader.error()) error = input.path + ": " + reason(reader.error());
    return delta;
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
    const bool places = settings_.mode == Mode::Lines || settings_.mode == Mode::Json;
    bool published = false;
    file.open(input);
    if (!file.error().empty()) {
        error = file.error();
    } else if (file.binary() && !file.utf16()) {
        binary = true;
    } else if (file.utf16() && !first_of_input(k)) {
        // UTF-16 is read whole by the input's first piece.
    } else if (!file.done) {
        // Where each read begins, from the pass that counts the piece's line
        // feeds: the same reads of the same bytes, so not counted again.
        std::vector<Mark> marks;
        if (places && !last_of_input(k) && !file.utf16()) {
            publish(k, count_place(file, input, piece, buffer, error, marks));
            published = true;
        }
        const PiecePlace start = places && !first_of_input(k) ? start_of(k) : PiecePlace{};
        PiecePlace place = start;
        std::size_t next_mark = 0;
        // The place at `offset` if a mark has it; the marks are met in order.
        const auto marked_place = [&](std::uint64_t offset, PiecePlace& at) {
            while (next_mark < marks.size() && marks[next_mark].offset < offset) ++next_mark;
            if (next_mark == marks.size() || marks[next_mark].offset != offset) return false;
            at = place_then(start, marks[next_mark].delta);
            at.offset = offset;
            return true;
        };
        // The place after `text`, the read at `place`.
        const auto advance = [&](std::string_view text) {
            const std::uint64_t end = place.offset + text.size();
            if (!marked_place(end, place)) place = place_after(text, place);
        };
        const std::uint64_t end = file.utf16() ? UINT64_MAX : piece.end;
        PieceReader reader(file.descriptor(), !input.stream, file.size(), piece.begin, end, buffer);
        if (piece.begin == 0 && !input.stream) reader.start_with(file.head(), file.whole());
        // The texts the scan reads: the reader's own in UTF-8, else decoded
        // ones, whose offsets count in their UTF-8 until a phrase is written.
        InputText decoded(settings_.encoding, piece.begin == 0);
        bool ended = false;
        const auto next_text = [&](std::string_view& text) {
            std::string_view read;
            while (!ended) {
                if (reader.next(read)) text = decoded.next(read, reader.offset());
                else if (reader.error() || reader.shrank()) return false;
                else text = decoded.finish(), ended = true;
                if (!text.empty()) return true;
            }
            return false;
        };
        std::string_view text;
        std::string folded, out;
        std::vector<std::size_t> ends;
        bool more = true;
        std::uint64_t phrases = 0;
        const auto found = [&](const Found& found_phrase) {
            Found phrase = found_phrase;
            phrase.start = decoded.source_offset(phrase.start);
            phrase.end = decoded.source_offset(phrase.end);
            switch (settings_.mode) {
                case Mode::Lines: append_line(out, input.path, phrase, settings_.today, settings_.style); break;
                case Mode::Json: append_json(out, input.path, phrase, settings_.today); break;
                case Mode::Count: break;
                case Mode::Paths: file.done = true; break;
            }
            if (settings_.max_count != UINT64_MAX) ends.push_back(out.size());
            // Written once only: a line that every thread writes per phrase would bounce between them.
            if (!found_.load(std::memory_order_relaxed)) found_ = true;
            if (settings_.quiet) stop();
            more = !stop_ && !file.done && ++phrases < settings_.max_count;
            return more;
        };
        bool first = piece.begin == 0;
        const bool prose = settings_.scan.prose;
        std::string before, held, after;
        PiecePlace held_place;
        bool holding = false, context_read = piece.begin == 0 || input.stream;
        const auto scan_with_context = [&](std::string_view stretch, PiecePlace at) {
            count += scan_text(stretch, stretch, at, settings_.scan, found, before, after);
            bytes += stretch.size();
            hand(slot, out, ends);
            keep_tail(before, stretch);
        };
        while (more && !stop_ && !file.done && error.empty() && next_text(text)) {
            place.offset = decoded.offset();
            // Decoded text has no bytes of its own to read around it: it waits
            // for the next text as a stream's does.
            const bool streamed = input.stream || decoded.decoding();
            if (first) latin1 = decoded.looks_like_latin1();
            if (prose) {
                // The prose scan reads a little of the text around each
                // stretch: the bytes before the piece's first one, then the
                // tail of the stretch before; after it, none past a line
                // feed, else those that follow in the file or, in a stream,
                // the start of the next stretch, which it waits for.
                if (!context_read) {
                    context_read = true;
                    const std::uint64_t at = reader.offset();
                    const std::uint64_t from = at - std::min<std::uint64_t>(at, context_before);
                    before = read_at(file.descriptor(), from, static_cast<std::size_t>(at - from));
                }
                first = false;
                if (holding) {
                    after.assign(text.substr(0, std::min(text.size(), context_after)));
                    scan_with_context(held, held_place);
                    holding = false;
                }
                if (!more || stop_ || file.done) break;
                const bool line_end = !text.empty() && text.back() == '\n';
                if (line_end || !streamed) {
                    after.clear();
                    if (!line_end) after = read_at(file.descriptor(), reader.offset() + text.size(), context_after);
                    scan_with_context(text, place);
                } else {
                    held.assign(text);
                    held_place = place;
                    holding = true;
                }
                if (places) advance(text);
                continue;
            }
            first = false;
            std::string_view scanned = text;
            if (settings_.fold_copy) {
                fold_case(text, folded);
                scanned = folded;
            }
            count += scan_text(text, scanned, place, settings_.scan, found);
            bytes += text.size();
            hand(slot, out, ends);
            if (places) advance(text);
        }
        if (holding && more && !stop_ && !file.done && error.empty() && !reader.error()) {
            after.clear();  // the stream's end
            scan_with_context(held, held_place);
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
        slot.latin1 = latin1;
        slot.binary = binary;
        slot.done = true;
    }
    slot.changed.notify_one();
}

}  // namespace tempiro::cli
