#pragma once
// Steps the presenters share: taking over from the presenter before, letting an element grow
// in or shrink away, and filling a picture choice from its script record.
#include <functional>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "story/script/ScriptRecords.h"

namespace sl {

class ChoiceButton;
class Dialog;
class Node;
class TweenManager;

namespace PresenterSteps {

// Hides the interpreter's previous presenter unless it is this one or routes to it.
void hidePreviousDialog(Dialog& self);
// Scale 0 → `to` over `duration` after `delay` (out-exponential), then `done`.
void growIn(TweenManager& tweens, Node& node, Vec2 to, double duration, double delay,
            std::function<void()> done = {});
// Shrinks to 0 (out-exponential) and destroys the node when done.
void shrinkAndDestroy(TweenManager& tweens, Node& node, double duration);
// Next row, dependent value, price, book and chapter, the action type and the choice key of
// the current row, and whether the account already bought it.
void fillPictureChoice(ChoiceButton& button, const ImageChoice& choice,
                       std::string_view actionType);

}  // namespace PresenterSteps

// The fixed places of 1 to 5 picture choices (before `ChoicePositionCenter` is added); more
// choices, or a choice that asks for it, stand at their own position.
struct PictureChoiceLayout {
    Vec2 ChoicePositionCenter{0, 200};
    // Where choice `index` of `count` goes.
    Vec2 place(int count, int index, const ImageChoice& choice, bool honourCustomPosition) const;
    // The scale, at most `scale`, at which none of the placed pictures overlaps another, even
    // while one of them is highlighted (`grow` larger): the fixed places were drawn for
    // pictures of some size, and a larger picture would cover its neighbour.
    static float fittingScale(const std::vector<Node*>& pictures, float scale, float grow);
};

}  // namespace sl
