#pragma once
// The coroutine library under one name: standard C++20 where the library has it, the
// experimental namespace of older libc++ (the browser build's) otherwise. Both compilers take
// the same coroutine code; only the namespace differs.
#if __has_include(<coroutine>)
#include <coroutine>
namespace sl::coro {
using std::coroutine_handle;
using std::noop_coroutine;
using std::suspend_always;
using std::suspend_never;
}  // namespace sl::coro
#else
#include <experimental/coroutine>
namespace sl::coro {
using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace sl::coro
#endif
