#include "kits/web/browser/fetch_web_access.h"

#include <emscripten/fetch.h>

#include <algorithm>
#include <cstring>

#include "platform/picture_decoder.h"
#include "kits/web/printable.h"
#include "kits/web/web_rules.h"

namespace kits {

struct FetchWebAccess::Transfer {
    FetchWebAccess* owner = nullptr;  // null once the client has gone: the outcome is dropped
    std::shared_ptr<WebRequest> request;
    std::size_t cap = 0;
    bool too_big = false;
    bool closing = false;  // emscripten_fetch_close calls the error handler itself

    static void succeeded(emscripten_fetch_t* f) { end(f, true); }
    static void failed(emscripten_fetch_t* f) { end(f, false); }

    // A body over the cap is cut off as soon as the browser reports it (its announced length or what has
    // arrived), so no more than the cap and one network chunk is held.
    static void progress(emscripten_fetch_t* f) {
        auto* t = static_cast<Transfer*>(f->userData);
        if (t->closing) return;
        if (f->totalBytes > t->cap || f->dataOffset + f->numBytes > t->cap) {
            t->too_big = true;
            t->closing = true;
            t->outcome(f, false);
            emscripten_fetch_close(f);
            delete t;
        }
    }

    static void end(emscripten_fetch_t* f, bool success) {
        auto* t = static_cast<Transfer*>(f->userData);
        if (t->closing) return;  // inside our own emscripten_fetch_close: the transfer is ending already
        t->closing = true;
        t->outcome(f, success);
        emscripten_fetch_close(f);
        delete t;
    }

    void outcome(emscripten_fetch_t* f, bool success) {
        if (!owner) return;
        auto& running = owner->running_;
        running.erase(std::remove(running.begin(), running.end(), this), running.end());
        const WebLimits& limits = owner->limits_;
        WebRequest out;
        out.status = f->status == static_cast<unsigned short>(-1) ? 0 : f->status;
        if (too_big) {
            out.error = "the body is larger than " + kib(cap);
        } else if (!success && out.status == 0) {
            // The browser says no more: no connection, the time limit, or a server of another origin whose
            // CORS headers do not let this page read it.
            out.error = f->statusText[0] ? std::string("no answer: ") + f->statusText
                                         : "no answer (the network, the time limit or the server's CORS headers)";
        } else if (out.status < 200 || out.status > 299) {
            out.error = "the server answered " + std::to_string(out.status);
        } else if (f->numBytes > cap) {
            out.error = "the body is larger than " + kib(cap);
        } else {
            std::string body(f->data, static_cast<std::size_t>(f->numBytes));
            if (request->body == WebBody::Picture) {
                out.picture = decode_picture(body, limits.picture_side, request->url, out.error);
                out.ok = out.picture != nullptr;
            } else {
                out.text = std::move(body);
                out.ok = true;
            }
        }
        // As from the desktop's client, the outcome lands at the start of a frame.
        eng::Engine* engine = &owner->engine_;
        owner->engine_.post([request = request, out = std::move(out), engine]() mutable {
            request->status = out.status;
            request->ok = out.ok;
            request->error = std::move(out.error);
            request->text = std::move(out.text);
            request->picture = std::move(out.picture);
            request->done = true;
            if (!request->ok)
                engine->log().warn("web", "", std::string("GET \"") + printable(request->url) + "\" failed: " + printable(request->error));
        });
    }
};

FetchWebAccess::FetchWebAccess(eng::Engine& engine, WebLimits limits) : engine_(engine), limits_(limits) {}

FetchWebAccess::~FetchWebAccess() {
    // The browser may still answer: the transfers stay until it does, and then drop their outcomes.
    for (Transfer* t : running_) t->owner = nullptr;
}

std::shared_ptr<const WebRequest> FetchWebAccess::get(std::string url, WebBody body) {
    auto request = open_request(engine_, requests_, kept_requests, url, body);
    if (request->done) return request;
    auto* t = new Transfer;
    t->owner = this;
    t->request = request;
    t->cap = body == WebBody::Picture ? limits_.picture_bytes : limits_.text_bytes;
    running_.push_back(t);

    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.timeoutMSecs = static_cast<unsigned>(limits_.total_seconds * 1000);
    attr.userData = t;
    attr.onsuccess = &Transfer::succeeded;
    attr.onerror = &Transfer::failed;
    attr.onprogress = &Transfer::progress;
    emscripten_fetch(&attr, url.c_str());
    return request;
}

std::vector<std::shared_ptr<const WebRequest>> FetchWebAccess::requests() const {
    return {requests_.begin(), requests_.end()};
}

bool FetchWebAccess::settle(double) { return running_.empty(); }

}  // namespace kits
