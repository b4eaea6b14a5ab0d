#pragma once
// Layout fitting for screens of other shapes: scale a node with its parent's width, place it
// by the screen's aspect ratio, open a scroll list at its left edge.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace sl {

class Node;

// Scales by (parent's width beyond `ReferenceWidth` + `ReferenceWidth`) ÷ `ReferenceWidth`,
// moving the node with it, when the scene starts.
class ScaleRectTransformToParent : public Component {
  public:
    int ReferenceWidth = 800;
    Node* parentRectTransform = nullptr;  // the node's parent when unset

  protected:
    void start() override;
};

struct RatioSetting {
    Vec2 Position{0, 0};
    float Ratio = 0;  // width ÷ height
};

// The first setting (largest ratio first) whose ratio the screen's aspect reaches places the
// node; none leaves it where it is.
class SetArchoredPositionByAspectRatio : public Component {
  public:
    std::vector<RatioSetting> settings;
    // The screen's width ÷ height; the renderer's when unset (0).
    float aspectOverride = 0;

  protected:
    void start() override;
};

// A scroll list's content opens at its left edge each time it is shown.
class ScrollviewContent_Reset : public Component {
  protected:
    void onEnable() override;
};

// Keeps its node across scene changes.
class KeepInScene : public Component {
  protected:
    void awake() override;
};

}  // namespace sl
