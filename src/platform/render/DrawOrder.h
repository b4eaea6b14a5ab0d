#pragma once
// The frame's nodes in the order they are drawn: the world through each story camera, then
// the canvases by sorting order, with cover effects between them. Input walks it backwards to
// find the topmost node under a tap.
#include <cstddef>
#include <vector>

#include "platform/core/Math.h"

namespace sl {

class Camera2D;
class Canvas;
class CoverEffect;
class Node;
class SceneManager;

struct DrawItem {
    Node* node = nullptr;
    // The node's local units → screen pixels.
    Affine toScreen;
    // Product of the alpha groups on the node and above it.
    float alpha = 1;
    // False when an alpha group above (or on) the node turns interaction off.
    bool interactable = true;
    bool blocksRaycasts = true;
    const Camera2D* camera = nullptr;    // world nodes: the camera they are seen through
    const Canvas* canvas = nullptr;      // UI nodes: their canvas
    const CoverEffect* cover = nullptr;  // a cover step (node is the cover's node)
    bool inWorld() const { return camera != nullptr; }
};

class DrawOrder {
  public:
    // Walks the active scene and the surviving one for a screen of this size.
    void build(SceneManager& scenes, Vec2 screenSize);
    const std::vector<DrawItem>& items() const { return items_; }
    const Camera2D* firstCamera() const { return cameras_.empty() ? nullptr : cameras_.front(); }

  private:
    struct Groups {
        float alpha = 1;
        bool interactable = true;
        bool blocksRaycasts = true;
    };
    struct WorldNode {
        Node* node;
        Affine world;
        Groups groups;
    };
    struct CanvasRoot {
        Node* node;
        const Canvas* canvas;
        Groups groups;
        int order;
        std::size_t sequence;
    };
    static Groups withNode(const Node& node, Groups g);
    void walkWorld(Node& node, const Affine& parentWorld, Groups groups);
    void walkCanvas(Node& node, const Affine& toScreen, Groups groups, const Canvas& canvas);
    void noteCover(Node& node);

    std::vector<DrawItem> items_;
    std::vector<WorldNode> world_;
    std::vector<CanvasRoot> canvases_;
    std::vector<const Camera2D*> cameras_;
    std::vector<const CoverEffect*> covers_;
    // Kept between frames so that building the order allocates nothing once warm.
    std::vector<std::size_t> canvasStarts_;
    std::vector<DrawItem> merged_;
};

}  // namespace sl
