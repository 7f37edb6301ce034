#include "batches.hpp"

#include <algorithm>
#include <new>
#include <system_error>

namespace tempiro::cli {

Workers::~Workers() {
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    changed_.notify_all();
    for (std::thread& thread : threads_) thread.join();
}

void Workers::add(Engine& engine, unsigned count) {
    const auto make = [&](std::size_t upto) {
        try {
            while (threads_.size() < upto) threads_.emplace_back([this, index = threads_.size()] { loop(index); });
        } catch (const std::system_error&) {
            // go on with the threads there are, the printer alone if need be
        } catch (const std::bad_alloc&) {
            // the same: once the job is queued, threads may be reading its
            // engine, so no failure to make one more may leave this call
        }
    };
    // A thread a processor is made before any takes the job: a thread made
    // while the others read waits on them for its memory. Past that, the
    // rest take it as they are made.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    make(std::min(count, cores));
    const bool more = count > threads_.size() && threads_.size() == cores;
    {
        std::lock_guard lock(mutex_);
        const std::size_t working = more ? count : std::min<std::size_t>(count, threads_.size());
        jobs_.push_back({&engine, working, working});
    }
    changed_.notify_all();
    if (!more) return;
    make(count);
    if (threads_.size() == count) return;
    bool none_left;
    {
        std::lock_guard lock(mutex_);
        Job& job = jobs_.back();
        job.running -= count - threads_.size();
        job.working = threads_.size();
        none_left = job.running == 0;
    }
    if (none_left) finished_.notify_all();
}

void Workers::wait() {
    std::unique_lock lock(mutex_);
    finished_.wait(lock, [&] { return jobs_.front().running == 0; });
    jobs_.pop_front();
    ++first_job_;
}

void Workers::loop(std::size_t index) {
    std::size_t next = 0;  // the number of the next job to look at
    for (;;) {
        Engine* engine;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] { return quit_ || next < first_job_ + jobs_.size(); });
            if (quit_) return;
            // Jobs waited for already were none of this thread's.
            next = std::max(next, first_job_);
            const Job& job = jobs_[next - first_job_];
            ++next;
            if (index >= job.working) continue;
            engine = job.engine;
        }
        engine->work();
        bool last;
        {
            std::lock_guard lock(mutex_);
            last = --jobs_[next - 1 - first_job_].running == 0;
        }
        if (last) finished_.notify_all();
    }
}

Batches::Batches(InputWalk& walk, Workers& workers, const Settings& settings, Plan plan, bool ahead,
                 bool exiting)
    : walk_(walk), workers_(workers), settings_(settings), plan_(plan), exiting_(exiting), least_(plan.first) {
    if (!ahead) return;
    try {
        maker_ = std::thread([this] { make_ahead(); });
    } catch (const std::system_error&) {
        // made here, then
    }
}

Batches::~Batches() {
    if (!maker_.joinable()) return;
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    changed_.notify_all();
    walk_.stop();  // a maker waiting for a folder to be listed waits no more
    maker_.join();
    // The batches made and not taken, in the order they were given to the
    // workers: each stopped, and its threads waited for.
    if (ready_) left_.insert(left_.begin(), std::move(ready_));
    for (const std::unique_ptr<Batch>& batch : left_) batch->engine->stop();
    for (std::size_t i = 0; i < left_.size(); ++i) workers_.wait();
}

std::unique_ptr<Batch> Batches::make() {
    auto batch = std::make_unique<Batch>();
    if (!walk_.next(batch->inputs, least_)) return nullptr;
    least_ = least_ > plan_.largest / 4 ? plan_.largest : least_ * 4;
    batch->pieces = cut_into_pieces(batch->inputs, plan_.piece_size, plan_.threads);
    const auto threads = static_cast<unsigned>(std::clamp<std::size_t>(batch->pieces.size(), 1, plan_.threads));
    batch->engine = std::make_unique<Engine>(batch->inputs, batch->pieces, settings_, threads);
    Engine& engine = *batch->engine;
    // Standard input named again is read once, by the first.
    bool here = false;
    for (std::size_t i = 0; i < batch->inputs.size(); ++i) {
        if (!batch->inputs[i].stream || batch->inputs[i].path != "-") continue;
        if (standard_input_) engine.file(i).done = true;
        here = true;
    }
    standard_input_ = standard_input_ || here;
    if (exiting_ && walk_.ended() && !batch->pieces.empty()) engine.file(batch->pieces.back().input).keep_mapping();
    // One thread: the printer reads every piece itself.
    workers_.add(engine, threads == 1 ? 0 : threads);
    return batch;
}

void Batches::make_ahead() {
    for (bool more = true; more;) {
        std::unique_ptr<Batch> batch;
        std::exception_ptr failed;
        try {
            batch = make();
        } catch (...) {
            failed = std::current_exception();
        }
        more = batch && !failed;
        std::vector<std::unique_ptr<Batch>> read;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] { return !made_ || stop_; });
            if (stop_) {
                if (batch) left_.push_back(std::move(batch));  // for the destructor to stop
                return;
            }
            ready_ = std::move(batch);
            failure_ = failed;
            made_ = true;
            read.swap(read_);
        }
        changed_.notify_all();
        read.clear();  // unmade here, not on the printing thread
    }
}

std::unique_ptr<Batch> Batches::next() {
    if (!maker_.joinable()) return make();
    std::unique_ptr<Batch> batch;
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return made_; });
        if (failure_) std::rethrow_exception(failure_);
        batch = std::move(ready_);
        made_ = !batch;  // the end stays the end
    }
    changed_.notify_all();
    return batch;
}

void Batches::done(std::unique_ptr<Batch> batch) {
    if (!maker_.joinable()) return;  // unmade here
    std::lock_guard lock(mutex_);
    read_.push_back(std::move(batch));
}

}  // namespace tempiro::cli
