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

void TapDialog::OnClick() {
    if (allowTapTime_ <= 0 || now() < allowTapTime_) return;
    stopLineTimer();
    allowTapTime_ = -1;
    if (DialogController* controller = DialogController::Instance()) controller->NextAction();
}

void TapDialog::startLineTimer(float timer) {
    if (timer <= 0) return;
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
