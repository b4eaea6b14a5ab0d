/*
 * Turns a row's image choices into tappable nodes and routes presses to them. DoDialogAction
 * retires the previous row's hotspots, builds new ones through makeHotspot and only then turns tap
 * handling on; if none could be built it moves the story on instead. Each frame update passes the
 * presses to tapAt, which maps them through the story camera and clicks the hotspot it hits.
 * onScreenChoiceButton_ links these steps: it holds plain pointers to nodes owned by the scene
 * tree, so it is emptied as soon as those nodes start to shrink away.
 */
#include "dialogs/interactive/InteractiveDialog.h"

#include <algorithm>

#include <fmt/format.h>

#include "dialogs/PresenterSteps.h"
#include "dialogs/RowResources.h"
#include "dialogs/choices/InteractiveChoiceButton.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/input/HitShape2D.h"
#include "platform/input/Input.h"
#include "platform/render/Camera2D.h"
#include "platform/render/Renderer.h"
#include "platform/template/Instantiate.h"
#include "platform/tween/TweenManager.h"
#include "story/interpreter/DialogController.h"

namespace sl {
namespace {

// Both ends are allowed, so 1024 itself stays and lands exactly on the right or upper edge.
int clampPixel(int value) {
    return std::clamp(value, 0, static_cast<int>(InteractiveDialog::backgroundPixels));
}

}  // namespace

// Shifts the origin from the picture's corner to its centre, then scales to world units. Pixel
// (512, 512) gives (0, 0), and (1024, 0) gives (5.12, -5.12), so a larger positionY means higher
// up in the world.
Vec2 InteractiveDialog::worldPosition(int positionX, int positionY) {
    float half = backgroundPixels / 2;
    return {(static_cast<float>(positionX) - half) / pixelsPerUnit,
            (static_cast<float>(positionY) - half) / pixelsPerUnit};
}

// Only the pointers are dropped; no tween is started and no node is touched while the component is
// being torn down.
void InteractiveDialog::onDestroy() {
    onScreenChoiceButton_.clear();
}

void InteractiveDialog::DoDialogAction(const DialogActionType& row) {
    PresenterSteps::hidePreviousDialog(*this);
    // Leaves the list empty, so the emptiness test after the loop speaks for this row's hotspots
    // alone.
    hideElement();
    for (const ImageChoice& choice : row.image_choice)
        if (InteractiveChoiceButton* hotspot = makeHotspot(choice))
            onScreenChoiceButton_.push_back(hotspot);
    if (onScreenChoiceButton_.empty()) {
        // Nothing to tap would hold the story on this row for ever.
        logError("InteractiveDialog: des_id {} has no hotspot that can be shown; the row goes on",
                 DialogController::instanceOrNull()
                     ? DialogController::instanceOrNull()->GetCurrectDesID()
                     : 0);
        if (DialogController* controller = DialogController::instanceOrNull())
            controller->NextAction();
        return;
    }
    tapHandling_ = true;
    setIsActive(true);
}

// Returns null only without a template; a position outside the picture is clamped and still gives
// a usable hotspot.
InteractiveChoiceButton* InteractiveDialog::makeHotspot(const ImageChoice& choice) {
    if (!ButtonPrefab) {
        logError("InteractiveDialog on \"{}\": no hotspot template", node().path());
        return nullptr;
    }
    int x = clampPixel(choice.positionX), y = clampPixel(choice.positionY);
    if (x != choice.positionX || y != choice.positionY)
        logWarning("InteractiveDialog: choice {} at ({}, {}) lies outside the background; it is "
                   "placed at its edge ({}, {})",
                   choice.choice_id, choice.positionX, choice.positionY, x, y);
    Node& parent = hotspotParent ? *hotspotParent : node();
    std::unique_ptr<Node> made = instantiate(*ButtonPrefab, buttonContext);
    made->setName(fmt::format("{}", choice.choice_next_desc_id));
    auto* button = made->getComponent<InteractiveChoiceButton>();
    // A template without the choice component still works, because one is added to the root of the
    // new node.
    if (!button) button = &made->addComponent<InteractiveChoiceButton>();
    Node& hotspot = parent.addChild(std::move(made));
    hotspot.setPosition(worldPosition(x, y));
    PresenterSteps::fillPictureChoice(*button, choice, InteractiveChoiceAPIActionType);
    auto& tweens = engine().service<TweenManager>();
    tweens.kill(&hotspot);
    // Stays off until the grow-in ends, so a tap meant for the previous row can't take a choice
    // that is still appearing.
    button->interactable = false;
    // Read before the tween starts: this is the template's own scale and the size to grow to.
    Vec2 scale = hotspot.localScale();
    PresenterSteps::growIn(tweens, hotspot, scale, animationDuration, 0,
                           [button] { button->interactable = true; });
    return button;
}

void InteractiveDialog::update() {
    if (!tapHandling_ || !IsActive()) return;
    for (Vec2 press : engine().service<Input>().pressesThisFrame())
        if (tapAt(press)) return;
}

bool InteractiveDialog::tapAt(Vec2 screenPoint) {
    DialogController* controller = DialogController::instanceOrNull();
    Camera2D* camera = controller ? controller->GamePlayCamera() : nullptr;
    if (!camera) return false;
    Vec2 world = camera->screenToWorld(screenPoint, engine().service<Renderer>().screenSize());
    // The last made is drawn on top.
    for (auto it = onScreenChoiceButton_.rbegin(); it != onScreenChoiceButton_.rend(); ++it) {
        InteractiveChoiceButton* button = *it;
        Node& n = button->node();
        auto* shape = n.getComponent<HitShape2D>();
        if (!shape || !n.activeInHierarchy()) continue;
        if (!shape->contains(n.worldTransform().inverse().apply(world))) continue;
        logInfo("I'm hitting {}", n.name());
        // A hotspot that isn't clickable yet still swallows the tap, so the press doesn't fall
        // through to one beneath it.
        if (button->IsClickable()) button->OnClick();
        return true;
    }
    return false;
}

void InteractiveDialog::hideElement() {
    auto& tweens = engine().service<TweenManager>();
    for (InteractiveChoiceButton* button : onScreenChoiceButton_) {
        button->interactable = false;
        PresenterSteps::shrinkAndDestroy(tweens, button->node(), animationDuration);
    }
    // Cleared at once rather than after the shrink, so neither tapAt nor GetOnScreenChoiceButton
    // can reach a node that is about to be destroyed.
    onScreenChoiceButton_.clear();
}

void InteractiveDialog::HideDialog() {
    hideElement();
    setIsActive(false);
    tapHandling_ = false;
}

IPressableChoice* InteractiveDialog::GetOnScreenChoiceButton(int index) {
    if (index < 0 || index >= static_cast<int>(onScreenChoiceButton_.size())) return nullptr;
    return onScreenChoiceButton_[static_cast<std::size_t>(index)];
}

std::vector<ChapterResource> InteractiveDialog::GetRequiredResource(
    const std::vector<ActionList>& rows) {
    return backgroundResources(rows);
}

}  // namespace sl
