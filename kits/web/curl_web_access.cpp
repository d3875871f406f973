/*
 * Fetches web addresses with libcurl on one background thread. get() queues a job and wakes the
 * thread; run() holds it until its host has a free connection, start() turns it into a transfer,
 * and finish() or end_unsent() posts the outcome to the engine, where it is written into the
 * shared request. The mutex guards the queue, the in-flight count and the stop flag, while running
 * transfers and waiting jobs belong to the thread alone. Dropping every copy of the pointer get()
 * returned for a queued request cancels it.
 */
#include "kits/web/curl_web_access.h"

#include <algorithm>
#include <chrono>
#include <curl/curl.h>
#include <mutex>

#include "kits/web/printable.h"
#include "kits/web/web_rules.h"
#include "platform/picture_decoder.h"

namespace kits {

namespace {
std::once_flag curl_ready;

// "host:port" of an address, lower case; "" when curl cannot read one.
std::string host_of(const std::string& url) {
    CURLU* u = curl_url();
    std::string out;
    char* host = nullptr;
    char* port = nullptr;
    // The default port is filled in, so an https address on Ads.Test gives "ads.test:443" whether
    // or not it spells the port out, and both forms share one connection count.
    if (curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
        curl_url_get(u, CURLUPART_HOST, &host, 0) == CURLUE_OK &&
        curl_url_get(u, CURLUPART_PORT, &port, CURLU_DEFAULT_PORT) == CURLUE_OK) {
        out = std::string(host) + ":" + port;
        for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    // Either pointer is still null if an earlier step failed, which curl_free accepts.
    curl_free(host);
    curl_free(port);
    curl_url_cleanup(u);
    return out;
}

double seconds_since(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

// What get() hands out: the request, and with its last copy gone (the routine that waited for it has
// ended) the word that nobody wants it any more.
struct Handle {
    Handle(std::shared_ptr<const WebRequest> r, std::shared_ptr<std::atomic<bool>> w)
        : request(std::move(r)), wanted(std::move(w)) {}
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    // Runs on whichever thread lets go of the last copy, while run() reads the flag on its own;
    // hence the atomic.
    ~Handle() { wanted->store(false); }
    std::shared_ptr<const WebRequest> request;
    std::shared_ptr<std::atomic<bool>> wanted;
};

}  // namespace

// One request under way. curl keeps raw pointers to this object and to its error buffer, so it
// must stay at one address until its easy handle is cleaned up.
struct CurlWebAccess::Transfer {
    Job job;
    CURL* easy = nullptr;
    std::size_t cap = 0;
    std::string body;
    bool too_big = false;
    char error[CURL_ERROR_SIZE] = {};

    static std::size_t write(char* data, std::size_t size, std::size_t count, void* self) {
        auto* t = static_cast<Transfer*>(self);
        const std::size_t n = size * count;
        // The body never exceeds cap, so the subtraction cannot wrap. With a cap of 1000 and 900
        // bytes held, a chunk of 200 is refused whole and the body stays at 900.
        if (n > t->cap - t->body.size()) {
            t->too_big = true;
            return 0;  // ends the transfer with a write error
        }
        t->body.append(data, n);
        return n;
    }
};

CurlWebAccess::CurlWebAccess(eng::Engine& engine, WebLimits limits) : engine_(engine), limits_(limits) {
    // Global setup happens once per process, however many clients are created.
    std::call_once(curl_ready, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    multi_ = curl_multi_init();
    // run() counts connections by the host first asked for; curl's own limit also covers the hosts
    // that redirects lead to.
    curl_multi_setopt(static_cast<CURLM*>(multi_), CURLMOPT_MAX_HOST_CONNECTIONS,
                      static_cast<long>(limits_.connections_per_host));
    // Started last, since run() uses multi_ at once.
    thread_ = std::thread([this] { run(); });
}

CurlWebAccess::~CurlWebAccess() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    // Without the wakeup the thread could sleep out its poll, up to a second, before it sees the
    // flag.
    curl_multi_wakeup(static_cast<CURLM*>(multi_));
    thread_.join();
    curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

std::shared_ptr<const WebRequest> CurlWebAccess::get(std::string url, WebBody body) {
    auto request = open_request(engine_, requests_, kept_requests, url, body);
    if (request->done) return request;
    auto wanted = std::make_shared<std::atomic<bool>>(true);
    // Taken before url is moved into the job below.
    std::string host = host_of(url);
    {
        std::lock_guard lock(mutex_);
        // The time limit counts from this moment, not from the start of the transfer.
        queued_.push_back({std::move(url), body, request, wanted, std::chrono::steady_clock::now(), std::move(host)});
        // Raised under the same lock as the push, so settle() cannot see a queued job with a count
        // of zero.
        ++in_flight_;
    }
    curl_multi_wakeup(static_cast<CURLM*>(multi_));
    auto handle = std::make_shared<Handle>(request, std::move(wanted));
    // The returned pointer reads as the request but owns the handle. The job holds the plain
    // request, so it does not count as someone waiting, and the request outlives a cancelled
    // handle.
    return std::shared_ptr<const WebRequest>(handle, request.get());
}

std::vector<std::shared_ptr<const WebRequest>> CurlWebAccess::requests() const {
    return {requests_.begin(), requests_.end()};
}

// True means that every outcome has been posted, not that it has landed: a request turns done only
// when the engine runs the posted work. A negative time counts as zero.
bool CurlWebAccess::settle(double real_seconds) {
    std::unique_lock lock(mutex_);
    return idle_.wait_for(lock, std::chrono::duration<double>(std::max(0.0, real_seconds)),
                          [this] { return in_flight_ == 0; });
}

void CurlWebAccess::start(void* multi, Job job, double seconds_left, std::vector<std::unique_ptr<Transfer>>& running) {
    // On the heap, so moving the owning pointer into running leaves the addresses given to curl
    // valid.
    auto t = std::make_unique<Transfer>();
    t->cap = job.body == WebBody::Picture ? limits_.picture_bytes : limits_.text_bytes;
    t->job = std::move(job);
    CURL* e = t->easy = curl_easy_init();
    curl_easy_setopt(e, CURLOPT_URL, t->job.url.c_str());
    curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, static_cast<long>(limits_.redirects));
    // The time spent waiting for a connection counts against the request's whole time.
    const long left_ms = std::max(1L, static_cast<long>(seconds_left * 1000));
    // Connecting gets its own limit but never more than what is left: with 4 s remaining and a 10
    // s connect limit, both timeouts are 4000 ms.
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, std::min(left_ms, static_cast<long>(limits_.connect_seconds * 1000)));
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, left_ms);
    // Refuses a body by its announced length; write() catches one that announces none.
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t->cap));
    // Keeps curl from using signals for timeouts, which would not suit a process with several
    // threads.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Transfer::write);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->error);
    curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
    curl_multi_add_handle(static_cast<CURLM*>(multi), e);
    running.push_back(std::move(t));
}

