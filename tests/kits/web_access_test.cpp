// The web access on libcurl against real servers on 127.0.0.1: good answers arrive on the main thread,
// and every hostile answer (errors, huge or endless bodies, silence, redirects off http, broken or huge
// pictures, anything but PNG) ends the request failed within its limits, holding no more than its size cap.
#include "tests/kits/web_fixture.h"

#include <atomic>

using kits::WebBody;

namespace web_test {
namespace {

constexpr std::size_t MiB = 1024 * 1024;

// Serves n bytes of 'x' in pieces, with or without a declared length.
void serve_bytes(httplib::Response& res, std::size_t n, bool declared) {
    // Shared, because the server calls the provider after the handler has returned; the copies of
    // the lambda keep the block alive until the body ends.
    auto piece = std::make_shared<std::string>(64 * 1024, 'x');
    // The offset counts the bytes already sent, so 100 MiB goes out as 1600 pieces of 64 KiB, and
    // the last piece is cut to what is left. A failed write returns false, which ends the transfer
    // once the client has hung up.
    auto provide = [piece, n](std::size_t offset, httplib::DataSink& sink) {
        if (offset >= n) {
            sink.done();
            return true;
        }
        return sink.write(piece->data(), std::min(piece->size(), n - offset));
    };
    // A declared length lets a client see the size before the body; a chunked body has to be
    // counted as it arrives. Both forms are served so that the cap is tried each way.
    if (declared) res.set_content_provider(n, "text/plain", [provide](std::size_t offset, std::size_t, httplib::DataSink& sink) {
        return provide(offset, sink);
    });
    else res.set_chunked_content_provider("text/plain", provide);
}

// Serves one path for each kind of answer. The handlers are all added before start(), as the
// server requires. The world is declared after the server and so is destroyed first, which ends
// the client's transfers while the server is still there.
class HostileServer : public ::testing::Test {
protected:
    HostileServer() {
        auto& s = server.server;
        s.Get("/ok", [this](const httplib::Request& r, httplib::Response& res) {
            server.note(r);
            res.set_content(R"({"pakagenname": "com.maker.game"})", "application/json");
        });
        s.Get("/missing", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
        s.Get("/huge", [](const httplib::Request&, httplib::Response& res) { serve_bytes(res, 100 * MiB, true); });
        s.Get("/huge-chunked", [](const httplib::Request&, httplib::Response& res) { serve_bytes(res, 100 * MiB, false); });
        // One byte a second: the connection keeps showing signs of life, yet the body never ends.
        // Returning false when the server closes frees its thread.
        s.Get("/trickle", [this](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("text/plain", [this](std::size_t, httplib::DataSink& sink) {
                if (!server.pause(1.0)) return false;
                return sink.write("{", 1);
            });
        });
        // Holds the request without sending even a status line, for up to 60 s or until the server
        // closes.
        s.Get("/silent", [this](const httplib::Request&, httplib::Response&) { server.pause(60); });
        s.Get("/to-file", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("file:///etc/passwd"); });
        s.Get("/to-ftp", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("ftp://127.0.0.1/x"); });
        s.Get("/loop", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/loop"); });
        s.Get("/to-ok", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/ok"); });
        s.Get("/picture.png", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(make_picture(3, 2), "image/png");
        });
        s.Get("/picture.jpg", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(make_picture(16, 8, true), "image/jpeg");
        });
        // Only 10,000 pixels in all, so it is the width and not the amount of data that goes over
        // the limit.
        s.Get("/wide.png", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(make_picture(5000, 2), "image/png");
        });
        // At four bytes a pixel, a decoder that believed this header would ask for 40 GB.
        s.Get("/claims-huge.png", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(png_claiming(100000, 100000), "image/png");
        });
        s.Get("/truncated.png", [](const httplib::Request&, httplib::Response& res) {
            std::string png = make_picture(64, 64);
            res.set_content(png.substr(0, png.size() / 2), "image/png");
        });
        // The right eight-byte signature followed by filler, which a check of the signature alone
        // would let through.
        s.Get("/corrupt.png", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string("\x89PNG\r\n\x1a\n", 8) + std::string(500, '\x42'), "image/png");
        });
        s.Get("/bad-tables.jpg", [](const httplib::Request&, httplib::Response& res) {
            // A Huffman table of 512 codes, where a JPEG table holds at most 256.
            std::string b = "\xFF\xD8\xFF\xC4\x02\x13";
            // Appended by itself because a zero byte inside the literal would end the string
            // there.
            b += '\x00';
            // Sixteen counts of 0x20 (32) announce 16 × 32 = 512 codes. The segment length 0x0213
            // is 531 = 2 for itself + 1 for the table's number + 16 + 512, so the lengths agree
            // and only the table is too big.
            b += std::string(16, '\x20') + std::string(512, '\x01') + "\xFF\xD9";
            res.set_content(b, "image/jpeg");
        });
        // One MiB over the 8 MiB picture cap, and chunked, so no length gives it away beforehand.
        s.Get("/nine-mib.png", [](const httplib::Request&, httplib::Response& res) { serve_bytes(res, 9 * MiB, false); });
        server.start();
    }

    LoopbackServer server;
    WebWorld world;
};

