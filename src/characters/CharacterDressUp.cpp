/*
 * Dresses a character in two ways: by swapping the picture of a fixed slot, or by replacing a
 * whole set of variants with a copy built from a template. Both can start from the player's stored
 * choice, which becomes a resource name and is looked up in the assigned source or else in the
 * live chapter's resources. Slots are found once and kept as raw pointers, which DestroyWatch
 * clears when an image goes. Replaced parts are handed to the CharacterHandler on the same node,
 * without which they are not loaded.
 */
#include "characters/CharacterDressUp.h"

#include "characters/ChapterCharacterResources.h"
#include "characters/CharacterHandler.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/render/Image.h"
#include "platform/render/RenderTweens.h"
#include "platform/template/Instantiate.h"
#include "platform/tween/TweenManager.h"
#include "story/data/GamePlayerStore.h"
#include "story/data/PlayerDataKeys.h"

namespace sl {
namespace {

// A part whose number lies outside slotPaths has no slot; getDressPartImage then gives null and
// the callers do nothing.
std::optional<std::size_t> slotIndex(DressUpPartType part) {
    const int index = static_cast<int>(part);
    if (index < 0 || index >= static_cast<int>(CharacterDressUp::slotPaths.size()))
        return std::nullopt;
    return static_cast<std::size_t>(index);
}

// Same texture and same area of it: enough to tell that a change would not be seen.
bool samePicture(const Sprite& a, const Sprite& b) {
    return a.texture == b.texture && a.pixelRect() == b.pixelRect();
}

std::string stored(std::string_view key, int bookID, int chapterID) {
    return GamePlayerStore::loadPlayerData(key, bookID, chapterID);
}

// Copies everything but the sprite, which the fading copy gets when it is made.
void copyImage(const Image& from, Image& to) {
    to.setColor(from.color());
    to.setType(from.type());
    to.setFillMethod(from.fillMethod());
    to.setFillAmount(from.fillAmount());
    to.setFillOrigin(from.fillOrigin());
    to.setFillClockwise(from.fillClockwise());
    to.setPreserveAspect(from.preserveAspect());
    to.setFlipX(from.flipX());
    to.setDrawEmptyAsColor(from.drawEmptyAsColor());
    to.setRaycastTarget(from.raycastTarget());
}

}  // namespace

CharacterDressUp::~CharacterDressUp() {
    // Done in onDestroy as well, so the watch does not keep a pointer to this object whichever
    // comes first.
    DestroyWatch::remove(*this);
}

void CharacterDressUp::awake() {
    findSlots();
}

void CharacterDressUp::onDestroy() {
    DestroyWatch::remove(*this);
}

// --- stored choices ---

std::string CharacterDressUp::GetPlayerChosenID(DressUpPartType part, int bookID, int chapterID) {
    using K = PlayerDataKeys;
    switch (part) {
        case DressUpPartType::SelectedOutfit: {
            // An event outfit overrides the normal one while it is stored; when it is empty the
            // normal outfit counts again.
            std::string event = stored(K::CHOOSE_CHAR_EVENT_OUTFIT_KEY, bookID, chapterID);
            return event.empty() ? stored(K::CHOOSE_CHAR_OUTFIT_KEY, bookID, chapterID) : event;
        }
        case DressUpPartType::NormalOutfit:
            return stored(K::CHOOSE_CHAR_OUTFIT_KEY, bookID, chapterID);
        case DressUpPartType::EventOverrideOutfit:
            return stored(K::CHOOSE_CHAR_EVENT_OUTFIT_KEY, bookID, chapterID);
        case DressUpPartType::Hair:
            return stored(K::CHOOSE_CHAR_HAIR_KEY, bookID, chapterID);
        case DressUpPartType::HairBack: {
            std::string hair = stored(K::CHOOSE_CHAR_HAIR_KEY, bookID, chapterID);
            // The back hair follows the chosen hair: "hair_3" gives "hair_3_back". Without a
            // choice the result must stay empty, as a lone "_back" would be looked up and logged
            // as missing.
            return hair.empty() ? std::string() : hair + "_back";
        }
        case DressUpPartType::HeadDress:
            return stored(K::CHOOSE_CHAR_HEADDRESS_KEY, bookID, chapterID);
        case DressUpPartType::Necklace:
            return stored(K::CHOOSE_CHAR_NECKLACE_KEY, bookID, chapterID);
        // The body is not a stored choice, and the empty name makes LoadDress leave the slot as it
        // is.
        case DressUpPartType::Body:
            return {};
    }
    return {};
}

std::string CharacterDressUp::GetPlayerChosenID(CustomCharacterPartType part, int bookID,
                                                int chapterID) {
    switch (part) {
        case CustomCharacterPartType::emotion:
            return stored(PlayerDataKeys::CHOOSE_CHAR_FACE_KEY, bookID, chapterID);
    }
    return {};
}

void CharacterDressUp::LoadPlayerChosenDress(DressUpPartType part, int bookID, int chapterID) {
    LoadDress(part, GetPlayerChosenID(part, bookID, chapterID));
}

void CharacterDressUp::LoadPlayerChosenCharacterPart(CustomCharacterPartType part, int bookID,
                                                     int chapterID) {
    LoadCharacterPart(part, GetPlayerChosenID(part, bookID, chapterID));
}

// --- picture slots ---

void CharacterDressUp::findSlots() {
    // The search runs once, from awake or from the first use of a slot, whichever is earlier.
    // Nodes added at these paths later are not noticed.
    if (slotsFound_) return;
    slotsFound_ = true;
    DestroyWatch::add(*this);
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        // A slot set by assignSlot wins over its path, even when it was set to null.
        if (assigned_[i]) continue;
        Node* at = node().find(slotPaths[i]);
        slots_[i] = at ? at->getComponent<Image>() : nullptr;
    }
}

