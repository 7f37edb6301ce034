#include "engine.hpp"

#include <algorithm>
#include <chrono>
#include <new>

#include "output.hpp"

namespace tempiro::cli {
namespace {

// The pieces that may be taken ahead of the printer: 64 a thread, up to
// 4096, so that on small files a thread seldom waits for the printer to make
// room (a wait and a wake cost about what a small file does); 16 a thread
// past that.
std::size_t window_for(unsigned threads) {
    return std::max<std::size_t>(std::size_t{16} * threads, std::min<std::size_t>(std::size_t{64} * threads, 4096));
}

// The output a piece holds before it waits for the printer to take it: 1 MiB,
// less when there are many slots, so that all of them together hold at most
// about 64 MiB (up to 4096 slots).
std::size_t held_output_limit(std::size_t slots) {
    return std::clamp<std::size_t>((std::size_t{64} << 20) / std::max<std::size_t>(slots, 1), std::size_t{16} << 10,
                                   std::size_t{1} << 20);
}

// Whether each piece is the first (or the last) of its input.
std::vector<char> piece_ends(const std::vector<Piece>& pieces, bool first) {
    std::vector<char> ends(pieces.size());
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        const std::size_t other = first ? k - 1 : k + 1;
        ends[k] = (first ? k == 0 : k + 1 == pieces.size()) || pieces[other].input != pieces[k].input;
    }
    return ends;
}

}  // namespace

bool emit_held(std::vector<HeldPhrase>& held, PiecePlace start, Emitter& emitter, std::string& out,
               std::vector<std::size_t>& ends) {
    for (const HeldPhrase& phrase : held)
        if (!emitter.take(phrase, start, out, ends)) return false;
    return true;
}