// Goes through the stages one by one: get() returns an unfinished request, settle() waits for the
// transfer without touching it, and the next advance() fills it in. The entry in requests() is the
// same object, not a copy.
TEST_F(HostileServer, AGoodAnswerArrivesOnTheMainThreadAtTheStartOfAFrame) {
    auto request = world.web->get(server.url("/ok"), WebBody::Text);
    EXPECT_FALSE(request->done);
    ASSERT_TRUE(world.web->settle(5));
    EXPECT_FALSE(request->done) << "outcomes are filled in by the frame loop, not by the transfer thread";
    world.engine.advance(0.01f);
    ASSERT_TRUE(request->done);
    EXPECT_TRUE(request->ok) << request->error;
    EXPECT_EQ(request->status, 200);
    EXPECT_EQ(request->text, R"({"pakagenname": "com.maker.game"})");
    EXPECT_EQ(server.paths(), std::vector<std::string>{"/ok"});
    ASSERT_EQ(world.web->requests().size(), 1u);
    EXPECT_EQ(world.web->requests()[0], request);
}

// The error texts are matched in part; "imed out" leaves off the first letter so that its case
// does not matter. The text has to be empty on failure, so a body cut off at the cap is not handed
// over in part.
TEST_F(HostileServer, EveryHostileAnswerEndsFailedWithinItsLimitsAndHoldsNoMoreThanTheCap) {
    const struct {
        const char* path;
        const char* error;
    } cases[] = {
        {"/missing", "the server answered 404"},
        {"/huge", "the body is larger than 256 KiB"},
        {"/huge-chunked", "the body is larger than 256 KiB"},
        {"/trickle", "imed out"},
        {"/silent", "imed out"},
        {"/to-file", "file"},
        {"/to-ftp", "ftp"},
        {"/loop", "redirect"},
    };
    // All at once: a server that holds one request does not hold up the others.
    std::vector<std::shared_ptr<const kits::WebRequest>> requests;
    for (auto& c : cases) requests.push_back(world.web->get(server.url(c.path), WebBody::Text));
    for (std::size_t i = 0; i < requests.size(); ++i) {
        world.finish(requests[i]);
        const kits::WebRequest& r = *requests[i];
        EXPECT_FALSE(r.ok) << cases[i].path;
        EXPECT_NE(r.error.find(cases[i].error), std::string::npos) << cases[i].path << ": " << r.error;
        EXPECT_TRUE(r.text.empty()) << cases[i].path;
    }
    EXPECT_TRUE(world.engine.log().lines().size() >= std::size(cases));
}

// At most four connections to a host: a fifth request waits its turn (its time limit counting) and
// says so if its time runs out; a request nobody waits for any more is cancelled, freeing its place.
// The cancelling crosses threads: the thread sanitizer runs it too.
using ThreadedHostileServer = HostileServer;
TEST_F(ThreadedHostileServer, RequestsBeyondAHostsConnectionsWaitTheirTurnAndAbandonedOnesAreCancelled) {
    std::vector<std::shared_ptr<const kits::WebRequest>> silent;
    for (int i = 0; i < 4; ++i) silent.push_back(world.web->get(server.url("/silent"), WebBody::Text));
    auto late = world.web->get(server.url("/ok"), WebBody::Text);
    world.finish(late);
    EXPECT_FALSE(late->ok);
    EXPECT_NE(late->error.find("waited 3 s for one of the 4 connections to 127.0.0.1:"), std::string::npos) << late->error;
    for (auto& r : silent) world.finish(r);

    silent.clear();
    for (int i = 0; i < 4; ++i) silent.push_back(world.web->get(server.url("/silent"), WebBody::Text));
    auto next = world.web->get(server.url("/ok"), WebBody::Text);
    const auto kept = world.web->requests();  // the driver's view keeps them; the banners' routines do not
    silent.clear();                             // the banners that asked are gone
    world.finish(next);
    EXPECT_TRUE(next->ok) << next->error;
    for (std::size_t i = kept.size() - 5; i + 1 < kept.size(); ++i) {
        world.finish(kept[i]);
        EXPECT_NE(kept[i]->error.find("cancelled"), std::string::npos) << kept[i]->error;
    }
}

