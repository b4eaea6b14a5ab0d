#pragma once
// The reward icons that fly from a popup to the currency bar when a reward is paid: ten icons
// launched at once along a quadratic Bézier curve through a control point, each punched in
// scale and moved along a Catmull-Rom path of the curve's five points in about a second; the
// continuation runs 1.5 s after the launch.
#include <array>
#include <functional>

#include "platform/core/Math.h"
#include "platform/core/Routine.h"
#include "platform/render/Sprite.h"

namespace sl {

class AudioSource;
class Component;
class Node;

struct IconFlight {
    Vec2 controlPoint{1, 2};
    int icons = 10;
    double waitSeconds = 1.5;
    Vec2 iconSize{96, 96};
    bool buildPathOneFrameEarly = false;  // the chapter reward dialog's order
    Sprite icon;
    AudioSource* sound = nullptr;  // played once per icon; null: silent
};

// The five points at t = 0, 0.25, 0.5, 0.75, 1.
std::array<Vec2, 5> bezierPath(Vec2 from, Vec2 control, Vec2 to);

// Flies the icons from `popup` to `target` (the popup itself when null) under the popup, then
// runs `then`. Run it on the popup's component, so that it stops with it.
Routine flyRewardIcons(Node& popup, Node* target, IconFlight flight, std::function<void()> then);

}  // namespace sl
