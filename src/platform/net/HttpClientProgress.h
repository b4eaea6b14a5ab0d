#pragma once
// How far a transfer got: written by whichever side moves the bytes (curl's network thread,
// or the browser's fetch callbacks), read by HttpClient::progress on the main thread.
#include <atomic>
#include <cstdint>

#include "platform/net/HttpClient.h"

namespace sl {

struct HttpClient::Progress {
    std::atomic<std::uint64_t> bodyBytes{0};
    std::atomic<std::int64_t> contentLength{-1};
};

}  // namespace sl
