#pragma once
// Stand-ins for the few C++20 library facilities that the browser build's standard library (libc++ 13)
// lacks, so both builds compile one source: eng::bit_cast, and the coroutine types under eng::coro
// (<coroutine> where the library has it, <experimental/coroutine> otherwise). Number text, which that
// library cannot convert either, is in platform/engine/number_text.h.
#include <type_traits>

#if __has_include(<coroutine>)
#include <coroutine>
namespace eng::coro {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace eng::coro
#else
#include <experimental/coroutine>
namespace eng::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace eng::coro
#endif

namespace eng {

// std::bit_cast: the object representation of from, read as a To of the same size.
template <class To, class From>
    requires(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> && std::is_trivially_copyable_v<From>)
constexpr To bit_cast(const From& from) noexcept {
    return __builtin_bit_cast(To, from);
}

}  // namespace eng
