/*
 * Shared steps for presenters, plus the placing and sizing of picture choices. The steps hold no
 * state of their own: they work on the dialog, node, tween manager or button they are given, and
 * ask the current DialogController for the story position. For a group of pictures, place gives
 * each its spot, and fittingScale then needs the placed nodes to find one scale that suits them
 * all.
 */
#include "dialogs/PresenterSteps.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "dialogs/DialogRouter.h"
#include "dialogs/choices/ChoiceButton.h"
#include "dialogs/choices/PaidActionGateway.h"
#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/tween/TweenManager.h"
#include "story/interpreter/Dialog.h"
#include "story/interpreter/DialogController.h"

namespace sl {
namespace PresenterSteps {

void hidePreviousDialog(Dialog& self) {
    DialogController* controller = DialogController::instanceOrNull();
    Dialog* previous = controller ? controller->PreviousDialog() : nullptr;
    if (previous && !DialogRouter::standsFor(previous, self)) previous->HideDialog();
}

void growIn(TweenManager& tweens, Node& node, Vec2 to, double duration, double delay,
            std::function<void()> done) {
    // Set at once, not by the tween, so the node does not show at its old scale while the delay
    // runs.
    node.setLocalScale({0, 0});
    Tween grow = tweens.scale(node, to, duration).setEase(Ease::outExpo).setDelay(delay);
    if (done) grow.onComplete(std::move(done));
}

void shrinkAndDestroy(TweenManager& tweens, Node& node, double duration) {
    // Earlier tweens on the node go first, so that none of them works against the shrinking. The
    // callback below holds the node by reference, so the node must still exist when the tween
    // completes.
    tweens.kill(&node);
    tweens.scale(node, Vec2{0, 0}, duration).setEase(Ease::outExpo).onComplete([&node] {
        node.destroy();
    });
}

void fillPictureChoice(ChoiceButton& button, const ImageChoice& choice,
                       std::string_view actionType) {
    // Without a controller the book, chapter and row ids below all become 0.
    DialogController* controller = DialogController::instanceOrNull();
    button.NextDesID = choice.choice_next_desc_id;
    button.DependentKey = choice.choice_dependent_key;
    button.DependentValue = choice.choice_dependent_value;
    button.setRequiredGem(choice.gem);
    button.ChoiceBookID = controller ? controller->BookID() : 0;
    button.ChoiceChapterID = controller ? controller->ChapterID() : 0;
    button.APIActionType = std::string(actionType);
    button.APIActionContent = ChoiceButton::choiceKey(
        controller ? controller->GetCurrectDesID() : 0, choice.choice_id);
    // Built from the values just stored on the button, so the bought state looked up belongs to
    // the very action the button carries.
    PaidActionRequest action{button.ChoiceBookID, button.ChoiceChapterID, button.APIActionType,
                             button.APIActionContent, choice.gem};
    button.setPaidedChoice(
        button.engine().service<PaidActions>().gateway().getPaidActionByKey(action));
}

}  // namespace PresenterSteps

namespace {

using Row = std::array<Vec2, 5>;
// Row n - 1 holds the places for n choices. The slots after the n-th are filler, which place does
// not read because its index stays below the count.
constexpr std::array<Row, 5> DefaultChoicePosition{{
    {{{-20, -100}}},
    {{{150, 0}, {-230, -150}}},
    {{{181, 100}, {-160, -80}, {184, -294}}},
    {{{53, 100}, {-259, 29}, {-120, -309}, {184, -184}}},
    {{{30, 250}, {-230, 0}, {170, 0}, {-190, -300}, {110, -300}}},
}};

}  // namespace

Vec2 PictureChoiceLayout::place(int count, int index, const ImageChoice& choice,
                                bool honourCustomPosition) const {
    bool own = count > 5 || (honourCustomPosition && choice.useCustomPosition);
    // Also keeps the table lookup below within bounds: a count or index outside the table's range
    // ends here, with the choice's own position.
    if (own || index < 0 || index >= count || count < 1)
        return {static_cast<float>(choice.positionX), static_cast<float>(choice.positionY)};
    // For example, index 1 of 3 gives {-160, -80} + {0, 200} = {-160, 120} with the default
    // centre.
    return DefaultChoicePosition[count - 1][index] + ChoicePositionCenter;
}

// Checks every pair and keeps the tightest limit. Two pictures 400 wide whose middles are 368
// apart, level with each other, with grow 0.1, allow (368 - 8) / 400 - 0.05 = 0.85.
float PictureChoiceLayout::fittingScale(const std::vector<Node*>& pictures, float scale,
                                        float grow) {
    // Never smaller than this share of the wanted scale: pictures on the same spot stay visible.
    constexpr float smallest = 0.4f;
    constexpr float air = 8;  // units between two pictures at the least
    // The local position is where the pivot sits, so the middle is worked out from it: pivot {0,
    // 0} and size 100 x 60 add {50, 30}. Positions compare only between nodes under the same
    // parent.
    auto middle = [](const Node& n) {
        return n.localPosition() + Vec2{(0.5f - n.pivot().x) * n.size().x,
                                        (0.5f - n.pivot().y) * n.size().y};
    };
    float fit = scale;
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        for (std::size_t j = i + 1; j < pictures.size(); ++j) {
            const Node& a = *pictures[i];
            const Node& b = *pictures[j];
            Vec2 apart = middle(a) - middle(b);
            float w = (a.size().x + b.size().x) / 2, h = (a.size().y + b.size().y) / 2;
            // A pair without width or height has no area to cover and would divide by zero below.
            if (w <= 0 || h <= 0) continue;
            // Apart side by side or one above the other; one of the two grown by `grow`.
            float room =
                std::max((std::abs(apart.x) - air) / w, (std::abs(apart.y) - air) / h) - grow / 2;
            fit = std::min(fit, room);
        }
    }
    // Two pictures on one spot give a negative room; with scale 1 the result is then 0.4.
    return std::max(fit, scale * smallest);
}

}  // namespace sl
