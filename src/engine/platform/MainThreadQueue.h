#pragma once
// Work that finishes on another thread hands its results to the main thread here; the frame
// drains the queue in its input phase, so no game state is ever touched from another thread.
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

class Log;

class MainThreadQueue {
public:
    MainThreadQueue() = default;
    ~MainThreadQueue();
    MainThreadQueue(const MainThreadQueue&) = delete;
    MainThreadQueue& operator=(const MainThreadQueue&) = delete;

    // From any thread: `fn` runs on the main thread at the next drain.
    void Post(std::function<void()> fn);
    // Runs `work` on a worker thread, then `done` on the main thread. When no thread can be
    // made (the process is out of threads or memory) it returns false and neither runs: the
    // caller reports the failure its own way, and nothing is left for a drain to wait on.
    bool RunOnWorker(std::function<void()> work, std::function<void()> done);
    // How worker threads are made; tests hand in one that fails.
    using ThreadMaker = std::function<std::thread(std::function<void()> body)>;
    void SetThreadMaker(ThreadMaker make);
    // Main thread: runs what was posted before the call, in posting order. What those calls
    // post runs at the next drain. A call that throws is logged and the rest still run.
    void Drain(Log& log);
    // Headless runs repeat exactly only if worker results arrive at the same frame each run:
    // with this set (the default), a drain first waits for the work in flight.
    void SetWaitForWorkers(bool wait) { waitForWorkers_ = wait; }
    size_t InFlight() const;

private:
    mutable std::mutex mutex_;
    std::condition_variable idle_;
    std::vector<std::function<void()>> posted_;
    std::vector<std::thread> workers_;
    ThreadMaker makeThread_;
    size_t inFlight_ = 0;
    bool waitForWorkers_ = true;
};

}  // namespace engine
