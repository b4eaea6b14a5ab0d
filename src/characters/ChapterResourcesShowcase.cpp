/*
 * Lays out the chapter's loaded characters and backgrounds in two rows and cycles the characters
 * through their variants. ShowAll fills the containers and collects the handlers, which update
 * then steps together on the engine clock. ResetShowCases empties the containers and that list as
 * one, since update uses the handlers without checking them.
 */
#include "characters/ChapterResourcesShowcase.h"

#include <any>

#include "characters/CharacterHandler.h"
#include "content/ChapterResourcesLoader.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/render/Image.h"
#include "platform/render/Sprite.h"

namespace sl {

void ChapterResourcesShowcase::ShowAll(ChapterResourcesLoader& loader) {
    auto characters = loader.Resources.find(ChapterResourceType::Character);
    if (characters != loader.Resources.end() && myCharShowCaseTransform) {
        for (ChapterResource& r : characters->second) {
            // The pointer form of any_cast gives null for another content type, so wrong type,
            // null node and missing handler all end in the same warning.
            Node* const* node = std::any_cast<Node*>(&r.Content);
            auto* handler = node && *node ? (*node)->getComponent<CharacterHandler>() : nullptr;
            if (!handler) {
                logWarning("Character not found! {}", r.Name);
                continue;
            }
            // A copy of the template is shown when there is one: the loaded node stays the
            // chapter's, where the story's presenters expect it.
            Node* character = nullptr;
            if (std::unique_ptr<Node> copy = loader.CopyResource(r.Type, r.Name)) {
                character = &myCharShowCaseTransform->addChild(std::move(copy));
                handler = character->getComponent<CharacterHandler>();
            } else {
                character = *node;
                character->setParent(myCharShowCaseTransform, false);
            }
            // Placed by the number already collected, so a skipped character leaves no gap: the
            // third one stands at 2 * 3.6 = 7.2.
            character->setLocalPosition(
                {characterSpacing * static_cast<float>(characters_.size()), 0});
            character->setLocalScale(characterScale);
            character->setLocalRotation(0);
            character->setActive(true);
            characters_.push_back(handler);
        }
    }
    auto backgrounds = loader.Resources.find(ChapterResourceType::BackgroundImage);
    if (backgrounds == loader.Resources.end() || !BGShowCaseTransform) return;
    int shown = 0;
    for (ChapterResource& r : backgrounds->second) {
        Node& card = BGShowCaseTransform->createChild(r.Name);
        card.setLocalPosition({backgroundSpacing * static_cast<float>(shown++), 0});
        const Sprite* picture = std::any_cast<Sprite>(&r.Content);
        // A background without a picture still gets its card and its place in the row.
        card.addComponent<Image>(picture ? *picture : Sprite{});
        if (picture && picture->valid()) {
            // Pixels become scene units: 1920 pixels at 100 per unit make 19.2. A ppu of zero or
            // less falls back to 100, which also avoids a division by zero.
            float ppu = picture->pixelsPerUnit > 0 ? picture->pixelsPerUnit : 100.0f;
            card.setSize(picture->pixelSize() * (1.0f / ppu));
        }
    }
}

void ChapterResourcesShowcase::ResetShowCases() {
    for (Node* container : {myCharShowCaseTransform, NPCCharShowCaseTransform, BGShowCaseTransform})
        if (container)
            for (const auto& child : container->children()) child->destroy();
    // The cycling must not reach for characters that are going.
    characters_.clear();
}

void ChapterResourcesShowcase::update() {
    double now = engine().clock().time();
    if (now <= updateTime_) return;
    // Counted from now, not from the last due time, so after a long frame the steps do not bunch
    // up to catch up.
    updateTime_ = now + stepSeconds;
    for (CharacterHandler* character : characters_) {
        character->ChangeEmotion(showcaseingEmo_);
        character->ChangeBackGroundImage(showcaseingEmo_);
    }
    // Wraps from 7 back to 0. A character added later joins at the current step.
    showcaseingEmo_ = (showcaseingEmo_ + 1) % variantCount;
}

}  // namespace sl