TEST_F(HostileServer, RedirectsAreFollowedOnlyToHttpAndOnlyAFewTimes) {
    auto moved = world.fetch(server.url("/to-ok"));
    EXPECT_TRUE(moved->ok) << moved->error;
    // The redirecting handler does not note its requests, so a single /ok is expected here
    // although two requests were made.
    EXPECT_EQ(server.paths(), std::vector<std::string>{"/ok"});
    // Other schemes are refused before anything is sent, without a transfer.
    for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/x", "gopher://127.0.0.1", "", "javascript:alert(1)"}) {
        // No frame is run in between: a refused address comes back already done.
        auto r = world.web->get(url, WebBody::Text);
        EXPECT_TRUE(r->done && !r->ok) << url;
        EXPECT_FALSE(r->error.empty()) << url;
    }
}

TEST_F(HostileServer, PicturesAreDecodedWholeAndBrokenOrHugeOnesAreRefused) {
    auto png = world.fetch(server.url("/picture.png"), WebBody::Picture);
    ASSERT_TRUE(png->ok) << png->error;
    ASSERT_TRUE(png->picture && png->picture->pixels);
    EXPECT_EQ(png->picture->width, 3);
    EXPECT_EQ(png->picture->height, 2);
    ASSERT_EQ(png->picture->pixels->size(), 3u * 2 * 4);
    // Pixel (2, 1), rows from the top.
    const std::uint8_t* p = png->picture->pixels->data() + (1 * 3 + 2) * 4;
    EXPECT_EQ((std::vector<int>{p[0], p[1], p[2], p[3]}), (std::vector<int>{2, 1, 7, 255}));

    const struct {
        const char* path;
        const char* error;
    } cases[] = {
        {"/wide.png", "5000 x 2 pixels; at most 4096 x 4096"},
        {"/claims-huge.png", "100000 x 100000 pixels; at most 4096 x 4096"},
        {"/truncated.png", "cannot be decoded"},
        {"/corrupt.png", "without its header chunk"},
        {"/ok", "not a PNG"},
        {"/picture.jpg", "not a PNG"},
        {"/bad-tables.jpg", "not a PNG"},
        {"/nine-mib.png", "larger than 8192 KiB"},
        {"/missing", "answered 404"},
    };
    for (auto& c : cases) {
        auto r = world.fetch(server.url(c.path), WebBody::Picture);
        EXPECT_FALSE(r->ok) << c.path;
        EXPECT_FALSE(r->picture) << c.path;
        EXPECT_NE(r->error.find(c.error), std::string::npos) << c.path << ": " << r->error;
    }
}

// The test's own pointer keeps the request alive after its world is gone. It stays unfinished,
// since no frame is left to fill in an outcome.
TEST_F(HostileServer, ShuttingDownWhileAServerHoldsARequestEndsAtOnce) {
    auto world2 = std::make_unique<WebWorld>(kits::WebLimits{});  // the full 15 s limits
    auto held = world2->web->get(server.url("/silent"), WebBody::Text);
    world2->engine.advance(0.01f);
    world2.reset();  // joins the transfer thread: must not wait for the server
    EXPECT_FALSE(held->done);
}

// The caller gets a finished request with an error, not a null pointer, so it needs no special
// case for a missing web access.
TEST(WebAccessMissing, WithoutWebAccessARequestIsDoneAndFailedAtOnce) {
    eng::Engine engine;
    auto r = kits::web_get(engine, "http://127.0.0.1:1/scrape/data", WebBody::Text);
    EXPECT_TRUE(r->done);
    EXPECT_FALSE(r->ok);
    EXPECT_EQ(r->error, "no web access in this build");
}

// Many requests from the main thread while outcomes are posted from the transfer thread.
TEST(ThreadedWebAccess, ManyRequestsAllArriveOnce) {
    LoopbackServer server;
    std::atomic<int> served{0};
    server.server.Get("/n", [&](const httplib::Request&, httplib::Response& res) {
        ++served;
        res.set_content("n", "text/plain");
    });
    server.start();
    WebWorld world;
    std::vector<std::shared_ptr<const kits::WebRequest>> requests;
    // Four waves of ten. A frame after each request lets outcomes come in while later transfers
    // are still starting; finishing covers the earlier waves again, whose requests are already
    // done.
    for (int wave = 0; wave < 4; ++wave) {
        for (int i = 0; i < 10; ++i) {
            requests.push_back(world.web->get(server.url("/n"), WebBody::Text));
            world.engine.advance(0.001f);
        }
        for (auto& r : requests) world.finish(r);
    }
    for (auto& r : requests) EXPECT_TRUE(r->ok && r->text == "n") << r->error;
    // Exactly 40 for 40 requests: none was lost and none was sent twice.
    EXPECT_EQ(served.load(), 40);
}

}  // namespace
}  // namespace web_test
