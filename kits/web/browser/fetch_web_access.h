#pragma once
// Web access in the browser, through emscripten_fetch (the page's own requests, so a server of another
// origin must allow it with CORS headers; see docs/web.md). The same rules as the desktop's libcurl
// client: only http and https, the time limit, the body cap per kind (a larger body is cut off as it
// arrives, or refused by its announced length), PNG pictures of bounded size. Redirects are followed
// by the browser, which keeps them to http and https itself. Outcomes arrive on the main thread, between
// frames, where the browser delivers them.
#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "kits/web/web_limits.h"
#include "platform/web.h"

struct emscripten_fetch_t;

namespace kits {

class FetchWebAccess final : public WebAccess {
public:
    explicit FetchWebAccess(eng::Engine& engine, WebLimits limits = {});
    // Requests still running are abandoned: their outcomes are dropped.
    ~FetchWebAccess() override;
    FetchWebAccess(const FetchWebAccess&) = delete;
    FetchWebAccess& operator=(const FetchWebAccess&) = delete;

    std::shared_ptr<const WebRequest> get(std::string url, WebBody body) override;

    const WebLimits& limits() const { return limits_; }
    // The latest requests (at most kept_requests), oldest first, each with its outcome once it is done.
    std::vector<std::shared_ptr<const WebRequest>> requests() const;
    static constexpr std::size_t kept_requests = 256;
    // The browser answers only between frames, so nothing can be waited for here: says whether no
    // request is running.
    bool settle(double real_seconds);

    struct Transfer;

private:
    eng::Engine& engine_;
    const WebLimits limits_;
    std::deque<std::shared_ptr<const WebRequest>> requests_;
    std::vector<Transfer*> running_;
    friend struct Transfer;
};

}  // namespace kits
