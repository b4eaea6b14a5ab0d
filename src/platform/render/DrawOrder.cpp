/*
 * Flattens the active and persistent scenes into one list of draw items, back to front. build
 * first walks both trees, collecting world nodes, cameras, canvases and covers. It then lists the
 * world once for each camera, walks the canvases in sorted order, and last merges the covers in
 * between them. The sorts keep equal entries in walk order, so the order of the walks settles
 * ties.
 */
#include "platform/render/DrawOrder.h"

#include <algorithm>

#include "platform/core/SceneManager.h"
#include "platform/render/AlphaGroup.h"
#include "platform/render/Camera2D.h"
#include "platform/render/Canvas.h"
#include "platform/render/CoverEffect.h"

namespace sl {
namespace {

// Disabled components are passed over, so a later enabled one of the same type is found.
template <class T>
T* enabledComponent(const Node& node) {
    for (const auto& c : node.components())
        if (auto* t = dynamic_cast<T*>(c.get()); t && t->enabled()) return t;
    return nullptr;
}

// Stable and allocation-free (std::stable_sort takes a buffer every frame); the lists it sorts
// hold a few cameras, canvases or covers.
template <class T, class Less>
void stableSortSmall(std::vector<T>& v, Less less) {
    for (std::size_t i = 1; i < v.size(); ++i)
        for (std::size_t j = i; j > 0 && less(v[j], v[j - 1]); --j) std::swap(v[j], v[j - 1]);
}

// A 540×960 screen has scale 0.5 and puts the canvas origin at pixel (270, 480); the negative
// scale turns y up into y down.
Affine canvasToScreen(Vec2 screen) {
    const float s = Canvas::scaleFor(screen);
    return {s, 0, 0, -s, screen.x * 0.5f, screen.y * 0.5f};
}

}  // namespace

// Works on a copy, so siblings do not affect each other. Opacity 0.5 inside 0.5 gives 0.25, and a
// flag once off stays off further down.
DrawOrder::Groups DrawOrder::withNode(const Node& node, Groups g) {
    for (const auto& c : node.components()) {
        auto* group = dynamic_cast<const AlphaGroup*>(c.get());
        if (!group || !group->enabled()) continue;
        g.alpha *= group->alpha();
        g.interactable = g.interactable && group->interactable();
        g.blocksRaycasts = g.blocksRaycasts && group->blocksRaycasts();
    }
    return g;
}

void DrawOrder::build(SceneManager& scenes, Vec2 screenSize) {
    items_.clear();
    world_.clear();
    canvases_.clear();
    cameras_.clear();
    covers_.clear();
    for (Scene* scene : {&scenes.activeScene(), &scenes.persistentScene()})
        for (const auto& top : scene->root().children()) walkWorld(*top, Affine{}, Groups{});

    stableSortSmall(cameras_,
                    [](const Camera2D* a, const Camera2D* b) { return a->depth() < b->depth(); });
    // Without an enabled camera no world node is listed.
    for (const Camera2D* camera : cameras_) {
        const Affine view = camera->worldToScreen(screenSize);
        for (const WorldNode& w : world_) {
            DrawItem item{w.node, view * w.world, w.groups.alpha, w.groups.interactable,
                          w.groups.blocksRaycasts};
            item.camera = camera;
            items_.push_back(item);
        }
    }

    stableSortSmall(canvases_,
                    [](const CanvasRoot& a, const CanvasRoot& b) { return a.order < b.order; });
    const Affine base = canvasToScreen(screenSize);
    // A 540×1200 screen has scale 0.5, so 1080×2400 canvas units are visible.
    const Vec2 visible = screenSize * (1.0f / Canvas::scaleFor(screenSize));
    std::vector<std::size_t>& canvasStarts = canvasStarts_;
    canvasStarts.clear();
    for (const CanvasRoot& root : canvases_) {
        // Remembers where each canvas's items begin, so that the merge below can copy them as
        // blocks.
        canvasStarts.push_back(items_.size());
        root.node->setSize(visible);
        walkCanvas(*root.node, base, root.groups, *root.canvas);
    }
    if (covers_.empty()) return;

    // Each cover goes after the canvases whose order is not above its own.
    stableSortSmall(covers_, [](const CoverEffect* a, const CoverEffect* b) {
        return a->sortingOrder() < b->sortingOrder();
    });
    std::vector<DrawItem>& merged = merged_;
    merged.clear();
    const std::size_t worldEnd = canvasStarts.empty() ? items_.size() : canvasStarts.front();
    merged.insert(merged.end(), items_.begin(), items_.begin() + static_cast<long>(worldEnd));
    std::size_t nextCover = 0;
    // A cover goes before the first canvas with a higher order: cover 5 among canvases 0, 5 and 10
    // lands between 5 and 10. nextCover only moves forward, so both lists must be sorted.
    auto emitCoversBelow = [&](int order, bool all) {
        for (; nextCover < covers_.size() && (all || covers_[nextCover]->sortingOrder() < order);
             ++nextCover) {
            DrawItem item;
            item.node = &covers_[nextCover]->node();
            item.cover = covers_[nextCover];
            merged.push_back(item);
        }
    };
    for (std::size_t i = 0; i < canvases_.size(); ++i) {
        emitCoversBelow(canvases_[i].order, false);
        const std::size_t end = i + 1 < canvasStarts.size() ? canvasStarts[i + 1] : items_.size();
        merged.insert(merged.end(), items_.begin() + static_cast<long>(canvasStarts[i]),
                      items_.begin() + static_cast<long>(end));
    }
    // Covers not yet placed go on top; the 0 is not looked at when all is true.
    emitCoversBelow(0, true);
    items_.swap(merged);
}

void DrawOrder::walkWorld(Node& node, const Affine& parentWorld, Groups groups) {
    // An inactive node takes its whole subtree out.
    if (!node.activeSelf()) return;
    groups = withNode(node, groups);
    if (auto* canvas = enabledComponent<Canvas>(node)) {
        canvases_.push_back({&node, canvas, groups, canvas->sortingOrder(), canvases_.size()});
        // The canvas's subtree leaves the world walk here and is listed later by walkCanvas.
        return;
    }
    const Affine world = parentWorld * node.localTransform();
    if (auto* camera = enabledComponent<Camera2D>(node)) cameras_.push_back(camera);
    noteCover(node);
    // Added before its children, so they draw over it.
    world_.push_back({&node, world, groups});
    for (const auto& child : node.children()) walkWorld(*child, world, groups);
}

// toScreen already includes this node's own transform; the canvas root gets the base map, so its
// local transform plays no part.
void DrawOrder::walkCanvas(Node& node, const Affine& toScreen, Groups groups,
                           const Canvas& canvas) {
    if (!node.activeSelf()) return;
    groups = withNode(node, groups);
    noteCover(node);
    DrawItem item{&node, toScreen, groups.alpha, groups.interactable, groups.blocksRaycasts};
    item.canvas = &canvas;
    items_.push_back(item);
    for (const auto& child : node.children())
        walkCanvas(*child, toScreen * child->localTransform(), groups, canvas);
}

void DrawOrder::noteCover(Node& node) {
    if (auto* cover = enabledComponent<CoverEffect>(node)) covers_.push_back(cover);
}

}  // namespace sl
