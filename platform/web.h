#pragma once
// Web access: an HTTP GET that a waiting routine can wait for, whose body is read as text or as a
// picture, and a reader that fills a record's declared fields from a JSON object by name.
//
//   auto request = kits::web_get(engine(), url, kits::WebBody::Text);
//   co_await kits::wait_for(request);                  // never blocks the frame
//   AdModel m;
//   if (request->ok) kits::read_record(request->text, m, error);
//
// The service is an engine system (engine.system<kits::WebAccess>()); without one every request ends
// at once as failed. Everything the server sends is outside input: the implementation bounds time,
// size, redirects and pictures, and a request past any limit ends failed with its reason.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/field_codec.h"
#include "platform/engine/routine.h"
#include "platform/engine/ui.h"

namespace kits {

// How the body is read; each kind has its own size limit.
enum class WebBody { Text, Picture };

// A request in flight and, once done, its outcome. Written only on the main thread (the service posts
// the outcome there), so a routine reads it without locks.
struct WebRequest {
    std::string url;
    WebBody body = WebBody::Text;
    bool done = false;
    // Done with a 2xx answer inside every limit (and, for a picture, decoded).
    bool ok = false;
    long status = 0;    // the HTTP status of the last answer; 0 when none came
    std::string error;  // why it is not ok
    std::string text;   // WebBody::Text: the body
    // WebBody::Picture: the decoded picture, the whole of it, pivot at its centre.
    std::shared_ptr<const eng::Sprite> picture;
};

class WebAccess : public eng::System {
public:
    // Starts a GET of url (http or https only) and returns at once; the outcome is filled in on the
    // main thread, at the start of a later frame. Main thread only.
    virtual std::shared_ptr<const WebRequest> get(std::string url, WebBody body) = 0;
};

// The engine's web access, or a request that is already done and failed when it has none.
inline std::shared_ptr<const WebRequest> web_get(eng::Engine& engine, std::string url, WebBody body) {
    if (WebAccess* web = engine.system<WebAccess>()) return web->get(std::move(url), body);
    auto r = std::make_shared<WebRequest>();
    r->url = std::move(url);
    r->body = body;
    r->done = true;
    r->error = "no web access in this build";
    return r;
}

// A waiting routine resumes once the request is done.
inline eng::WaitAwaiter wait_for(std::shared_ptr<const WebRequest> request) {
    return eng::wait_until([request = std::move(request)] { return !request || request->done; });
}

// Parses text as one JSON object (nesting is capped); nothing, with error set, for anything else.
std::optional<eng::Value> parse_json_object(std::string_view text, std::string& error);

namespace detail {
// Web data names no scene objects or assets: such fields are never filled from it.
class NoSceneReferences final : public eng::FieldContext {
public:
    eng::Object* resolve_object(const eng::Value&, std::string& error) override {
        error = "web data cannot refer to scene objects";
        return nullptr;
    }
    std::shared_ptr<const void> resolve_asset(std::type_index, const eng::Value&, std::string& error) override {
        error = "web data cannot refer to assets";
        return nullptr;
    }
};
}  // namespace detail

// Fills the fields record declares from the object's members of the same name. Other members are
// ignored; a member of the wrong kind (or out of range) leaves its field as it was.
template <eng::DescribedRecord R>
void fill_record(const eng::Value& object, R& record) {
    detail::NoSceneReferences context;
    for (const auto& field : eng::RecordBuilder<R>::get().fields) {
        const eng::Value* member = object.find(field.name);
        if (!member) continue;
        R attempt = record;
        std::string ignored;
        if (field.read(*member, attempt, context, ignored)) record = std::move(attempt);
    }
}

// parse_json_object then fill_record: false (record untouched, error saying why: not JSON and where,
// a repeated key, nesting too deep, not an object) when text is not one JSON object.
template <eng::DescribedRecord R>
bool read_record(std::string_view text, R& record, std::string& error) {
    auto object = parse_json_object(text, error);
    if (!object) return false;
    fill_record(*object, record);
    return true;
}

}  // namespace kits
