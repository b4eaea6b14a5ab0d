#include "dialogs/TapDialog.h"

#include "platform/core/Engine.h"
#include "story/interpreter/DialogController.h"

namespace sl {

double TapDialog::now() const {
    return engine().clock().time();
}

void TapDialog::EnableTap(double duration) {
    allowTapTime_ = now() + duration;
}

// A row whose scene effect advances the story when it ends (a fade or the automatic advance)
// is left to it: a tap or a line timer there would advance the story a second time.
bool TapDialog::rowAdvancesByItself() {
    DialogController* controller = DialogController::instanceOrNull();
    const ActionList* row = controller ? controller->CurrectAction() : nullptr;
    if (!row) return false;
    using Utils::SCENE_EFFECT_TYPE;
    SCENE_EFFECT_TYPE effect = row->action.scene.effectType();
    return effect == SCENE_EFFECT_TYPE::fade_in || effect == SCENE_EFFECT_TYPE::fade_out ||
           effect == SCENE_EFFECT_TYPE::auto_;
}

void TapDialog::OnClick() {
    if (allowTapTime_ <= 0 || now() < allowTapTime_) return;
    if (rowAdvancesByItself()) return;
    stopLineTimer();
    allowTapTime_ = -1;
    if (DialogController* controller = DialogController::Instance()) controller->NextAction();
}

void TapDialog::startLineTimer(float timer) {
    if (timer <= 0 || rowAdvancesByItself()) return;
    stopLineTimer();
    DialogController* controller = DialogController::instanceOrNull();
    int row = controller ? controller->CurrentActionIndex() : -1;
    autoNextLineCoroutine_ = startRoutine(autoNextLine(timer, row));
}

void TapDialog::stopLineTimer() {
    if (autoNextLineCoroutine_.valid()) stopRoutine(autoNextLineCoroutine_);
    autoNextLineCoroutine_ = {};
}

Routine TapDialog::autoNextLine(double seconds, int rowIndex) {
    co_await Seconds{seconds};
    autoNextLineCoroutine_ = {};
    DialogController* controller = DialogController::Instance();
    if (!controller || controller->CurrentActionIndex() != rowIndex) co_return;
    allowTapTime_ = -1;
    controller->NextAction();
}

}  // namespace sl
