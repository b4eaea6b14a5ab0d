/*
 * Moves a content node inside the rectangle of the list's own node. `update` decides whether a
 * press belongs to this list and which axis it follows, and both drags and wheel turns end in
 * `scrollTo`, which limits the offset to what the drawn content needs at that moment. Positions
 * are compared in the window's local units. `endsDrag` asks the lists above a node whether the
 * current press was a drag.
 */
#include "screens/utility/ScrollList.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/input/Input.h"
#include "platform/render/Drawable.h"
#include "platform/render/Renderer.h"
#include "platform/render/BoxMath.h"

namespace sl {
namespace {

bool isAncestorOrSelf(const Node& ancestor, const Node* node) {
    for (; node; node = node->parent())
        if (node == &ancestor) return true;
    return false;
}

}  // namespace

void ScrollList::awake() {
    // Without such a child `content_` stays null and `scrollTo` does nothing. The start position
    // is taken only here, and later scrolling is placed relative to it.
    content_ = node().find(contentName);
    if (content_) start_ = content_->localPosition();
}

Vec2 ScrollList::localPoint(Vec2 screen) {
    return engine().service<Renderer>().screenTransform(node()).inverse().apply(screen);
}

// Inside the window, and not on something drawn over it (a dialog, the top bar).
bool ScrollList::pressBelongsHere(Vec2 screen) {
    if (!Drawable::nodeRect(node()).contains(localPoint(screen))) return false;
    // No hit at all also counts as belonging here, so gaps between entries can be dragged.
    const Node* hit = engine().service<Input>().hitTest(screen);
    return !hit || isAncestorOrSelf(node(), hit);
}

// Measured afresh from the enabled drawables, so entries added or removed later count at once. The
// box moves with the content, which is why `maxOffset` takes `offset_` back out.
RectF ScrollList::contentBox() {
    RectF box;
    if (!content_) return box;
    std::vector<Drawable*> drawn;
    content_->getComponentsInChildren(drawn);
    const Affine toWindow = node().worldTransform().inverse();
    for (const Drawable* d : drawn)
        if (d->enabled() && !d->node().isDestroyed())
            box = unite(box, boxThrough(toWindow * d->node().worldTransform(), Drawable::nodeRect(d->node())));
    return box;
}

float ScrollList::maxOffset() {
    const RectF window = Drawable::nodeRect(node());
    const RectF box = contentBox();
    if (box.w <= 0 && box.h <= 0) return 0;
    // How far the far end stands beyond the window when not scrolled.
    const float beyond = horizontal ? (box.x + box.w + offset_) - (window.x + window.w)
                                    : window.y - (box.y - offset_);
    // For a vertical list with the window bottom at -300 and the content bottom at -900, 600 is
    // beyond. Scrolled by 200, the box bottom is -700, and -700 - 200 gives the same 600. Content
    // shorter than the window gives a negative number, held at 0.
    return std::max(0.0f, beyond + endPadding);
}

void ScrollList::scrollTo(float offset) {
    if (!content_) return;
    // `offset_` and the content's position must change together: `maxOffset` subtracts the one
    // from the other.
    offset_ = std::clamp(offset, 0.0f, maxOffset());
    content_->setLocalPosition(horizontal ? Vec2{start_.x - offset_, start_.y} : Vec2{start_.x, start_.y + offset_});
}

bool ScrollList::pressIsDrag() {
    const Input& input = engine().service<Input>();
    // Only a press of this list counts: one seen held in here, or one begun (and ended) this frame.
    const bool newPress = !input.pressesThisFrame().empty();
    if (!newPress && !tracking_) return false;
    if (!newPress && dragging_) return true;
    // Measured from the input's own press position, because `update` may not have seen a new press
    // yet. A move of (5, 30) is 30.4 long, past the slop of 24: a drag for a vertical list, not
    // for a horizontal one.
    const Vec2 moved = localPoint(input.pointerPosition()) - localPoint(input.pressPosition());
    return std::hypot(moved.x, moved.y) > dragSlop && std::abs(along(moved)) >= std::abs(across(moved));
}

void ScrollList::update() {
    const Input& input = engine().service<Input>();
    if (!input.pressesThisFrame().empty()) {
        const Vec2 press = input.pressesThisFrame().back();
        tracking_ = input.isPointerDown() && pressBelongsHere(press);
        dragging_ = declined_ = false;
        pressLocal_ = localPoint(press);
        // Dragging adds the whole move since the press to this offset, so rounding or clamping in
        // one frame does not build up.
        pressOffset_ = offset_;
    }
    // After this `pressIsDrag` answers false until another press, so on the release frame a drag
    // is recognised only if asked about before this update.
    if (!input.isPointerDown()) tracking_ = false;
    if (tracking_) {
        const Vec2 moved = localPoint(input.pointerPosition()) - pressLocal_;
        // The first clear move decides which list a drag belongs to: the one whose axis it follows.
        if (!dragging_ && !declined_ && std::hypot(moved.x, moved.y) > dragSlop)
            (std::abs(along(moved)) >= std::abs(across(moved)) ? dragging_ : declined_) = true;
        if (dragging_) scrollTo(pressOffset_ + along(moved));
    }
    if (!horizontal && input.wheelThisFrame() != 0 && pressBelongsHere(input.pointerPosition()))
        scrollTo(offset_ - input.wheelThisFrame() * wheelStep);
}

bool endsDrag(const Node& node) {
    // Goes on past the nearest list, since a drag may belong to an outer one.
    for (const Node* n = &node; n; n = n->parent())
        if (auto* list = n->getComponent<ScrollList>(); list && list->enabled() && list->pressIsDrag()) return true;
    return false;
}

}  // namespace sl
