#pragma once
// Advances lines on a timer, for reviewing scripts without a human. Hidden until unlocked by
// three presses of a hidden area, each within 3 seconds of the one before. The interpreter
// switches it off at the end of the default chain.
#include "platform/core/Component.h"
#include "story/interpreter/StoryOutputs.h"

namespace sl {

class DialogController;
class Node;

class AutoPlayManager : public Component, public AutoPlaySwitch {
  public:
    static constexpr int pressesToUnlock = 3;
    static constexpr float pressWindow = 3;

    ~AutoPlayManager() override;

    // The component of the active scene, found on first use; null when the scene has none.
    static AutoPlayManager* instance();

    // Scene settings.
    void setAutoPlayButton(Node* button);
    void setResetTimer(float seconds) { resetTimer_ = seconds; }
    float resetTimer() const { return resetTimer_; }
    void setDialogController(DialogController* controller) { dialogController_ = controller; }

    // One press of the hidden unlock area.
    void PressTrigger();
    void ShowAutoPlay();
    // The toggle's action: flips auto play.
    void TurnAutoPlayOn();
    void switchAutoPlayOff() override { isAutoPlay_ = false; }

    bool isAutoPlay() const { return isAutoPlay_; }
    int pressCount() const { return pressCount_; }
    float timer() const { return timer_; }

  protected:
    void awake() override;
    void update() override;

  private:
    DialogController* controller() const;

    static inline AutoPlayManager* m_Instance = nullptr;

    bool isAutoPlay_ = false;
    float timer_ = 2;
    float resetTimer_ = 2;
    bool isPressed_ = false;
    int pressCount_ = 0;
    float resetCountTimer_ = pressWindow;
    Node* autoPlayBtn_ = nullptr;
    DialogController* dialogController_ = nullptr;
};

}  // namespace sl
