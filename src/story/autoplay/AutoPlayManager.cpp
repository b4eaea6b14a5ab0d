/*
 * Unlocks the auto play button after repeated presses and, while auto play is on, asks the dialog
 * controller for the next action at a fixed interval. Both countdowns run in update on the frame's
 * delta time, and the unlock countdown runs whether or not auto play is on.
 */
#include "story/autoplay/AutoPlayManager.h"

#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "story/interpreter/DialogController.h"

namespace sl {

AutoPlayManager::~AutoPlayManager() {
    // Only the remembered component clears the pointer, so destroying another one leaves it valid;
    // once cleared, the next instance() call searches again.
    if (m_Instance == this) m_Instance = nullptr;
}

AutoPlayManager* AutoPlayManager::instance() {
    if (!m_Instance && Engine::exists())
        m_Instance =
            Engine::current().scenes().activeScene().root().getComponentInChildren<AutoPlayManager>(
                true);
    return m_Instance;
}

void AutoPlayManager::awake() {
    if (autoPlayBtn_) autoPlayBtn_->setActive(false);
}

void AutoPlayManager::setAutoPlayButton(Node* button) {
    autoPlayBtn_ = button;
    // Hidden until the gesture unlocks it.
    if (autoPlayBtn_ && pressCount_ < pressesToUnlock) autoPlayBtn_->setActive(false);
}

void AutoPlayManager::PressTrigger() {
    // Each press restarts the full window, so presses at 0, 2 and 4 seconds still unlock.
    resetCountTimer_ = pressWindow;
    isPressed_ = true;
    if (++pressCount_ >= pressesToUnlock) ShowAutoPlay();
}

void AutoPlayManager::ShowAutoPlay() {
    if (autoPlayBtn_) autoPlayBtn_->setActive(true);
}

void AutoPlayManager::TurnAutoPlayOn() {
    isAutoPlay_ = !isAutoPlay_;
}

DialogController* AutoPlayManager::controller() const {
    return dialogController_ ? dialogController_ : DialogController::instanceOrNull();
}

void AutoPlayManager::update() {
    auto delta = static_cast<float>(engine().clock().deltaTime());
    if (isPressed_) {
        resetCountTimer_ -= delta;
        if (resetCountTimer_ <= 0) {
            // Only the count is forgotten; a button already shown stays shown.
            pressCount_ = 0;
            isPressed_ = false;
        }
    }
    if (!isAutoPlay_) return;
    timer_ -= delta;
    if (timer_ > 0) return;
    // Restarts from the full interval, so a frame's overshoot is dropped and a long frame causes
    // one advance, not several.
    timer_ = resetTimer_;
    if (DialogController* dc = controller()) dc->NextAction();
}

}  // namespace sl
