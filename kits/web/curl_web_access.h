#pragma once
// Web access on libcurl. Requests run on one transfer thread of their own (libcurl's multi interface,
// so a server that never answers holds up no other request); each outcome is posted to the engine and
// filled in on the main thread. Every request is held to the limits: time, body size per kind, at
// most a few redirects and only to http or https, PNG pictures of bounded size.
//
// An engine system: add it to the engine it posts to; the engine destroys it, and with it the thread,
// before anything else of the engine goes.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "kits/web/web_limits.h"
#include "platform/web.h"

namespace kits {

class CurlWebAccess final : public WebAccess {
public:
    explicit CurlWebAccess(eng::Engine& engine, WebLimits limits = {});
    // Stops the thread; requests still running end without an outcome (their routines have gone too).
    ~CurlWebAccess() override;
    CurlWebAccess(const CurlWebAccess&) = delete;
    CurlWebAccess& operator=(const CurlWebAccess&) = delete;

    std::shared_ptr<const WebRequest> get(std::string url, WebBody body) override;

    const WebLimits& limits() const { return limits_; }
    // The latest requests (at most kept_requests), oldest first, each with its outcome once it is done.
    // Main thread.
    std::vector<std::shared_ptr<const WebRequest>> requests() const;
    static constexpr std::size_t kept_requests = 256;
    // Waits up to real_seconds until no transfer is running, and says whether none is; the outcomes
    // are then posted and arrive with the next frame. For tests and the automation driver.
    bool settle(double real_seconds);

private:
    struct Job {
        std::string url;
        WebBody body;
        std::shared_ptr<WebRequest> request;  // filled in only on the main thread
        // False once the caller has let go of the request (its routine ended): the transfer is cancelled.
        std::shared_ptr<const std::atomic<bool>> wanted;
        std::chrono::steady_clock::time_point asked;  // the time limit runs from here, waiting included
        std::string host;                             // "host:port", for the limit of connections per host
    };
    struct Transfer;
    void run();
    void start(void* multi, Job job, double seconds_left, std::vector<std::unique_ptr<Transfer>>& running);
    void finish(Transfer& t, int curl_code);
    // Ends a request that never got a transfer (or lost it) with error, on the main thread.
    void end_unsent(Job& job, std::string error, bool log);

    eng::Engine& engine_;
    const WebLimits limits_;
    std::deque<std::shared_ptr<const WebRequest>> requests_;  // main thread

    std::mutex mutex_;
    std::condition_variable idle_;
    std::vector<Job> queued_;
    std::size_t in_flight_ = 0;
    bool stopping_ = false;
    void* multi_ = nullptr;  // CURLM*; curl_multi_wakeup is the one call made on it off its thread
    std::thread thread_;
};

}  // namespace kits
