#pragma once
// Dresses the player's own character: puts the chosen clothes, hair, headdress and necklace
// pictures into fixed picture slots (a new picture shows at once under a 0.2 s fading copy of
// the old one), and replaces the whole face part with the face the player chose. The choices
// are read from the player's story data for a book; the pictures and face templates come from
// the chapter's resources unless another source is set.
#include <array>
#include <map>
#include <string>
#include <string_view>

#include "characters/CharacterResourceSource.h"
#include "characters/DestroyWatch.h"
#include "characters/DressUpTypes.h"
#include "platform/core/Component.h"

namespace sl {

class Image;

class CharacterDressUp : public Component, public DestroyListener {
  public:
    static constexpr double fadeDuration = 0.2;
    // The slots of DressUpPartType 0..5, found by these paths below the character root.
    static constexpr std::array<std::string_view, 6> slotPaths{
        "characterGroup/bodyMask/body",          "characterGroup/outfitMask/body",
        "characterGroup/hairFrontLayout/hair",   "characterGroup/hairBackLayer/hair",
        "characterGroup/headdress/headdressObj", "characterGroup/necklace/necklaceObj"};

    ~CharacterDressUp() override;

    // The stored choice for the part in the book ("" when nothing applies): the value names a
    // `Dress` picture, or for a custom part a `CharacterPart` template.
    static std::string GetPlayerChosenID(DressUpPartType part, int bookID, int chapterID);
    static std::string GetPlayerChosenID(CustomCharacterPartType part, int bookID, int chapterID);

    void LoadPlayerChosenDress(DressUpPartType part, int bookID, int chapterID);
    void LoadPlayerChosenCharacterPart(CustomCharacterPartType part, int bookID, int chapterID);

    // An empty name does nothing; a name the resources lack is logged and changes nothing.
    void LoadDress(DressUpPartType part, std::string_view dressName);
    // An invalid picture takes the slot's picture off (UnDress).
    void LoadDress(DressUpPartType part, const Sprite& picture);
    void UnDress(DressUpPartType part);
    // The slot for a part type, or null (NormalOutfit, EventOverrideOutfit, a missing node).
    Image* getDressPartImage(DressUpPartType part);
    // Gives a slot its image instead of the one at its path (before or after waking).
    void assignSlot(DressUpPartType part, Image* image);

    void LoadCharacterPart(CustomCharacterPartType part, std::string_view partName);
    void LoadCharacterPart(CustomCharacterPartType part, const CharacterPartTemplate& partTemplate);
    const std::map<CustomCharacterPartType, CharacterPartTemplate>& loadedCharacterPart() const {
        return loadedCharacterPart_;
    }

    // Where pictures and templates are looked up; null: the chapter's resources.
    void setResources(CharacterResourceSource* resources) { resources_ = resources; }

    void onWatchedDestroyed(const void* nodeOrComponent) override;

  protected:
    void awake() override;
    void onDestroy() override;

  private:
    void findSlots();
    void crossFadeCopy(Image& slot);
    Sprite lookUpDress(std::string_view name);
    CharacterPartTemplate lookUpPart(std::string_view name);
    void placePart(CustomCharacterPartType part, const CharacterPartTemplate& source);

    std::array<Image*, 6> slots_{};
    std::array<bool, 6> assigned_{};
    bool slotsFound_ = false;
    std::map<CustomCharacterPartType, CharacterPartTemplate> loadedCharacterPart_;
    CharacterResourceSource* resources_ = nullptr;
};

}  // namespace sl
