/*
 * Answers dress-up's lookups by name from the resources of the loaded chapter. Each finder checks
 * what type the stored content really has and gives an empty result for a missing name or an
 * unexpected type, so callers have to test what they get.
 */
#include "characters/ChapterCharacterResources.h"

#include <any>

#include "content/ChapterResourcesLoader.h"
#include "story/interpreter/IChapterResources.h"

namespace sl {

ChapterCharacterResources ChapterCharacterResources::current() {
    ChapterResourcesLoader* loader = ChapterResourcesLoader::instance();
    // With no loader both members are null, and the finders then find nothing.
    return {loader, loader ? loader->ResourcesBundle : nullptr};
}

Sprite ChapterCharacterResources::findDress(std::string_view name) {
    const std::any* found =
        resources_ ? resources_->GetResource(ChapterResourceType::Dress, name) : nullptr;
    if (!found) return {};
    if (const auto* sprite = std::any_cast<Sprite>(found)) return *sprite;
    // A bare texture is wrapped in a sprite, so callers deal with one type.
    if (const auto* texture = std::any_cast<TextureRef>(found)) return Sprite(*texture);
    return {};
}

CharacterPartTemplate ChapterCharacterResources::findCharacterPart(std::string_view name) {
    const std::any* found =
        resources_ ? resources_->GetResource(ChapterResourceType::CharacterPart, name) : nullptr;
    if (!found) return {};
    using Document = std::shared_ptr<const TemplateDocument>;
    if (const auto* document = std::any_cast<Document>(found)) return {*document, pictures_};
    return {};
}

}  // namespace sl
