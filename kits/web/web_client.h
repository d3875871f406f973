#pragma once
// The web access the game is built with: libcurl on the desktop, the browser's own requests
// (emscripten_fetch) in the browser build. Both take the same limits and answer the same calls.
#ifdef __EMSCRIPTEN__
#include "kits/web/browser/fetch_web_access.h"
namespace kits {
using WebClient = FetchWebAccess;
}
#else
#include "kits/web/curl_web_access.h"
namespace kits {
using WebClient = CurlWebAccess;
}
#endif
