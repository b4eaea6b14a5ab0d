#pragma once
// A running fingerprint of what a frame would show: drawables and the renderer mix in every
// value their drawing depends on, so that two equal fingerprints mean two equal frames.
#include <cstdint>
#include <cstring>
#include <string_view>

#include "platform/core/Math.h"

namespace sl {

class DrawState {
  public:
    DrawState& add(std::uint64_t v) {
        // FNV-1a over the value's bytes, folded in one step.
        hash_ = (hash_ ^ v) * 0x100000001b3ULL;
        hash_ ^= hash_ >> 29;
        return *this;
    }
    DrawState& add(float v) {
        std::uint32_t bits;  // memcpy, not std::bit_cast: the browser's libc++ lacks it
        std::memcpy(&bits, &v, sizeof bits);
        return add(std::uint64_t{bits});
    }
    DrawState& add(bool v) { return add(static_cast<std::uint64_t>(v ? 1 : 2)); }
    DrawState& add(int v) { return add(static_cast<std::uint64_t>(static_cast<std::uint32_t>(v))); }
    DrawState& add(const void* p) { return add(static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(p))); }
    DrawState& add(Vec2 v) { return add(v.x).add(v.y); }
    DrawState& add(Color c) { return add(c.r).add(c.g).add(c.b).add(c.a); }
    DrawState& add(std::string_view text) {
        for (unsigned char c : text) hash_ = (hash_ ^ c) * 0x100000001b3ULL;
        return add(static_cast<std::uint64_t>(text.size()));
    }
    std::uint64_t value() const { return hash_; }

  private:
    std::uint64_t hash_ = 0xcbf29ce484222325ULL;
};

}  // namespace sl
