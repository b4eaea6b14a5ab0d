#pragma once
// Where dress-up finds the pictures and face templates that the player's stored choices name:
// the chapter's resources (ChapterCharacterResources) or, in tests and tools, anything else.
#include <memory>
#include <string_view>

#include "platform/render/Sprite.h"
#include "platform/template/AssetSource.h"
#include "platform/template/TemplateDocument.h"

namespace sl {

// A character part template (a face with its expressions) and where its pictures come from.
struct CharacterPartTemplate {
    std::shared_ptr<const TemplateDocument> document;
    std::shared_ptr<AssetSource> pictures;

    explicit operator bool() const { return document != nullptr; }
};

class CharacterResourceSource {
  public:
    virtual ~CharacterResourceSource() = default;
    // The `Dress` picture of that name; an invalid sprite when there is none.
    virtual Sprite findDress(std::string_view name) = 0;
    // The `CharacterPart` template of that name; empty when there is none.
    virtual CharacterPartTemplate findCharacterPart(std::string_view name) = 0;
};

}  // namespace sl
