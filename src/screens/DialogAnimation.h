#pragma once
// The show and dismiss animation of a dialog node, with the two named states dialogs play:
// "ShowDialog" activates the node and grows and fades it in; "DismissDialog" shrinks and
// fades it out, then leaves it invisible and out of the way of taps (or destroys it, for
// dialogs made from a template). A dismissed dialog stays active, so that the routines it
// runs for its buttons go on after it closed.
#include <functional>
#include <string_view>

#include "platform/core/Component.h"

namespace sl {

class AlphaGroup;

class DialogAnimation : public Component {
  public:
    static constexpr std::string_view ShowDialog = "ShowDialog";
    static constexpr std::string_view DismissDialog = "DismissDialog";
    static constexpr double showSeconds = 0.25;
    static constexpr double dismissSeconds = 0.2;
    static constexpr float hiddenScale = 0.85f;

    bool destroyOnDismiss = false;

    // Plays a state by name; an unknown name is logged and ignored. `done` runs at its end.
    void Play(std::string_view state, std::function<void()> done = {});
    bool showing() const { return showing_; }
    // Invisible and letting taps through at once (a dialog waiting for its first message).
    void hide();

  private:
    AlphaGroup& group();
    AlphaGroup* group_ = nullptr;
    bool showing_ = false;
};

// The animation of a dialog node, added on first use.
DialogAnimation& dialogAnimation(Node& node);

}  // namespace sl
