#pragma once
// The four kinds of asset a content package holds, as the manifest spells them.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace sl {

enum class AssetKind : std::uint8_t { text, image, audio, nodeTemplate };

inline constexpr std::array<AssetKind, 4> allAssetKinds{AssetKind::text, AssetKind::image,
                                                        AssetKind::audio, AssetKind::nodeTemplate};

// "text", "image", "audio", "template".
constexpr std::string_view assetKindName(AssetKind kind) {
    switch (kind) {
        case AssetKind::text:
            return "text";
        case AssetKind::image:
            return "image";
        case AssetKind::audio:
            return "audio";
        case AssetKind::nodeTemplate:
            return "template";
    }
    return "text";
}

constexpr std::optional<AssetKind> parseAssetKind(std::string_view name) {
    for (AssetKind k : allAssetKinds)
        if (assetKindName(k) == name) return k;
    return std::nullopt;
}

}  // namespace sl
