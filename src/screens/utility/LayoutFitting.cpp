/*
 * Nodes are fitted once at start, from the parent's width or the screen's shape, so a later resize
 * does not move them again. The other two components reset a list's horizontal position and carry
 * a node over scene changes.
 */
#include "screens/utility/LayoutFitting.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/render/Renderer.h"

namespace sl {

void ScaleRectTransformToParent::start() {
    Vec2 original = node().localPosition();
    Node* parent = parentRectTransform ? parentRectTransform : node().parent();
    if (!parent || ReferenceWidth <= 0) return;
    float reference = static_cast<float>(ReferenceWidth);
    float sizeDelta = parent->size().x - reference;
    // This comes to the parent's width over the reference: 1000 against 800 gives 200, then 1.25,
    // and a position of (40, 20) becomes (50, 25).
    float f = (sizeDelta + reference) / reference;
    node().setLocalScale({f, f});
    node().setLocalPosition({original.x * f, original.y * f});
}

void SetArchoredPositionByAspectRatio::start() {
    float aspect = aspectOverride;
    if (aspect <= 0) {
        Vec2 screen = engine().service<Renderer>().screenSize();
        if (screen.y <= 0) return;
        aspect = screen.x / screen.y;
    }
    std::vector<RatioSetting> sorted = settings;
    // Sorts a copy, leaving the settings in their given order; of two equal ratios the one listed
    // first wins.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const RatioSetting& a, const RatioSetting& b) { return a.Ratio > b.Ratio; });
    for (const RatioSetting& s : sorted) {
        // With ratios 2.0, 1.5 and 1.0 and an aspect of 1.78, 2.0 is skipped and 1.5 places the
        // node.
        if (s.Ratio > aspect) continue;
        node().setLocalPosition(s.Position);
        return;
    }
}

void ScrollviewContent_Reset::onEnable() {
    node().setLocalPosition({0, node().localPosition().y});
}

void KeepInScene::awake() {
    engine().scenes().dontDestroyOnLoad(node());
}

}  // namespace sl
