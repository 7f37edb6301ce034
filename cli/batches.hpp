// A run's inputs a batch at a time, each with its pieces and its engine,
// and the worker threads that read them, kept from batch to batch.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine.hpp"
#include "input.hpp"
#include "settings.hpp"
#include "walk.hpp"

namespace tempiro::cli {

// Inputs taken from the walk, ready to read.
struct Batch {
    std::vector<Input> inputs;
    std::vector<Piece> pieces;
    std::unique_ptr<Engine> engine;  // on the two above
    unsigned threads = 1;
    bool last = false;  // no input comes after it
};

// The batches of a walk in order: `first` inputs, then four times more each
// batch up to `largest`. With `ahead`, a thread of its own makes the next
// batch while the one before is read, and unmakes those read, so that the
// printing thread does neither between batches.
class Batches {
public:
    struct Sizes {
        std::size_t first;
        std::size_t largest;
        std::uint64_t piece_size;  // see cut_into_pieces
        unsigned threads;  // the most a batch's engine runs
    };
    Batches(InputWalk& walk, const Settings& settings, Sizes sizes, bool ahead);
    ~Batches();
    Batches(const Batches&) = delete;
    Batches& operator=(const Batches&) = delete;

    // The next batch, or null at the end; rethrows a failure to make it.
    std::unique_ptr<Batch> next();
    // Hands back a batch that is read.
    void done(std::unique_ptr<Batch> batch);

private:
    std::unique_ptr<Batch> make();
    void make_ahead();

    InputWalk& walk_;
    const Settings& settings_;
    Sizes sizes_;
    std::size_t least_;
    std::thread maker_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::unique_ptr<Batch> ready_;
    bool made_ = false;  // ready_ holds the next batch, or null for the end
    bool stop_ = false;
    std::exception_ptr failure_;
    std::vector<std::unique_ptr<Batch>> read_;  // to unmake
};

// Worker threads kept from batch to batch: each runs a batch's engine until
// it has no more pieces for it, then waits for the next.
class Workers {
public:
    Workers() = default;
    ~Workers();
    Workers(const Workers&) = delete;
    Workers& operator=(const Workers&) = delete;

    // Sets up to `count` threads working on `engine`, starting those not
    // started yet (as many as the system gives).
    void start(Engine& engine, unsigned count);
    // Waits until the threads are done with the engine.
    void wait();

private:
    void loop(std::size_t index);

    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable changed_, finished_;
    Engine* engine_ = nullptr;
    std::size_t batch_ = 0, working_ = 0, running_ = 0;
    bool quit_ = false;
};

}  // namespace tempiro::cli