Engine::Engine(const std::vector<Input>& inputs, const std::vector<Piece>& pieces, const Settings& settings,
               unsigned threads)
    : inputs_(inputs), pieces_(pieces), settings_(settings), window_(window_for(threads)),
      held_limit_(held_output_limit(window_)),
      slots_(window_), files_(inputs.size()), chain_(piece_ends(pieces, true), piece_ends(pieces, false)) {
    bool standard_input = false;
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        files_[pieces[k].input].add_piece();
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
            if (stop_) return;
            const std::size_t k = next_.fetch_add(1);
            if (k >= pieces_.size()) return;
            if (k >= printed_.load() + window_) {
                std::unique_lock lock(take_mutex_);
                ++room_waiters_;
                room_.wait(lock, [&] { return k < printed_.load() + window_ || stop_; });
                --room_waiters_;
                if (stop_) return;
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
    std::vector<HeldPhrase> held;
    std::size_t held_bytes = 0;
    for (bool waited = false;; waited = true) {
        bool done;
        {
            std::unique_lock lock(slot.mutex);
            if (slot.piece != k || (slot.out.empty() && !slot.done)) {
                if (stop_) return false;
                lock.unlock();
                wait_for_printing(k, waited);
                continue;
            }
            out.swap(slot.out);
            ends.swap(slot.ends);
            slot.out.clear();
            slot.ends.clear();
            done = slot.done;
            if (done) {
                totals = {slot.count, slot.bytes, std::move(slot.error), slot.latin1, slot.binary};
                held.swap(slot.held);
                held_bytes = slot.held_bytes;
                reset(slot);
            }
        }
        if (!done) slot.changed.notify_one();  // the piece's thread may wait for room in the slot
        if (!out.empty() && !write(out, ends)) return false;
        if (done && !held.empty() && !print_held(k, held, held_bytes, write, totals)) return false;
        if (done) break;
    }
    printed(k);
    return true;
}

// The phrases that piece k left to the printer: the pieces before it are
// printed, so its start is known.
bool Engine::print_held(std::size_t k, std::vector<HeldPhrase>& held, std::size_t held_bytes, const Write& write,
                        PieceTotals& totals) {
    const PiecePlace start = chain_.start_of(k);
    if (stop_) return false;
    Emitter emitter(settings_, inputs_[pieces_[k].input].path);
    std::string out;
    std::vector<std::size_t> ends;
    emit_held(held, start, emitter, out, ends);
    totals.count += emitter.count();
    std::vector<HeldPhrase>().swap(held);
    held_bytes_.fetch_sub(held_bytes, std::memory_order_relaxed);
    return out.empty() || write(out, ends);
}

// The printer sleeps until pieces are done a batch at a time, not at each
// one: half a window of them done past the piece it waits for, whatever is
// done when a short while has passed, or output that cannot wait (a
// stream's, or a full slot's). A wake per small file would cost more than
// the file. Having woken once for the piece and found it not done, it waits
// for the next piece done.
void Engine::wait_for_printing(std::size_t k, bool again) {
    constexpr auto most = std::chrono::milliseconds(2);
    std::unique_lock lock(printer_mutex_);
    const std::size_t batch = std::min(k + std::max<std::size_t>(window_ / 2, 1), pieces_.size());
    const std::size_t done = done_count_.load();
    wake_at_.store(again ? std::max(batch, done + 1) : batch);
    printer_piece_.store(k);
    printer_sleeping_.store(true);
    printer_cv_.wait_for(lock, most, [&] { return stop_ || urgent_.load() || done_count_.load() >= wake_at_.load(); });
    printer_sleeping_.store(false);
    urgent_.store(false);
}

// A worker's word to the printer after a piece is done or has handed output.
void Engine::tell_printer(std::size_t k, bool urgent) {
    if (!printer_sleeping_.load()) return;
    if (urgent) {
        if (printer_piece_.load() != k) return;
        urgent_.store(true);
    } else if (done_count_.load() < wake_at_.load()) {
        return;
    }
    { std::lock_guard lock(printer_mutex_); }
    printer_cv_.notify_one();
}

void Engine::piece_done(Slot& slot, std::size_t k) {
    {
        std::lock_guard lock(slot.mutex);
        slot.done = true;
    }
    done_count_.fetch_add(1);
    tell_printer(k, false);
}

// The piece the printer waits for, when no worker has taken it: always with
// no worker threads, else when they are all busy. Read here, it costs no
// hand-off between threads.
bool Engine::take_for_printer(std::size_t k) {
    std::size_t expected = k;
    return !stop_ && next_.compare_exchange_strong(expected, k + 1);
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
        totals = {slot.count, slot.bytes, std::move(slot.error), slot.latin1, slot.binary};
        reset(slot);
    }
    if (direct_failed_) return false;
    printed(k);
    return true;
}

void Engine::printed(std::size_t k) {
    printed_.store(k + 1);
    // Waiting workers are woken half a window at a time: one wake per
    // piece costs the printer, which every piece waits for, more than
    // the pieces cost on many threads.
    if (room_waiters_.load() && (k + 1) % std::max<std::size_t>(window_ / 2, 1) == 0) {
        { std::lock_guard lock(take_mutex_); }
        room_.notify_all();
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
    chain_.stop();
    { std::lock_guard lock(printer_mutex_); }
    printer_cv_.notify_all();
}

void Engine::reset(Slot& slot) {
    slot.piece = SIZE_MAX;
    slot.held.clear();
    slot.held_bytes = 0;
    slot.count = slot.bytes = 0;
    slot.error.clear();
    slot.latin1 = slot.binary = slot.done = false;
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
    std::size_t held, k;
    {
        std::unique_lock lock(slot.mutex);
        slot.changed.wait(lock, [&] { return slot.out.size() < held_limit_ || stop_; });
        for (std::size_t& end : ends) end += slot.out.size();
        slot.out += out;
        slot.ends.insert(slot.ends.end(), ends.begin(), ends.end());
        held = slot.out.size();
        k = slot.piece;
    }
    // A file's output waits for its piece's end unless it fills a good part
    // of the slot; a stream's is shown as it comes.
    if (inputs_[pieces_[k].input].stream || held >= held_limit_ / 4) tell_printer(k, true);
    out.clear();
    ends.clear();
}


Engine::~Engine() = default;

std::string Engine::fatal() {
    std::lock_guard lock(take_mutex_);
    return fatal_;
}

}  // namespace tempiro::cli