void CharacterDressUp::assignSlot(DressUpPartType part, Image* image) {
    std::optional<std::size_t> index = slotIndex(part);
    if (!index) return;
    // Needed here too, because a slot can be assigned before findSlots has run.
    DestroyWatch::add(*this);
    slots_[*index] = image;
    assigned_[*index] = true;
}

Image* CharacterDressUp::getDressPartImage(DressUpPartType part) {
    findSlots();
    std::optional<std::size_t> index = slotIndex(part);
    return index ? slots_[*index] : nullptr;
}

// May be called for objects that are no slot of this character; then nothing matches and nothing
// changes.
void CharacterDressUp::onWatchedDestroyed(const void* gone) {
    for (Image*& slot : slots_)
        if (slot == gone) slot = nullptr;
}

// An empty name means no choice, and an unknown one is logged; in both cases the present picture
// stays. This differs from passing an invalid sprite, which undresses the slot.
void CharacterDressUp::LoadDress(DressUpPartType part, std::string_view dressName) {
    if (dressName.empty()) return;
    Sprite picture = lookUpDress(dressName);
    if (!picture.valid()) {
        logError("Dress not found! DressName : {}", dressName);
        return;
    }
    LoadDress(part, picture);
}

void CharacterDressUp::LoadDress(DressUpPartType part, const Sprite& picture) {
    if (!picture.valid()) {
        UnDress(part);
        return;
    }
    Image* slot = getDressPartImage(part);
    // Returning early for the same picture avoids a needless fade when a choice is loaded again.
    if (!slot || samePicture(slot->sprite(), picture)) return;
    slot->setEnabled(true);
    if (!slot->node().activeInHierarchy()) slot->node().setActive(true);
    // Has to come before setSprite, since the copy takes the old picture from the slot. An empty
    // slot has nothing to fade out.
    if (slot->sprite().valid()) crossFadeCopy(*slot);
    slot->setSprite(picture);
}

void CharacterDressUp::UnDress(DressUpPartType part) {
    Image* slot = getDressPartImage(part);
    if (!slot) return;
    if (slot->node().activeSelf()) slot->node().setActive(false);
    // The picture must go as well: if it stayed, loading the same dress again would count as no
    // change and the slot would remain inactive.
    slot->setSprite({});
}

