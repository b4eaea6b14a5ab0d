#pragma once
// A short message that shows itself (the background springs open, the text fades in) and
// hides itself 2.5 s later; a new message restarts the wait.
#include <string>
#include <string_view>

#include "platform/core/Component.h"

namespace sl {

class Node;
class RichTextLabel;

class ToastText : public Component {
  public:
    static constexpr double showDelay = 0.05;
    static constexpr double textFadeSeconds = 0.15;
    static constexpr double openSeconds = 0.1;
    static constexpr double hideAfter = 2.5;
    static constexpr double hideSeconds = 0.15;

    // The first toast component, or null.
    static ToastText* Instance() { return instance_; }

    Node* bgTransform = nullptr;   // the background, scaled open and shut
    RichTextLabel* label = nullptr;
    // Where awake finds the two when they are not set (child paths).
    std::string backgroundPath = "bg", labelPath = "label";

    void ShowText(std::string_view text);
    void ShowText_Localizated(std::string_view key);
    void HideText();
    bool hidePending() const { return hideTextCoroutine.valid(); }

    ~ToastText() override;

  protected:
    void awake() override;

  private:
    Routine hideLater();
    void fadeLabel(float alpha, double seconds, double delay);

    static inline ToastText* instance_ = nullptr;
    RoutineHandle hideTextCoroutine;
};

}  // namespace sl
