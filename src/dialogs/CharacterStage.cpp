/*
 * Applies looks, clothes and sizes to a character node, and names the resources that the player's
 * own choices need. The functions keep no state; each looks up the component it needs on the node
 * and does nothing to it when that is absent.
 */
#include "dialogs/CharacterStage.h"

#include "characters/CharacterDressUp.h"
#include "characters/CharacterHandler.h"
#include "platform/core/Node.h"
#include "platform/render/Image.h"

namespace sl::CharacterStage {

void changeLook(Node& character, int emotionID, int cardID) {
    auto* handler = character.getComponent<CharacterHandler>();
    if (!handler) return;
    handler->ChangeEmotion(emotionID);
    handler->ChangeBackGroundImage(cardID);
}

void dressForBook(Node& character, int bookID, int chapterID) {
    auto* dressUp = character.getComponent<CharacterDressUp>();
    if (!dressUp) return;
    dressUp->LoadPlayerChosenCharacterPart(CustomCharacterPartType::emotion, bookID, chapterID);
    for (DressUpPartType part :
         {DressUpPartType::SelectedOutfit, DressUpPartType::Hair, DressUpPartType::HairBack,
          DressUpPartType::HeadDress, DressUpPartType::Necklace})
        dressUp->LoadPlayerChosenDress(part, bookID, chapterID);
}

// Size is pixels divided by pixels per unit: 200 x 400 at 100 gives 2 x 4 units. A density of zero
// or less counts as 100. A node without a valid sprite keeps its size, but its children are still
// visited.
void sizePicturesToSprites(Node& character) {
    if (auto* image = character.getComponent<Image>(); image && image->sprite().valid()) {
        const Sprite& sprite = image->sprite();
        float ppu = sprite.pixelsPerUnit > 0 ? sprite.pixelsPerUnit : 100.0f;
        character.setSize(sprite.pixelSize() * (1.0f / ppu));
        character.setPivot(sprite.pivot);
    }
    for (const auto& child : character.children()) sizePicturesToSprites(*child);
}

std::vector<ChapterResource> playerChosenResources(int bookID, int chapterID) {
    std::vector<ChapterResource> list;
    auto add = [&](ChapterResourceType type, std::string name) {
        if (!name.empty()) list.emplace_back(type, std::move(name));
    };
    add(ChapterResourceType::CharacterPart,
        CharacterDressUp::GetPlayerChosenID(CustomCharacterPartType::emotion, bookID, chapterID));
    // Both outfits are requested here, while dressForBook puts on SelectedOutfit.
    for (DressUpPartType part :
         {DressUpPartType::NormalOutfit, DressUpPartType::EventOverrideOutfit,
          DressUpPartType::Hair, DressUpPartType::HairBack, DressUpPartType::HeadDress,
          DressUpPartType::Necklace})
        add(ChapterResourceType::Dress,
            CharacterDressUp::GetPlayerChosenID(part, bookID, chapterID));
    return list;
}

}  // namespace sl::CharacterStage
