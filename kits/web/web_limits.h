#pragma once
// The bounds every web request is held to. A server is outside input: whatever it sends, a request
// ends within total_seconds and holds at most the body cap of its kind in memory.
#include <cstddef>

namespace kits {

struct WebLimits {
    double connect_seconds = 5;
    double total_seconds = 15;  // the whole request, redirects and a slow body included
    std::size_t text_bytes = 256 * 1024;
    std::size_t picture_bytes = 8 * 1024 * 1024;
    int picture_side = 4096;  // widest and tallest decoded picture, in pixels
    int redirects = 3;        // followed only to http and https
    int connections_per_host = 4;  // further requests to the host wait for one to finish
};

}  // namespace kits