// Runs on the worker thread, so pictures are decoded there and not during a frame. It moves the
// request out of the job, so the transfer must be discarded afterwards.
void CurlWebAccess::finish(Transfer& t, int curl_code) {
    const auto code = static_cast<CURLcode>(curl_code);
    long status = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    WebRequest outcome;
    outcome.status = status;
    // Tested first, because a body cut off by write() reaches here as a plain write error that
    // would hide the reason.
    if (t.too_big || code == CURLE_FILESIZE_EXCEEDED) {
        outcome.error = "the body is larger than " + kib(t.cap);
    } else if (code != CURLE_OK) {
        // The buffer holds curl's detailed message when there is one; otherwise the general text
        // for the code is used.
        outcome.error = t.error[0] ? std::string(t.error) : curl_easy_strerror(code);
    } else if (status < 200 || status > 299) {
        outcome.error = "the server answered " + std::to_string(status);
    } else if (t.job.body == WebBody::Picture) {
        outcome.picture = decode_picture(t.body, limits_.picture_side, t.job.url, outcome.error);
        outcome.ok = outcome.picture != nullptr;
    } else {
        outcome.text = std::move(t.body);
        outcome.ok = true;
    }
    // The outcome lands on the main thread, where routines read it; nothing here touches the request.
    eng::Engine* engine = &engine_;
    // Captures the engine and the request but not this, so the posted work does not depend on the
    // client still existing.
    engine_.post([request = std::move(t.job.request), outcome = std::move(outcome), engine]() mutable {
        request->status = outcome.status;
        request->ok = outcome.ok;
        request->error = std::move(outcome.error);
        request->text = std::move(outcome.text);
        request->picture = std::move(outcome.picture);
        request->done = true;
        if (!request->ok)
            engine->log().warn("web", "", std::string("GET \"") + printable(request->url) + "\" failed: " + printable(request->error));
    });
}

