#include "engine/platform/MainThreadQueue.h"

#include <exception>
#include <string>

#include "engine/core/Log.h"

namespace engine {

MainThreadQueue::~MainThreadQueue() {
    std::vector<std::thread> workers;
    {
        std::lock_guard lock(mutex_);
        workers.swap(workers_);
    }
    // Joined off the lock, because a worker still needs the mutex to post its result before it can
    // end.
    for (std::thread& t : workers)
        if (t.joinable()) t.join();
}

void MainThreadQueue::Post(std::function<void()> fn) {
    std::lock_guard lock(mutex_);
    posted_.push_back(std::move(fn));
}

bool MainThreadQueue::RunOnWorker(std::function<void()> work, std::function<void()> done) {
    std::function<void()> body = [this, work = std::move(work), done = std::move(done)]() mutable {
        try {
            if (work) work();
        } catch (...) {
            // The main thread's half decides what a failed job means; it still runs.
        }
        std::lock_guard inner(mutex_);
        posted_.push_back(std::move(done));
        --inFlight_;
        idle_.notify_all();
    };
    // The lock is held until the job is counted, so the new thread cannot finish first.
    std::lock_guard lock(mutex_);
    std::thread thread;
    try {
        workers_.reserve(workers_.size() + 1);  // the push below must not throw
        thread = makeThread_ ? makeThread_(std::move(body)) : std::thread(std::move(body));
    } catch (const std::exception&) {
        return false;
    }
    if (!thread.joinable()) return false;
    ++inFlight_;
    workers_.push_back(std::move(thread));
    return true;
}

void MainThreadQueue::SetThreadMaker(ThreadMaker make) {
    std::lock_guard lock(mutex_);
    makeThread_ = std::move(make);
}

size_t MainThreadQueue::InFlight() const {
    std::lock_guard lock(mutex_);
    return inFlight_;
}

void MainThreadQueue::Drain(Log& log) {
    std::vector<std::function<void()>> batch;
    std::vector<std::thread> finished;
    {
        std::unique_lock lock(mutex_);
        if (waitForWorkers_) idle_.wait(lock, [this] { return inFlight_ == 0; });
        batch.swap(posted_);
        // Threads whose job has ended are joined here, off the lock.
        if (inFlight_ == 0) finished.swap(workers_);
    }
    for (std::thread& t : finished)
        if (t.joinable()) t.join();
    for (auto& fn : batch) {
        if (!fn) continue;
        try {
            fn();
        } catch (const std::exception& e) {
            log.Tell(std::string("main-thread task failed: ") + e.what());
        }
    }
}

}  // namespace engine
