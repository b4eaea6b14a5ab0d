#pragma once
// Where an instantiated template finds the pictures its settings name: a content package or
// the built-in resources. Components that draw ask it for bytes and make their own textures.
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/Result.h"

namespace sl {

class AssetSource {
  public:
    virtual ~AssetSource() = default;
    // For log lines ("book_1.en", "built-in").
    virtual std::string_view sourceName() const = 0;
    virtual Result<std::vector<std::uint8_t>> loadImageBytes(std::string_view name) = 0;
};

}  // namespace sl
