#include "batches.hpp"

#include <algorithm>
#include <system_error>

namespace tempiro::cli {

Batches::Batches(InputWalk& walk, const Settings& settings, Sizes sizes, bool ahead)
    : walk_(walk), settings_(settings), sizes_(sizes), least_(sizes.first) {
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
}

std::unique_ptr<Batch> Batches::make() {
    auto batch = std::make_unique<Batch>();
    if (!walk_.next(batch->inputs, least_)) return nullptr;
    least_ = least_ > sizes_.largest / 4 ? sizes_.largest : least_ * 4;
    batch->pieces = cut_into_pieces(batch->inputs, sizes_.piece_size);
    batch->threads = static_cast<unsigned>(std::clamp<std::size_t>(batch->pieces.size(), 1, sizes_.threads));
    batch->engine = std::make_unique<Engine>(batch->inputs, batch->pieces, settings_, batch->threads);
    batch->last = walk_.ended();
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
            if (stop_) return;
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

Workers::~Workers() {
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    changed_.notify_all();
    for (std::thread& thread : threads_) thread.join();
}

void Workers::start(Engine& engine, unsigned count) {
    const std::size_t waiting = threads_.size();
    {
        std::lock_guard lock(mutex_);
        engine_ = &engine;
        working_ = running_ = count;
        ++batch_;
    }
    if (waiting > 0) changed_.notify_all();
    // The threads started now find the batch set and take it at once.
    while (threads_.size() < count) {
        try {
            threads_.emplace_back([this, index = threads_.size()] { loop(index); });
        } catch (const std::system_error&) {
            // Go on with the threads there are, the printer alone if need be.
            bool none_left;
            {
                std::lock_guard lock(mutex_);
                running_ -= count - threads_.size();
                working_ = threads_.size();
                none_left = running_ == 0;
            }
            if (none_left) finished_.notify_all();
            break;
        }
    }
}

void Workers::wait() {
    std::unique_lock lock(mutex_);
    finished_.wait(lock, [&] { return running_ == 0; });
}

void Workers::loop(std::size_t index) {
    std::size_t seen = 0;
    for (;;) {
        Engine* engine;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] { return quit_ || batch_ != seen; });
            if (quit_) return;
            seen = batch_;
            if (index >= working_) continue;
            engine = engine_;
        }
        engine->work();
        {
            std::lock_guard lock(mutex_);
            if (--running_ > 0) continue;
        }
        finished_.notify_all();
    }
}

}  // namespace tempiro::cli
