#pragma once
// An engine with the libcurl web access (the total time shortened so a test that waits out a timeout
// stays short; the connect time kept long, as a loaded machine can drop a first loopback connection
// attempt and retry it a second later) and a loopback server.
#include <gtest/gtest.h>

#include <memory>

#include "kits/web/curl_web_access.h"
#include "platform/engine/engine.h"
#include "tests/kits/loopback_server.h"

namespace web_test {

inline kits::WebLimits test_limits() {
    kits::WebLimits l;
    l.connect_seconds = 5;
    l.total_seconds = 3;
    return l;
}

class WebWorld {
public:
    explicit WebWorld(kits::WebLimits limits = test_limits()) {
        engine.add_system(std::make_unique<kits::CurlWebAccess>(engine, limits));
        web = engine.system<kits::CurlWebAccess>();
    }
    // Runs frames until request is done; fails the test if it does not end within its time limit.
    void finish(const std::shared_ptr<const kits::WebRequest>& request) {
        for (int i = 0; i < 4 && !request->done; ++i) {
            web->settle(web->limits().total_seconds + 5);
            engine.advance(0.01f);
        }
        ASSERT_TRUE(request->done) << request->url << " did not end within the limits";
    }
    std::shared_ptr<const kits::WebRequest> fetch(const std::string& url, kits::WebBody body = kits::WebBody::Text) {
        auto r = web->get(url, body);
        finish(r);
        return r;
    }

    eng::Engine engine;
    kits::CurlWebAccess* web = nullptr;
};

}  // namespace web_test
