/*
 * Exercises the scene tree through a real engine: lookup, reparenting, sibling order, activation
 * and destruction. Each test builds a few nodes in the active scene and compares addresses,
 * indexes or world placement. The destruction tests also run a frame, because a destroyed node
 * stays in the tree until then.
 */
#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"

#include <gtest/gtest.h>

#include <cmath>

namespace sl {
namespace {

class NodeTest : public testing::Test {
protected:
    Engine engine{Clock::fixedStep()};
    Scene& scene() { return engine.scenes().activeScene(); }
};

TEST_F(NodeTest, FindsBySlashPathAndByName) {
    Node& ui = scene().createNode("ui");
    Node& dialog = ui.createChild("dialog");
    Node& text = dialog.createChild("text");
    dialog.setActive(false);

    EXPECT_EQ(scene().find("ui/dialog/text"), &text);
    EXPECT_EQ(ui.find("dialog/text"), &text);
    EXPECT_EQ(ui.find("dialog/missing"), nullptr);
    EXPECT_EQ(ui.find("text"), nullptr) << "paths go through direct children only";
    EXPECT_EQ(scene().findInDescendants("text"), &text) << "inactive nodes are found too";
    EXPECT_EQ(text.path(), "ui/dialog/text");
}

TEST_F(NodeTest, ReparentKeepsWorldPlacementWhenAsked) {
    Node& a = scene().createNode("a");
    a.setLocalPosition({100, 50});
    a.setLocalRotation(90);
    a.setLocalScale({2, 2});
    Node& b = scene().createNode("b");
    b.setLocalPosition({10, 0});

    // Keeping the world placement means solving for new local values. World (10, 0) less a's (100,
    // 50) is (-90, -50); turned back by 90° that is (-50, 90), and halved for the scale it is
    // (-25, 45).
    b.setParent(&a, true);
    EXPECT_NEAR(b.position().x, 10, 1e-3);
    EXPECT_NEAR(b.position().y, 0, 1e-3);
    EXPECT_NEAR(b.rotation(), 0, 1e-3);
    EXPECT_NEAR(b.lossyScale().x, 1, 1e-4);

    Node& c = scene().createNode("c");
    c.setLocalPosition({10, 0});
    // Without keeping the placement, local (10, 0) is read in a's space: doubled to (20, 0),
    // turned by 90° to (0, 20), then moved to (100, 70).
    c.setParent(&a, false);
    EXPECT_EQ(c.localPosition(), (Vec2{10, 0}));
    EXPECT_NEAR(c.position().x, 100, 1e-3);
    EXPECT_NEAR(c.position().y, 70, 1e-3);
}

TEST_F(NodeTest, RefusesToMoveUnderItself) {
    Node& a = scene().createNode("a");
    Node& b = a.createChild("b");
    // Accepting this would make a cycle, so the call must leave both links as they were.
    a.setParent(&b);
    EXPECT_EQ(b.parent(), &a);
    EXPECT_EQ(a.parent(), nullptr);
}

TEST_F(NodeTest, SiblingOrderMoves) {
    Node& p = scene().createNode("p");
    Node& a = p.createChild("a");
    Node& b = p.createChild("b");
    Node& c = p.createChild("c");
    // The order goes from a, b, c to b, c, a, and then to c, b, a once c is put first.
    a.setAsLastSibling();
    EXPECT_EQ(p.child(0), &b);
    EXPECT_EQ(p.child(2), &a);
    c.setAsFirstSibling();
    EXPECT_EQ(p.child(0), &c);
    // An index past the end is clamped to the last place, here 2 of three children.
    b.setSiblingIndex(99);
    EXPECT_EQ(b.siblingIndex(), 2);
}

TEST_F(NodeTest, ActivationFollowsAncestors) {
    Node& a = scene().createNode("a");
    Node& b = a.createChild("b");
    a.setActive(false);
    // The node's own flag is separate from its effective state, so switching the ancestor back on
    // restores the child without touching it.
    EXPECT_TRUE(b.activeSelf());
    EXPECT_FALSE(b.activeInHierarchy());
    a.setActive(true);
    EXPECT_TRUE(b.activeInHierarchy());
}

TEST_F(NodeTest, DestroyHappensAtTheEndOfTheFrame) {
    Node& a = scene().createNode("a");
    a.createChild("b");
    a.destroy();
    EXPECT_NE(scene().find("a"), nullptr);
    engine.runFrame();
    EXPECT_EQ(scene().find("a"), nullptr);
}

TEST_F(NodeTest, DestroyingParentAndChildInOneFrameIsSafe) {
    Node& a = scene().createNode("a");
    Node& b = a.createChild("b");
    // Both orders are tried, child first and then parent first. The references stay usable after
    // destroy() because removal waits for the frame, which must then cope with a child that is
    // marked itself and also goes with its parent.
    b.destroy();
    a.destroy();
    Node& c = scene().createNode("c");
    Node& d = c.createChild("d");
    c.destroy();
    d.destroy();
    engine.runFrame();
    EXPECT_EQ(scene().root().childCount(), 0u);
}

}  // namespace
}  // namespace sl
