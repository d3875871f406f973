#pragma once
// A real HTTP server on 127.0.0.1 for the web tests (cpp-httplib), on a free port, serving whatever
// handlers a test gives it; and small pictures made on the spot. Handlers that hold a connection open
// wait through pause(), which returns as soon as the server closes, so no test waits on its server.
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace web_test {

class LoopbackServer {
public:
    LoopbackServer() {
        // One request per connection: a connection the client keeps open would hold stop() for seconds.
        server.set_keep_alive_max_count(1);
        port_ = server.bind_to_any_port("127.0.0.1");
    }
    ~LoopbackServer() { stop(); }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    // Add handlers to server first, then start.
    void start() {
        thread_ = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    void stop() {
        closing_ = true;
        if (thread_.joinable()) {
            server.stop();
            thread_.join();
        }
    }
    std::string address() const { return "http://127.0.0.1:" + std::to_string(port_); }
    std::string url(const std::string& path) const { return address() + path; }
    // Sleeps up to seconds, less when the server is closing; false once it is.
    bool pause(double seconds) const {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!closing_ && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return !closing_;
    }
    // The paths asked for, in order (from the server's threads).
    std::vector<std::string> paths() const {
        std::lock_guard lock(mutex_);
        return paths_;
    }

    httplib::Server server;

    // Call from handlers to note a request.
    void note(const httplib::Request& r) {
        std::lock_guard lock(mutex_);
        paths_.push_back(r.path);
    }

private:
    int port_ = 0;
    std::atomic<bool> closing_{false};
    std::thread thread_;
    mutable std::mutex mutex_;
    std::vector<std::string> paths_;
};

// A w × h picture whose pixel (x, y) is (x, y, 7, 255), as PNG or JPEG bytes.
inline std::string make_picture(int w, int h, bool jpeg = false) {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * w + x) * 4];
            p[0] = static_cast<std::uint8_t>(x), p[1] = static_cast<std::uint8_t>(y), p[2] = 7, p[3] = 255;
        }
    std::string out;
    auto append = [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
    };
    if (jpeg) stbi_write_jpg_to_func(append, &out, w, h, 4, rgba.data(), 95);
    else stbi_write_png_to_func(append, &out, w, h, 4, rgba.data(), w * 4);
    return out;
}

// A PNG whose header claims w × h pixels although it holds 1 × 1.
inline std::string png_claiming(std::uint32_t w, std::uint32_t h) {
    std::string png = make_picture(1, 1);
    for (int i = 0; i < 4; ++i) {
        png[16 + i] = static_cast<char>(w >> (24 - 8 * i));
        png[20 + i] = static_cast<char>(h >> (24 - 8 * i));
    }
    return png;
}

}  // namespace web_test
