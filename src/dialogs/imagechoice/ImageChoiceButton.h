#pragma once
// A picture choice: grows in when switched on, grows a little and stays bright when selected,
// shrinks back and greys out when another picture is selected.
#include <vector>

#include "dialogs/choices/ChoiceButton.h"
#include "platform/core/Math.h"

namespace sl {

class Image;
class TweenManager;

class ImageChoiceButton : public ChoiceButton {
  public:
    static constexpr Color dimmedTint{0.5f, 0.5f, 0.5f, 1};

    Vec2 OriginalScale{1, 1};
    Vec2 HighlightedScaleIncreaseAmount{0.1f, 0.1f};
    double animationDuration = 0.2;
    // Called on a press instead of taking the choice at once (the presenter selects it).
    std::function<void(ImageChoiceButton&)> onSelect;

    void Highlight();
    void Dim();
    void Dehighlight();
    // A press of the picture: selects it through the presenter, or takes it without one.
    void press();
    const std::vector<Image*>& childrenImages() const { return childrenImages_; }

  protected:
    void onPressed() override { press(); }
    void onEnable() override;

  private:
    void settle(Vec2 scale, Color tint);

    std::vector<Image*> childrenImages_;
};

// Grows the placed pictures in, one after another (half of `duration` apart by their place
// `listPlace` in the row's list), each clickable once it stands; they stand at `wanted`, or
// smaller where at their places they would cover each other (one of them highlighted).
void growPicturesIn(TweenManager& tweens, const std::vector<ImageChoiceButton*>& pictures,
                    const std::vector<int>& listPlace, Vec2 wanted, double duration);

}  // namespace sl
