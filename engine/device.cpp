/*
 * Vets web addresses, keeps the accepted ones and escapes text for use inside them. open_url puts
 * an address through web_address: one that passes is appended to opened_urls_, one that fails is
 * logged in its printable form and refused. percent_encode stands apart from that path and touches
 * no shared state.
 */
#include "platform/engine/device.h"

#include "platform/engine/log.h"

namespace eng {

namespace {

// Folds only the letters of s, and only ASCII ones, so prefix must be given in lower case.
bool starts_with_nocase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = s[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

bool web_address(std::string_view url) {
    std::size_t rest = 0;
    if (starts_with_nocase(url, "https://")) rest = 8;
    else if (starts_with_nocase(url, "http://")) rest = 7;
    else return false;
    // Spaces and control characters are refused anywhere in the address, not just in the host.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false;
    // A host must follow the scheme: "https://" alone or "https:///path" opens nothing useful.
    return rest < url.size() && url[rest] != '/' && url[rest] != '?' && url[rest] != '#';
}

// The refused address as it may appear in a log line: bounded, control characters shown as '?'.
std::string printable(std::string_view url) {
    constexpr std::size_t shown = 200;
    std::string out;
    for (unsigned char c : url.substr(0, shown)) out += (c < 0x20 || c == 0x7f) ? '?' : static_cast<char>(c);
    if (url.size() > shown) out += "...";
    return out;
}

}  // namespace

std::string percent_encode(std::string_view value) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(value.size());
    for (unsigned char c : value) {
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            // High half first, then low: a space, 0x20, becomes %20, and a two-byte UTF-8
            // character becomes two such groups.
            out += hex[c >> 4];
            out += hex[c & 0xf];
        }
    }
    return out;
}

bool Device::open_url(std::string_view url) {
    if (!web_address(url)) {
        if (log_) log_->warn("Device", "", "refused to open \"" + printable(url) + "\": only http and https addresses are opened");
        return false;
    }
    opened_urls_.emplace_back(url);
    return true;
}

}  // namespace eng