// The old picture on a copy of the slot, drawn just above it, fading out over the new one.
void CharacterDressUp::crossFadeCopy(Image& slot) {
    Node& original = slot.node();
    Node* parent = original.parent();
    // Without a parent there is no place for a copy, and the picture changes at once.
    if (!parent) return;
    Node& copy = parent->createChild(original.name() + " (fading)");
    copy.setLocalPosition(original.localPosition());
    copy.setLocalRotation(original.localRotation());
    copy.setLocalScale(original.localScale());
    copy.setSize(original.size());
    copy.setPivot(original.pivot());
    // With the slot at index 2 the copy goes to 3, over the slot but still under the parts that
    // are drawn after it.
    copy.setSiblingIndex(original.siblingIndex() + 1);
    Image& image = copy.addComponent<Image>(slot.sprite());
    copyImage(slot, image);
    // The copy belongs to the scene tree and removes itself when the fade is done; nothing else
    // here keeps track of it.
    fade(engine().service<TweenManager>(), image, 0, fadeDuration).onComplete([&copy] {
        copy.destroy();
    });
}

// --- replacing a part ---

void CharacterDressUp::LoadCharacterPart(CustomCharacterPartType part, std::string_view partName) {
    if (partName.empty()) return;
    CharacterPartTemplate found = lookUpPart(partName);
    if (!found) {
        logError("part not found! partName : {}", partName);
        return;
    }
    LoadCharacterPart(part, found);
}

void CharacterDressUp::LoadCharacterPart(CustomCharacterPartType part,
                                         const CharacterPartTemplate& partTemplate) {
    if (!partTemplate || !node().getComponent<CharacterHandler>()) return;
    auto known = loadedCharacterPart_.find(part);
    // Compares the document, not the part's name: loading the one already in place would only
    // rebuild the same nodes.
    if (known != loadedCharacterPart_.end() && known->second.document == partTemplate.document)
        return;
    loadedCharacterPart_[part] = partTemplate;
    placePart(part, partTemplate);
}

// The copy takes the old container's place in the drawing order; the old variants and their
// container go. With no container (or variants straight under the root) the copy goes on top.
void CharacterDressUp::placePart(CustomCharacterPartType part,
                                 const CharacterPartTemplate& source) {
    // Relies on LoadCharacterPart having checked that the handler exists.
    CharacterHandler& handler = *node().getComponent<CharacterHandler>();
    const std::string_view name = customCharacterPartName(part);
    std::unique_ptr<Node> copy = instantiate(*source.document, {source.pictures.get(), nullptr});
    Node* container = handler.variantContainer(name);
    Node* placed = nullptr;
    // When the variants sit straight under the root, the container is the character itself and
    // must not be destroyed.
    if (container && container != &node() && container->parent()) {
        // Read before the copy goes in. A container at index 2 gives way to the copy at 2 and is
        // itself pushed to 3 until it goes.
        const int index = container->siblingIndex();
        placed = &container->parent()->addChild(std::move(copy));
        placed->setSiblingIndex(index);
        // The handler lets go of the old variants before their container is destroyed.
        handler.discardVariants(name);
        // Hidden first, so the old part cannot show beside the new one, whenever the destruction
        // takes effect.
        container->setActive(false);
        container->destroy();
    } else {
        handler.discardVariants(name);
        placed = &node().addChild(std::move(copy));
    }
    // Comes last, so that the new variants join after discardVariants has run; in the other order
    // they could be discarded with the old ones of the same name.
    handler.loopThroughAllChild(*placed);
}

// --- resources ---

Sprite CharacterDressUp::lookUpDress(std::string_view name) {
    if (resources_) return resources_->findDress(name);
    // The live source is made anew for each lookup, so a change of chapter loader is picked up
    // without any call here.
    return ChapterCharacterResources::current().findDress(name);
}

CharacterPartTemplate CharacterDressUp::lookUpPart(std::string_view name) {
    if (resources_) return resources_->findCharacterPart(name);
    return ChapterCharacterResources::current().findCharacterPart(name);
}

}  // namespace sl
