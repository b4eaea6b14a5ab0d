#include "dialogs/PresenterSteps.h"

#include <array>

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
    node.setLocalScale({0, 0});
    Tween grow = tweens.scale(node, to, duration).setEase(Ease::outExpo).setDelay(delay);
    if (done) grow.onComplete(std::move(done));
}

void shrinkAndDestroy(TweenManager& tweens, Node& node, double duration) {
    tweens.kill(&node);
    tweens.scale(node, Vec2{0, 0}, duration).setEase(Ease::outExpo).onComplete([&node] {
        node.destroy();
    });
}

void fillPictureChoice(ChoiceButton& button, const ImageChoice& choice,
                       std::string_view actionType) {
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
    PaidActionRequest action{button.ChoiceBookID, button.ChoiceChapterID, button.APIActionType,
                             button.APIActionContent, choice.gem};
    button.setPaidedChoice(
        button.engine().service<PaidActions>().gateway().getPaidActionByKey(action));
}

}  // namespace PresenterSteps

namespace {

using Row = std::array<Vec2, 5>;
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
    if (own || index < 0 || index >= count || count < 1)
        return {static_cast<float>(choice.positionX), static_cast<float>(choice.positionY)};
    return DefaultChoicePosition[count - 1][index] + ChoicePositionCenter;
}

}  // namespace sl
