#pragma once
// What the dialog layer's tap area calls, and the tap and line-timer rules the presenters
// share: a tap is accepted only from `allowTapTime` on (set when a line has been fully shown),
// at most once per line, and a line with a timer advances by itself when it runs out.
#include "platform/core/Routine.h"
#include "story/interpreter/Dialog.h"

namespace sl {

// A presenter that answers taps on the dialog layer.
class DialogTapTarget {
  public:
    virtual ~DialogTapTarget() = default;
    virtual void OnClick() = 0;
};

class TapDialog : public Dialog, public DialogTapTarget {
  public:
    // Ignored while taps are off (-1) or before `allowTapTime`, and on a row whose scene
    // effect advances the story by itself; otherwise stops the line timer, switches taps off
    // and advances the story.
    void OnClick() override;
    // The current row's fade or automatic advance moves the story on when it ends.
    static bool rowAdvancesByItself();
    // Taps advance from `duration` seconds from now on.
    void EnableTap(double duration);
    void DisableTap() { allowTapTime_ = -1; }
    double allowTapTime() const { return allowTapTime_; }
    bool lineTimerRunning() const { return autoNextLineCoroutine_.valid(); }

  protected:
    double now() const;
    // When `timer` is above 0: after that many seconds, taps go off and the story advances —
    // unless it has left the row the timer was started on (a choice or a fade took it on),
    // so one line never advances the story twice. A new timer replaces the running one. Not
    // on a row that advances by itself.
    void startLineTimer(float timer);
    // Every new line stops the timer of the one before.
    void stopLineTimer();

  private:
    Routine autoNextLine(double seconds, int rowIndex);

    double allowTapTime_ = -1;
    RoutineHandle autoNextLineCoroutine_;
};

}  // namespace sl
