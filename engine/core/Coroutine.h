#pragma once
// The web toolchain's clang 14 with libc++ only knows the coroutine types under std::experimental;
// everywhere else they are in <coroutine>. Engine code names them through engine::coro.

#if defined(__EMSCRIPTEN__) || !__has_include(<coroutine>)
#include <experimental/coroutine>
namespace engine::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace engine::coro
#else
#include <coroutine>
namespace engine::coro {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace engine::coro
#endif
