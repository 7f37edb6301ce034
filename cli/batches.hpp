// A run's inputs a batch at a time, each with its pieces and its engine,
// and the worker threads that read them, kept from batch to batch.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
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

// Worker threads kept from batch to batch. Each runs the engines it is
// given in turn, each until it has no more pieces to take, so that a thread
// done with one batch goes on to the next while the last pieces of the one
// before are read.
class Workers {
public:
    Workers() = default;
    ~Workers();
    Workers(const Workers&) = delete;
    Workers& operator=(const Workers&) = delete;

    // Gives `engine` to up to `count` threads, after the engines given
    // before, starting those not started yet (as many as the system gives).
    void add(Engine& engine, unsigned count);
    // Waits until the threads are done with the oldest engine given and not
    // waited for yet.
    void wait();

private:
    struct Job {
        Engine* engine;
        std::size_t working;  // the threads that run it: those of index below
        std::size_t running;  // of those, the ones not done with it
    };
    void loop(std::size_t index);

    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable changed_, finished_;
    std::deque<Job> jobs_;
    std::size_t first_job_ = 0;  // the number of jobs_.front() among all given
    bool quit_ = false;
};

// Inputs taken from the walk, ready to read.
struct Batch {
    std::vector<Input> inputs;
    std::vector<Piece> pieces;
    std::unique_ptr<Engine> engine;  // on the two above, given to the workers
};

// The batches of a walk in order: `first` inputs, then four times more each
// batch up to `largest`, each given to the workers as soon as it is made.
// With `ahead`, a thread of its own makes the next batch while the one
// before is read, and unmakes those read, so that the printing thread does
// neither between batches and the workers go on to the next batch.
class Batches {
public:
    struct Plan {
        std::size_t first;
        std::size_t largest;
        std::uint64_t piece_size;  // see cut_into_pieces
        unsigned threads;  // the most a batch's engine runs
    };
    // `exiting`: the process ends with the run (see OpenInput::keep_mapping).
    Batches(InputWalk& walk, Workers& workers, const Settings& settings, Plan plan, bool ahead, bool exiting);
    // Stops making batches; one made and not taken is stopped and waited for.
    ~Batches();
    Batches(const Batches&) = delete;
    Batches& operator=(const Batches&) = delete;

    // The next batch, or null at the end; rethrows a failure to make it.
    std::unique_ptr<Batch> next();
    // Hands back a batch that is read (its workers waited for).
    void done(std::unique_ptr<Batch> batch);

private:
    std::unique_ptr<Batch> make();
    void make_ahead();

    InputWalk& walk_;
    Workers& workers_;
    const Settings& settings_;
    Plan plan_;
    bool exiting_;
    std::size_t least_;
    bool standard_input_ = false;  // named in a batch made before
    std::thread maker_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::unique_ptr<Batch> ready_;
    bool made_ = false;  // ready_ holds the next batch, or null for the end
    bool stop_ = false;
    std::exception_ptr failure_;
    std::vector<std::unique_ptr<Batch>> read_;  // to unmake
    std::vector<std::unique_ptr<Batch>> left_;  // made once stopped
};

}  // namespace tempiro::cli
