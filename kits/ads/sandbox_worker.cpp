/*
 * Runs timed jobs one by one on its own thread. schedule and publish_time change the queue and the
 * clock under the mutex and wake run, which takes the earliest due job, runs it unlocked and
 * signals idle_ once nothing more is due, which is what settle waits for.
 */
#include "kits/ads/sandbox_worker.h"

namespace kits {

// thread_ is declared last, so the mutex, queue and flags exist before run starts using them.
SandboxWorker::SandboxWorker() : thread_([this] { run(); }) {}

SandboxWorker::~SandboxWorker() { stop(); }

void SandboxWorker::schedule(double due, std::function<void()> job) {
    if (!job) return;
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return;
        jobs_.emplace(std::pair{due, next_seq_++}, std::move(job));
    }
    wake_.notify_one();
}

void SandboxWorker::publish_time(double now) {
    {
        std::lock_guard lock(mutex_);
        if (now > now_) now_ = now;
    }
    wake_.notify_one();
}

// The caller must hold mutex_.
bool SandboxWorker::due_job_waiting() const { return !jobs_.empty() && jobs_.begin()->first.first <= now_; }

void SandboxWorker::settle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return stopping_ || (!running_job_ && !due_job_waiting()); });
}

void SandboxWorker::stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        jobs_.clear();
    }
    wake_.notify_one();
    idle_.notify_all();
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

void SandboxWorker::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || due_job_waiting(); });
        if (stopping_) break;
        auto job = std::move(jobs_.begin()->second);
        jobs_.erase(jobs_.begin());
        // Set before unlocking: the job has left the map, and settle would otherwise take an empty
        // map for finished work.
        running_job_ = true;
        lock.unlock();
        job();
        job = nullptr;  // whatever the job holds is released on this thread, outside the lock
        lock.lock();
        running_job_ = false;
        if (!due_job_waiting()) idle_.notify_all();
    }
    running_job_ = false;
    idle_.notify_all();
}

}  // namespace kits
