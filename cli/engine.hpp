// The threads' side of a run: pieces taken in order by the workers, each
// read, scanned and its output handed to the printer through a slot of its
// own, and the places where pieces start passed on from piece to piece.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "emit.hpp"
#include "input.hpp"
#include "open_input.hpp"
#include "output.hpp"
#include "places.hpp"
#include "reader.hpp"
#include "settings.hpp"

namespace tempiro::cli {

// What a piece came to, once it is done.
struct PieceTotals {
    std::uint64_t count = 0;  // phrases found
    std::uint64_t bytes = 0;  // bytes read
    std::string error;  // "PATH: reason", or empty
    bool latin1 = false;  // the input's start looks like Latin-1 read as UTF-8
    bool binary = false;  // found under -r and looks binary: left out, silently
};

// Emits held phrases once their piece's start is known; false once the
// piece needs no more.
bool emit_held(std::vector<HeldPhrase>& held, PiecePlace start, Emitter& emitter, std::string& out,
               std::vector<std::size_t>& ends);

class Engine {
public:
    // Output as it is handed on, with (under -m) where each phrase's ends.
    using Write = std::function<bool(std::string_view, const std::vector<std::size_t>&)>;

    Engine(const std::vector<Input>& inputs, const std::vector<Piece>& pieces, const Settings& settings,
           unsigned threads);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // A worker thread's loop: takes pieces until there are none or the run stops.
    void work();

    // The printer's side: waits for piece k's output and passes it to
    // `write` as it comes, until the piece is done; fills in its totals, or
    // returns false when the run stops first or `write` fails. A piece that
    // no worker has taken yet the printer reads itself, so a run may have
    // no worker threads at all.
    bool print(std::size_t k, const Write& write, PieceTotals& totals);

    // Stops the run: the workers take no more pieces and every wait ends.
    void stop();

    // The reads of the pieces and of the context around them, for a test
    // that makes them fail; before the run.
    void read_with(ReadFunction read) noexcept { read_ = read; }

    // Called with the size of each part of a text fed to the stream, for a
    // test that looks at how a piece is cut; before the run.
    using PartWatch = void (*)(std::size_t size);
    void watch_parts(PartWatch watch) noexcept { watch_parts_ = watch; }

    // The memory that pieces may hold in phrases until their start is
    // known, all pieces together, for a test that reaches the limit; before
    // the run.
    void hold_at_most(std::size_t bytes) noexcept { held_total_ = bytes; }

    OpenInput& file(std::size_t input) { return files_[input]; }
    std::string fatal();  // why a worker stopped the run, or empty
    bool found_any() const noexcept { return found_; }

private:
    struct Slot;

    static void reset(Slot& slot);
    bool first_of_input(std::size_t k) const { return k == 0 || pieces_[k - 1].input != pieces_[k].input; }
    bool last_of_input(std::size_t k) const {
        return k + 1 == pieces_.size() || pieces_[k + 1].input != pieces_[k].input;
    }
    void fail(const std::string& message);
    bool take_for_printer(std::size_t k);
    bool print_here(std::size_t k, const Write& write, PieceTotals& totals);
    void printed(std::size_t k);
    bool print_held(std::size_t k, std::vector<HeldPhrase>& held, std::size_t held_bytes, const Write& write,
                    PieceTotals& totals);
    void wait_for_printing(std::size_t k, bool again);
    void tell_printer(std::size_t k, bool urgent);
    void piece_done(Slot& slot, std::size_t k);
    void hand(Slot& slot, std::string& out, std::vector<std::size_t>& ends);
    void process(std::size_t k, std::string& buffer);
    template <class Scan>
    void scan_piece(std::size_t k, Scan scan, std::string& buffer, bool head_read, std::uint64_t& count,
                    std::uint64_t& bytes, std::string& error, bool& latin1, bool& published);

    const std::vector<Input>& inputs_;
    const std::vector<Piece>& pieces_;
    const Settings& settings_;
    const std::size_t window_;
    const std::size_t held_limit_;
    std::vector<Slot> slots_;
    std::vector<OpenInput> files_;

    // The memory of the phrases that pieces hold until their start is known,
    // all pieces together: past held_total_, a piece waits for its start.
    std::size_t held_total_ = std::size_t{32} << 20;
    std::atomic<std::size_t> held_bytes_{0};

    std::atomic<std::size_t> next_{0};  // the next piece to take
    std::atomic<std::size_t> printed_{0};  // the pieces printed
    std::atomic<std::size_t> done_count_{0};  // the pieces done
    std::mutex take_mutex_;  // for workers waiting for room in the window, and fatal_
    std::condition_variable room_;
    std::atomic<unsigned> room_waiters_{0};

    // The printer's sleep: which piece it waits for, and how many pieces
    // done wake it.
    std::mutex printer_mutex_;
    std::condition_variable printer_cv_;
    std::atomic<bool> printer_sleeping_{false};
    std::atomic<bool> urgent_{false};
    std::atomic<std::size_t> printer_piece_{SIZE_MAX};
    std::atomic<std::size_t> wake_at_{0};

    PlaceChain chain_;
    ReadFunction read_ = platform::read_some;
    PartWatch watch_parts_ = nullptr;

    std::string printer_buffer_;  // the reads' buffer of the pieces the printer reads
    bool direct_failed_ = false;  // a write of the printer's own piece failed

    std::atomic<bool> stop_{false};
    std::atomic<bool> found_{false};
    std::string fatal_;
};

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
    // Phrases of a piece done before its start was known, for the printer
    // to emit.
    std::vector<HeldPhrase> held;
    std::size_t held_bytes = 0;
    std::uint64_t count = 0;
    std::uint64_t bytes = 0;
    std::string error;
    bool latin1 = false;
    bool binary = false;
    bool done = false;
    // Set while the printer reads the piece itself: output is written as it
    // is made, not held.
    const Write* direct = nullptr;
};

}  // namespace tempiro::cli
