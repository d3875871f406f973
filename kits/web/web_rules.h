#pragma once
// The rules both web clients apply to a request: which addresses are fetched, and how a body cap is named.
#include <algorithm>
#include <cctype>
#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <string_view>

#include "kits/web/printable.h"
#include "platform/web.h"

namespace kits {

inline bool starts_with_nocase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           });
}

// Only http and https are fetched (file:, ftp:, an empty address are refused before anything is sent);
// the reason when url is refused, empty when it may be fetched.
inline std::string refusal(std::string_view url) {
    if (url.empty()) return "no address";
    if (!starts_with_nocase(url, "http://") && !starts_with_nocase(url, "https://")) return "only http and https addresses are fetched";
    return {};
}

// A new request for url, kept among the latest (at most kept, oldest first); already done and failed,
// and said in the log, when its address is refused.
inline std::shared_ptr<WebRequest> open_request(eng::Engine& engine, std::deque<std::shared_ptr<const WebRequest>>& latest,
                                                std::size_t kept, const std::string& url, WebBody body) {
    auto request = std::make_shared<WebRequest>();
    request->url = url;
    request->body = body;
    latest.push_back(request);
    if (latest.size() > kept) latest.pop_front();
    if (std::string why = refusal(url); !why.empty()) {
        request->done = true;
        request->error = std::move(why);
        engine.log().warn("web", "", std::string("GET \"") + printable(url) + "\" refused: " + request->error);
    }
    return request;
}

inline std::string kib(std::size_t bytes) { return std::to_string(bytes / 1024) + " KiB"; }

}  // namespace kits
