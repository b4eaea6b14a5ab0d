/*
 * Each frame the bubble is put back at its home height, measured, and tested at rising offsets
 * against the boxes of the visible shelf titles; the first free offset is applied. The two box
 * functions bring texts and images into one common space by their world transforms, so that they
 * can be compared.
 */
#include "screens/home/ShelfClearBubble.h"

#include <algorithm>

#include "platform/core/Node.h"
#include "platform/render/AlphaGroup.h"
#include "platform/render/Image.h"
#include "platform/richtext/RichTextLabel.h"
#include "platform/render/BoxMath.h"

namespace sl {
namespace {

// The drawn runs of a label, in its node's local units.
RectF textBox(RichTextLabel& label) {
    // Runs are measured downwards from the label's top left corner, while node space points up
    // from the pivot. For a 200 by 100 node with a centred pivot, left is -100 and top 50; a run
    // at y 20 with height 30 then has its lower edge at 0.
    const Node& node = label.node();
    const float left = -node.pivot().x * node.size().x, top = (1 - node.pivot().y) * node.size().y;
    RectF box;
    for (const LayoutRun& run : label.layout().runs())
        box = unite(box, {left + run.x, top - run.y - run.height, run.width, run.height});
    return box;
}

bool coversAny(RectF box, const std::vector<RectF>& titles) {
    return std::any_of(titles.begin(), titles.end(), [&](RectF t) { return overlaps(box, t); });
}

}  // namespace

std::vector<RectF> shelfTitleBoxes(const Node& shelf) {
    std::vector<RichTextLabel*> labels;
    shelf.getComponentsInChildren(labels);
    std::vector<RectF> boxes;
    for (RichTextLabel* label : labels) {
        // Disabled, empty or destroyed labels draw nothing, so they must not push the bubble up.
        if (!label->enabled() || label->text().empty() || label->node().isDestroyed()) continue;
        const RectF local = textBox(*label);
        if (!local.empty()) boxes.push_back(boxThrough(label->node().worldTransform(), local));
    }
    return boxes;
}

RectF bubbleBox(const Node& bubble) {
    std::vector<Image*> images;
    bubble.getComponentsInChildren(images);
    RectF box;
    for (const Image* image : images)
        if (image->enabled()) box = unite(box, boxThrough(image->node().worldTransform(), image->drawRect(false)));
    return box;
}

// The home height is taken once, before the first update moves the bubble; the offsets tried later
// count from it.
void ShelfClearBubble::start() {
    if (bubble) homeY_ = bubble->localPosition().y;
}

void ShelfClearBubble::update() {
    if (!bubble || !shelf || (shown && shown->alpha() <= 0)) return;
    const Vec2 at = bubble->localPosition();
    // Back home before measuring. Otherwise last frame's rise would be part of the box and the
    // bubble would climb further each frame; it is also where the bubble stays if no offset is
    // free.
    bubble->setLocalPosition({at.x, homeY_});
    const std::vector<RectF> titles = shelfTitleBoxes(*shelf);
    const RectF home = bubbleBox(*bubble);
    // With the home box's top at 700, highest 800 and step 30, the offsets 0, 30, 60 and 90 are
    // tried; 120 would reach 820. The step must be above zero for the loop to advance.
    for (float rise = 0; home.y + home.h + rise <= highest; rise += step) {
        if (coversAny({home.x, home.y + rise, home.w, home.h}, titles)) continue;
        bubble->setLocalPosition({at.x, homeY_ + rise});
        return;
    }
}

}  // namespace sl
