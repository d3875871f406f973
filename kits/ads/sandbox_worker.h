#pragma once
// The sandbox networks' own thread. Jobs are due at a time of the engine's real-time clock, which the
// main thread publishes every frame; a job runs on this thread once the published time reaches it, in
// due order (ties in scheduling order), as a real kit's network answers would.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

namespace kits {

class SandboxWorker {
public:
    SandboxWorker();
    ~SandboxWorker();
    SandboxWorker(const SandboxWorker&) = delete;
    SandboxWorker& operator=(const SandboxWorker&) = delete;

    // Ignored once stopped.
    void schedule(double due, std::function<void()> job);
    void publish_time(double now);
    // Waits until every job due by the published time has run (jobs those jobs schedule included).
    void settle();
    // Drops the jobs not yet run and joins the thread; a job running now finishes first. Idempotent.
    void stop();

private:
    void run();
    bool due_job_waiting() const;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::map<std::pair<double, std::uint64_t>, std::function<void()>> jobs_;
    std::uint64_t next_seq_ = 0;
    double now_ = 0;
    bool running_job_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace kits
