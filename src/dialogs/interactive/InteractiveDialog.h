#pragma once
// Hotspots on the story world: each image choice of the row becomes a hotspot over the
// background picture at the choice's pixel position (1024 × 1024 pixels, 100 to a world unit,
// centred on the world origin). Taps are tested against the hotspots' hit shapes through the
// story camera every frame; a hit hotspot takes its choice.
#include <memory>
#include <string_view>
#include <vector>

#include "platform/template/ComponentRegistry.h"
#include "story/autoplay/ChoiceSource.h"
#include "story/interpreter/Dialog.h"

namespace sl {

class InteractiveChoiceButton;
class Node;
struct TemplateDocument;

class InteractiveDialog : public Dialog, public IChoiceButtonSource {
  public:
    static constexpr std::string_view InteractiveChoiceAPIActionType = "interactive_choice";
    static constexpr float backgroundPixels = 1024;
    static constexpr float pixelsPerUnit = 100;

    // --- scene settings ---
    std::shared_ptr<const TemplateDocument> ButtonPrefab;
    TemplateContext buttonContext;
    // The world node the hotspots are made under (the presenter's own node when unset).
    Node* hotspotParent = nullptr;
    double animationDuration = 0.2;

    // --- the presenter contract ---
    void DoDialogAction(const DialogActionType& row) override;
    void HideDialog() override;
    std::vector<ChapterResource> GetRequiredResource(const std::vector<ActionList>& rows) override;

    void hideElement();
    // The world position of a choice's pixel position.
    static Vec2 worldPosition(int positionX, int positionY);
    // Tests a screen point against the hotspots; true when one took the tap.
    bool tapAt(Vec2 screenPoint);

    const std::vector<InteractiveChoiceButton*>& onScreenChoiceButton() const {
        return onScreenChoiceButton_;
    }
    IPressableChoice* GetOnScreenChoiceButton(int index) override;

  protected:
    void update() override;
    void onDestroy() override;

  private:
    InteractiveChoiceButton* makeHotspot(const ImageChoice& choice);

    std::vector<InteractiveChoiceButton*> onScreenChoiceButton_;
    bool tapHandling_ = false;
};

}  // namespace sl
