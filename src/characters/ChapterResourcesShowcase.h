#pragma once
// The artists' view of a chapter's resources: every character the chapter needs in a row,
// every background picture beside, and all characters stepping together through their
// expressions and background cards 0 to 7, one step every two seconds, so a missing variant
// or picture shows at a glance.
#include <vector>

#include "content/ChapterResourcesChecker.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace sl {

class CharacterHandler;
class Node;

class ChapterResourcesShowcase : public Component, public IResourcesShowcase {
  public:
    static constexpr double stepSeconds = 2;
    static constexpr int variantCount = 8;

    // --- scene settings ---
    Node* myCharShowCaseTransform = nullptr;
    Node* NPCCharShowCaseTransform = nullptr;
    Node* BGShowCaseTransform = nullptr;
    // Where the characters and pictures stand in their containers, one after another.
    float characterSpacing = 3.6f;
    float backgroundSpacing = 11;
    Vec2 characterScale{0.6f, 0.6f};

    void ShowAll(ChapterResourcesLoader& loader) override;
    // Destroys what the containers hold and forgets the characters with them.
    void ResetShowCases();

    const std::vector<CharacterHandler*>& Characters() const { return characters_; }
    int showcaseingEmo() const { return showcaseingEmo_; }

  protected:
    void update() override;
    void onDestroy() override { characters_.clear(); }

  private:
    std::vector<CharacterHandler*> characters_;
    double updateTime_ = 0;
    int showcaseingEmo_ = 0;
};

}  // namespace sl
