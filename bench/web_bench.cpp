// The web access: reading the cross-promotion record, refusing a body nested too deep, decoding a
// promotion picture, and one GET's round trip through the transfer thread to a loopback server and
// back to the main thread.
#include <benchmark/benchmark.h>

#include "kits/web/curl_web_access.h"
#include "platform/picture_decoder.h"
#include "platform/web.h"
#include "tests/kits/loopback_server.h"
#include "tests/kits/promo_record.h"

namespace {

using web_test::Promo;

void BM_ReadPromotionRecord(benchmark::State& state) {
    const std::string body =
        R"({"pakagenname": "com.maker.othergame", "url": "https://promo.example.com/banners/big.png", "bit": 1, "extra": [1, 2, 3]})";
    for (auto _ : state) {
        // A fresh record and error string in each pass keep one parse from affecting the next.
        Promo p;
        std::string error;
        benchmark::DoNotOptimize(kits::read_record(body, p, error));
    }
}
BENCHMARK(BM_ReadPromotionRecord);

void BM_RefuseDeepNesting(benchmark::State& state) {
    // The prefix is six characters, so with 262,138 brackets the body is exactly 256 KiB, and no
    // bracket is ever closed.
    const std::string body = "{\"a\": " + std::string(256 * 1024 - 6, '[');
    for (auto _ : state) {
        Promo p;
        std::string error;
        benchmark::DoNotOptimize(kits::read_record(body, p, error));
    }
    // Gives a bytes-per-second rate that counts the full body, even if the reader stops early.
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(body.size()));
}
BENCHMARK(BM_RefuseDeepNesting);

void BM_DecodePicture(benchmark::State& state) {
    // The side in pixels comes from Arg below, 256 or 1024; the picture is made once, outside the
    // timed loop.
    const int side = static_cast<int>(state.range(0));
    const std::string png = web_test::make_picture(side, side);
    for (auto _ : state) {
        std::string error;
        benchmark::DoNotOptimize(kits::decode_picture(png, 4096, "bench", error));
    }
    state.SetLabel(std::to_string(png.size() / 1024) + " KiB of PNG");
}
BENCHMARK(BM_DecodePicture)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond);

void BM_LoopbackRoundTrip(benchmark::State& state) {
    // Declared before the engine, so it is destroyed after it and outlives the web system that
    // talks to it.
    web_test::LoopbackServer server;
    server.server.Get("/scrape/data", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(R"({"pakagenname": "com.maker.othergame"})", "application/json");
    });
    server.start();
    eng::Engine engine;
    // The engine takes ownership of the system, so the raw pointer below is good only while the
    // engine lives.
    engine.add_system(std::make_unique<kits::CurlWebAccess>(engine));
    auto* web = engine.system<kits::CurlWebAccess>();
    const std::string url = server.url("/scrape/data");
    for (auto _ : state) {
        // The reply is read only after settle and then advance(0), the two calls that bring the
        // result back to the main thread.
        auto r = web->get(url, kits::WebBody::Text);
        web->settle(5);
        engine.advance(0);
        if (!r->ok) state.SkipWithError(r->error.c_str());
    }
}
BENCHMARK(BM_LoopbackRoundTrip)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
