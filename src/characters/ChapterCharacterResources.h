#pragma once
// Dress-up's view of the loaded chapter resources: `Dress` pictures are sprites (or bare
// textures) and `CharacterPart` templates are parsed documents whose pictures come from the
// book package. current() serves the live chapter resources loader.
#include "characters/CharacterResourceSource.h"

namespace sl {

class IChapterResources;

class ChapterCharacterResources final : public CharacterResourceSource {
  public:
    ChapterCharacterResources(IChapterResources* resources, std::shared_ptr<AssetSource> pictures)
        : resources_(resources), pictures_(std::move(pictures)) {}

    // Over the live ChapterResourcesLoader and its book package (nothing found when no loader
    // is alive).
    static ChapterCharacterResources current();

    Sprite findDress(std::string_view name) override;
    CharacterPartTemplate findCharacterPart(std::string_view name) override;

  private:
    IChapterResources* resources_;
    std::shared_ptr<AssetSource> pictures_;
};

}  // namespace sl