// Ends a request without an HTTP answer, leaving its status alone. Cancellations pass log as
// false, since nobody is left to care. The job loses its request here, so callers erase it next.
void CurlWebAccess::end_unsent(Job& job, std::string error, bool log) {
    eng::Engine* engine = &engine_;
    engine_.post([request = std::move(job.request), error = std::move(error), log, engine] {
        request->error = error;
        request->done = true;
        if (log) engine->log().warn("web", "", std::string("GET \"") + printable(request->url) + "\" failed: " + error);
    });
}

// Each round takes in new jobs, ends unwanted ones, starts what fits, lets curl work, reports what
// finished and then sleeps.
void CurlWebAccess::run() {
    auto* multi = static_cast<CURLM*>(multi_);
    std::vector<std::unique_ptr<Transfer>> running;
    std::deque<Job> waiting;  // for one of the connections to their host, oldest first
    for (;;) {
        std::vector<Job> fresh;
        {
            std::lock_guard lock(mutex_);
            if (stopping_) break;
            // Swapping empties the queue in one short step, so get() is not held up while
            // transfers run.
            fresh.swap(queued_);
        }
        for (Job& job : fresh) waiting.push_back(std::move(job));
        std::size_t finished = 0;

        // Transfers nobody waits for any more end here, without an answer.
        for (auto it = running.begin(); it != running.end();) {
            // Dropping a handle does not wake the thread, so a cancellation is noticed on the next
            // round, within about a second when idle.
            if ((*it)->job.wanted->load()) {
                ++it;
                continue;
            }
            curl_multi_remove_handle(multi, (*it)->easy);
            curl_easy_cleanup((*it)->easy);
            end_unsent((*it)->job, "cancelled: nothing waits for it any more", false);
            it = running.erase(it);
            ++finished;
        }
        // Waiting requests start as their host has a connection free, in the order they were asked for;
        // one whose time ran out while it waited (all but a tenth of it) ends with that reason.
        double next_deadline = 1.0;
        for (auto it = waiting.begin(); it != waiting.end();) {
            const double left = limits_.total_seconds - seconds_since(it->asked);
            // start() adds to running, so each job sees those started before it in this pass. With
            // two connections per host, three requests to one host start two and leave the third
            // waiting.
            const auto busy = std::count_if(running.begin(), running.end(), [&](auto& t) { return t->job.host == it->host; });
            if (!it->wanted->load()) {
                end_unsent(*it, "cancelled: nothing waits for it any more", false);
                ++finished;
            } else if (left < limits_.total_seconds / 10) {  // too little left to be worth a transfer
                end_unsent(*it,
                           "waited " + std::to_string(static_cast<int>(limits_.total_seconds)) + " s for one of the " +
                               std::to_string(limits_.connections_per_host) + " connections to " + it->host +
                               " and ran out of time",
                           true);
                ++finished;
            } else if (busy < limits_.connections_per_host) {
                start(multi, std::move(*it), left, running);
            } else {
                // Shortens the sleep so that a waiting job's time cannot run out unnoticed for a
                // full second.
                next_deadline = std::min(next_deadline, left);
                ++it;
                continue;
            }
            it = waiting.erase(it);
        }

        int still_running = 0;
        curl_multi_perform(multi, &still_running);
        int left = 0;
        while (CURLMsg* m = curl_multi_info_read(multi, &left)) {
            if (m->msg != CURLMSG_DONE) continue;
            auto it = std::find_if(running.begin(), running.end(), [&](auto& t) { return t->easy == m->easy_handle; });
            if (it == running.end()) continue;
            const CURLcode result = m->data.result;  // m is not valid once its handle is removed
            curl_multi_remove_handle(multi, (*it)->easy);
            finish(**it, result);
            curl_easy_cleanup((*it)->easy);
            running.erase(it);
            ++finished;
        }
        if (finished) {
            std::lock_guard lock(mutex_);
            // Lowered only after the outcomes are posted, which settle() relies on.
            in_flight_ -= finished;
            if (in_flight_ == 0) idle_.notify_all();
        }
        if (finished && !waiting.empty()) continue;  // a connection may have come free for one of them
        // Ends early on network activity or a wakeup. A wakeup sent before the poll begins still
        // counts, so a job queued during this round is not left waiting.
        curl_multi_poll(multi, nullptr, 0, std::max(1, static_cast<int>(next_deadline * 1000)), nullptr);
    }
    // On shutdown the handles leave the multi handle before the destructor cleans that up, and no
    // outcome is posted for them.
    for (auto& t : running) {
        curl_multi_remove_handle(multi, t->easy);
        curl_easy_cleanup(t->easy);
    }
}

}  // namespace kits
