#pragma once
// Pictures of shaped text runs, white so a label can tint them, kept by font face and text.
// Laying out a text again (a reveal appends its next segment) finds the runs it drew before,
// so only new words are rendered. Runs no label uses any more are dropped past a limit.
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/core/Engine.h"
#include "platform/render/Sprite.h"

namespace sl {

class DrawContext;
class FontFace;

class TextRunCache : public EngineService {
  public:
    explicit TextRunCache(Engine&) {}
    TextRunCache() = default;

    // The run's picture, rendered now if it is new; null when the text cannot be rendered.
    TextureRef get(DrawContext& context, FontFace& face, std::string_view text);
    std::size_t size() const { return runs_.size(); }
    std::size_t rendered() const { return rendered_; }

    static constexpr std::size_t keepAtMost = 4096;

  private:
    void trim();

    std::unordered_map<std::string, TextureRef> runs_;
    std::string key_;
    std::size_t rendered_ = 0;
};

}  // namespace sl
