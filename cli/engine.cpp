#include "engine.hpp"

#include <algorithm>
#include <new>
#include <system_error>

#include "output.hpp"
#include "reader.hpp"

namespace tempiro::cli {
namespace {

// The output a piece holds before it waits for the printer to take it.
constexpr std::size_t held_output_limit = std::size_t{1} << 20;

std::string reason(int error) { return std::generic_category().message(error); }

// Where the text after `delta`'s stretch stands, from where the stretch began.
PiecePlace combine(PiecePlace start, PiecePlace delta) {
    if (delta.lines_before == 0) return {0, start.lines_before, start.columns_before + delta.columns_before};
    return {0, start.lines_before + delta.lines_before, delta.columns_before};
}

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

// What a piece hands the printer, through its slot in a ring of them.
// Each slot has its own lock, and its waits wake only the one thread
// concerned: the printer waiting for output, or the piece's thread waiting
// for room in it.
struct Engine::Slot {
    std::mutex mutex;
    std::condition_variable changed;
    std::size_t piece = SIZE_MAX;
    std::string out;
    std::vector<std::size_t> ends;  // with -m: where each phrase's output ends in `out`
    std::uint64_t count = 0;
    std::uint64_t bytes = 0;
    std::string error;
    bool utf16 = false;
    bool binary = false;
    bool done = false;
    // Set while the printer reads the piece itself: output is written as it
    // is made, not held.
    const Write* direct = nullptr;
};

Engine::Engine(const std::vector<Input>& inputs, const std::vector<Piece>& pieces, const Settings& settings,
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

void Engine::work() {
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
bool Engine::print(std::size_t k, const Write& write, PieceTotals& totals) {
    if (take_for_printer(k)) return print_here(k, write, totals);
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
                totals = {slot.count, slot.bytes, std::move(slot.error), slot.utf16, slot.binary};
                reset(slot);
            }
        }
        if (!done) slot.changed.notify_one();
        if (!out.empty() && !write(out, ends)) return false;
        if (done) break;
    }
    printed(k);
    return true;
}

// The piece the printer waits for, when no worker has taken it: always with
// no worker threads, else when they are all busy. Read here, it costs no
// hand-off between threads.
bool Engine::take_for_printer(std::size_t k) {
    std::lock_guard lock(take_mutex_);
    if (stop_ || next_ != k) return false;
    next_ = k + 1;
    return true;
}

bool Engine::print_here(std::size_t k, const Write& write, PieceTotals& totals) {
    Slot& slot = slots_[k % window_];
    {
        std::lock_guard lock(slot.mutex);
        slot.direct = &write;
    }
    process(k, printer_buffer_);
    {
        std::lock_guard lock(slot.mutex);
        slot.direct = nullptr;
        totals = {slot.count, slot.bytes, std::move(slot.error), slot.utf16, slot.binary};
        reset(slot);
    }
    if (direct_failed_) return false;
    printed(k);
    return true;
}

void Engine::printed(std::size_t k) {
    {
        std::lock_guard lock(take_mutex_);
        printed_ = k + 1;
        // Waiting workers are woken half a window at a time: one wake per
        // piece costs the printer, which every piece waits for, more than
        // the pieces cost on many threads.
        if (room_waiters_ && printed_ % std::max<std::size_t>(window_ / 2, 1) == 0) room_.notify_all();
    }
}

void Engine::stop() {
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


void Engine::reset(Slot& slot) {
    slot.piece = SIZE_MAX;
    slot.count = slot.bytes = 0;
    slot.error.clear();
    slot.utf16 = slot.binary = slot.done = false;
}


void Engine::fail(const std::string& message) {
    {
        std::lock_guard lock(take_mutex_);
        if (fatal_.empty()) fatal_ = message;
    }
    stop();
}

// Hands output to the slot, waiting while the slot holds too much.
void Engine::hand(Slot& slot, std::string& out, std::vector<std::size_t>& ends) {
    if (out.empty()) return;
    if (slot.direct) {
        if (!(*slot.direct)(out, ends)) {
            direct_failed_ = true;
            stop();
        }
        out.clear();
        ends.clear();
        return;
    }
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
void Engine::publish(std::size_t k, PiecePlace delta) {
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

PiecePlace Engine::start_of(std::size_t k) {
    std::unique_lock lock(place_mutex_);
    if (!has_start_[k]) {
        // The chain may have stopped at k - 1 waiting for this piece's start to be needed.
        ++place_waiters_;
        placed_.wait(lock, [&] { return has_start_[k] || stop_; });
        --place_waiters_;
    }
    return starts_[k];
}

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
    bool utf16 = false, binary = false;
    const bool places = settings_.mode == Mode::Lines || settings_.mode == Mode::Json;
    bool published = false;
    file.open(input);
    if (!file.error().empty()) {
        error = file.error();
    } else if (file.binary()) {
        binary = true;
    } else if (file.utf16()) {
        utf16 = true;
    } else if (!file.done) {
        // Where each read begins, from the pass that counts the piece's line
        // feeds: the same reads of the same bytes, so not counted again.
        std::vector<Mark> marks;
        if (places && !last_of_input(k)) {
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
            at = combine(start, marks[next_mark].delta);
            at.offset = offset;
            return true;
        };
        // The place after `text`, the read at `place`.
        const auto advance = [&](std::string_view text) {
            const std::uint64_t end = place.offset + text.size();
            if (!marked_place(end, place)) place = place_after(text, place);
        };
        PieceReader reader(file.descriptor(), !input.stream, file.size(), piece.begin, piece.end, buffer);
        if (piece.begin == 0 && !input.stream) reader.start_with(file.head(), file.whole());
        std::string_view text;
        std::string folded, out;
        std::vector<std::size_t> ends;
        bool more = true;
        std::uint64_t phrases = 0;
        const auto found = [&](const Found& phrase) {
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
        while (more && !stop_ && !file.done && error.empty() && reader.next(text)) {
            if (first && input.stream && starts_utf16(text.data(), text.size())) {
                utf16 = true;
                break;
            }
            place.offset = reader.offset();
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
                if (line_end || !input.stream) {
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
        slot.utf16 = utf16;
        slot.binary = binary;
        slot.done = true;
    }
    slot.changed.notify_one();
}

Engine::~Engine() = default;

std::string Engine::fatal() {
    std::lock_guard lock(take_mutex_);
    return fatal_;
}

}  // namespace tempiro::cli
