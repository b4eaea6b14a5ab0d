#pragma once
// A text choice laid out by the speech presenter: the choice's text, an optional price, an
// optional share of players who took it, and a ring that empties while a timed choice runs.
#include <string>

#include "dialogs/choices/ChoiceButton.h"
#include "platform/core/Math.h"

namespace sl {

class Image;

class TextChoiceButton : public ChoiceButton {
  public:
    RichTextLabel* contentText = nullptr;
    Image* TimerDisplayImage = nullptr;       // radial fill; optional
    RichTextLabel* percentageText = nullptr;  // optional
    // The button grows with its text up to this height (0: it keeps its size); past it the
    // text is set smaller.
    float maxHeight = 0;

    // Shown (when 0 or more and there is a label) as at most one decimal and "%": 0.5 shows
    // as ".5%", 0 as "%".
    float Percentage() const { return percentage_; }
    void setPercentage(float percentage);
    void setContent(std::string_view text);
    // Fills the ring and empties it over `time` seconds.
    void SetTimerDisplay(double time);

    static std::string formatPercentage(float percentage);
    // The height the button was laid out with, before any text grew it.
    float baseHeight() const;

  private:
    void fitContent();

    float percentage_ = -1;
    Vec2 buttonBase_{0, 0};
    Vec2 labelBase_{0, 0};
    float fontBase_ = -1;
};

}  // namespace sl
