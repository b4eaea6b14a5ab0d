#pragma once
// Textures made from the pictures of an asset source (a package, the built-in resources),
// keyed by source and name, so that every template instance and every chapter resource that
// names the same picture shares one texture. The cache does not keep textures alive: whoever
// uses one holds it. preload() decodes many pictures on worker threads at once (decoding is
// the slow part of loading a chapter); the textures are made on the main thread.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/render/Sprite.h"
#include "platform/template/AssetSource.h"

namespace sl {

class PictureCache final : public EngineService {
  public:
    explicit PictureCache(Engine& engine) : engine_(engine) {}

    // The texture, or null when the source has no such picture or it cannot be decoded
    // (logged once per picture).
    TextureRef texture(AssetSource& source, std::string_view name);
    // Loads every picture not loaded yet; the answer holds one texture (or null) per name.
    std::vector<TextureRef> preload(AssetSource& source, const std::vector<std::string>& names);
    TextureRef find(const AssetSource& source, std::string_view name) const;

  private:
    static std::string keyOf(const AssetSource& source, std::string_view name);
    TextureRef remember(const std::string& key, TextureRef texture);

    Engine& engine_;
    std::unordered_map<std::string, std::weak_ptr<Texture>> textures_;
};

}  // namespace sl
