#include "engine.hpp"

#include <algorithm>
#include <new>

#include "output.hpp"

namespace tempiro::cli {
namespace {

// The output a piece holds before it waits for the printer to take it.
constexpr std::size_t held_output_limit = std::size_t{1} << 20;

}  // namespace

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
                totals = {slot.count, slot.bytes, std::move(slot.error), slot.latin1, slot.binary};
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
        totals = {slot.count, slot.bytes, std::move(slot.error), slot.latin1, slot.binary};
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
            starts_[i + 1] = place_then(starts_[i], deltas_[i]);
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

Engine::~Engine() = default;

std::string Engine::fatal() {
    std::lock_guard lock(take_mutex_);
    return fatal_;
}

}  // namespace tempiro::cli
