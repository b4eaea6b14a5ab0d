#pragma once
// A list that is longer than its window: its node's rectangle is the window, and its child
// `content` moves along one axis when the player drags inside the window (or turns the mouse
// wheel over a vertical list), never past either end. Lists may nest across axes: a drag moves
// the list whose axis it mostly follows. A tap that ends a drag is not a tap: buttons inside
// ask `endsDrag` before they act.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/Sprite.h"

namespace sl {

class Node;

class ScrollList : public Component {
  public:
    std::string contentName = "content";
    bool horizontal = false;
    // Room left after the last entry, in canvas units, when scrolled to the end.
    float endPadding = 0;
    // How far (canvas units) the pointer moves before a press becomes a drag.
    float dragSlop = 24;
    // Canvas units per wheel notch.
    float wheelStep = 160;

    // How far the content is scrolled from its start (canvas units, 0 at the start).
    float offset() const { return offset_; }
    // As far as the entries allow: 0 when they fit the window.
    float maxOffset();
    // Scrolls there, held within 0 and maxOffset.
    void scrollTo(float offset);
    // Whether the press now ending moved the list (or moved far enough to have).
    bool pressIsDrag();

  protected:
    void awake() override;
    void update() override;

  private:
    // The pointer in the window's local units.
    Vec2 localPoint(Vec2 screen);
    bool pressBelongsHere(Vec2 screen);
    float along(Vec2 v) const { return horizontal ? -v.x : v.y; }
    float across(Vec2 v) const { return horizontal ? v.y : v.x; }
    // The box around every picture drawn in the content, in the window's local units.
    RectF contentBox();

    Node* content_ = nullptr;
    Vec2 start_{};  // the content's place when not scrolled
    float offset_ = 0;
    bool tracking_ = false;  // a press began inside and is held
    bool dragging_ = false;  // ... and has moved along this list's axis
    bool declined_ = false;  // ... and has moved across it: another list's drag
    Vec2 pressLocal_{};
    float pressOffset_ = 0;
};

// Whether a tap on this node ends a drag of a list it lies in.
bool endsDrag(const Node& node);

}  // namespace sl
