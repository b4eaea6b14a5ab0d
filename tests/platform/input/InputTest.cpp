/*
 * Tests how taps, presses and keys reach buttons, world shapes and listeners. Each test sets up
 * nodes, feeds input at a screen point, runs a frame and then reads counters raised by the
 * callbacks. Screen points are in pixels with y downwards. Canvas positions are measured from the
 * centre with y upwards, at two units to a pixel, so canvas (-300, 0) is screen (120, 480).
 */
#include <gtest/gtest.h>

#include "platform/input/Button.h"
#include "platform/input/HitShape2D.h"
#include "platform/input/Input.h"
#include "platform/render/AlphaGroup.h"
#include "platform/render/Camera2D.h"
#include "platform/render/RenderFixture.h"

namespace sl::test {
namespace {

// Counts what a world node receives.
class Counter : public Component, public PointerHandler {
  public:
    int downs = 0, ups = 0, clicks = 0;
    void onPointerDown(const PointerEvent&) override { ++downs; }
    void onPointerUp(const PointerEvent&) override { ++ups; }
    void onPointerClick(const PointerEvent&) override { ++clicks; }
};

class InputTest : public RenderFixture {
  protected:
    Input& input = engine.service<Input>();
    const Vec2 centre{270, 480};

    // A 200×200 button image at a canvas position that counts its clicks.
    Button& button(Node& parent, const std::string& name, int& clicks, Vec2 at = {}) {
        Image& img = image(parent, name, solid(0xFFFFFFFF), at, {200, 200});
        Button& b = img.node().addComponent<Button>();
        b.onClick.add([&clicks] { ++clicks; });
        return b;
    }
    void tapAndRun(Vec2 p) {
        input.tap(p);
        engine.runFrame();
    }
};

TEST_F(InputTest, TheTopmostButtonTakesTheTap) {
    int lower = 0, upper = 0;
    button(canvas, "lower", lower);
    // Made second at the same place, so it lies on top.
    button(canvas, "upper", upper);
    tapAndRun(centre);
    EXPECT_EQ(upper, 1);
    EXPECT_EQ(lower, 0);
}

TEST_F(InputTest, WhatLetsATapThroughAndWhatStopsIt) {
    // The counts tell three outcomes apart: 1, 0 means the tap passed through, 0, 0 that the upper
    // button swallowed it without a click, and 0, 1 that the upper button took it.
    struct Case {
        const char* name;
        std::function<void(Button& upper)> change;
        int lowerClicks, upperClicks;
    };
    const std::vector<Case> cases = {
        {"inactive upper node", [](Button& b) { b.node().setActive(false); }, 1, 0},
        {"upper group not blocking",
         [](Button& b) { b.node().addComponent<AlphaGroup>().setBlocksRaycasts(false); }, 1, 0},
        {"upper group not interactable: swallowed",
         [](Button& b) { b.node().addComponent<AlphaGroup>().setInteractable(false); }, 0, 0},
        {"upper button not interactable: swallowed", [](Button& b) { b.setInteractable(false); }, 0,
         0},
        {"upper picture not a raycast target",
         [](Button& b) { b.node().getComponent<Image>()->setRaycastTarget(false); }, 1, 0},
        {"upper group fully transparent still blocks",
         [](Button& b) { b.node().addComponent<AlphaGroup>(0.0f); }, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node& holder = canvas.createChild(c.name);
        int lower = 0, upper = 0;
        button(holder, "lower", lower);
        Button& top = button(holder, "upper", upper);
        c.change(top);
        tapAndRun(centre);
        EXPECT_EQ(lower, c.lowerClicks);
        EXPECT_EQ(upper, c.upperClicks);
        // Removes both buttons before the next case and before the counters they refer to go out
        // of scope; the frame is needed because destruction is deferred.
        holder.destroy();
        engine.runFrame();
    }
}

TEST_F(InputTest, GroupAboveTheButtonTurnsItOff) {
    Node& panel = canvas.createChild("panel");
    AlphaGroup& group = panel.addComponent<AlphaGroup>();
    int clicks = 0;
    Button& b = button(panel, "ok", clicks);
    group.setInteractable(false);
    // The button's own flag was never changed; the group on its parent decides here, and turning
    // the group on again is enough to restore clicks.
    EXPECT_FALSE(b.isInteractable());
    tapAndRun(centre);
    EXPECT_EQ(clicks, 0);
    group.setInteractable(true);
    tapAndRun(centre);
    EXPECT_EQ(clicks, 1);
}

TEST_F(InputTest, ReleasingElsewhereIsNoClick) {
    int a = 0, b = 0;
    // In pixels a spans x from 70 to 170 and b from 370 to 470, so the points at 120 and 420 are
    // their middles.
    button(canvas, "a", a, {-300, 0});
    button(canvas, "b", b, {300, 0});
    // Pressed on a and released on b: neither button saw both halves, so neither counts a click.
    input.press({270 - 150, 480});
    input.release({270 + 150, 480});
    engine.runFrame();
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 0);
    input.press({270 - 150, 480});
    engine.runFrame();
    EXPECT_TRUE(input.isPointerDown());
    input.release({270 - 150, 480});
    engine.runFrame();
    EXPECT_EQ(a, 1) << "a press and a release on later frames is a click";
}

TEST_F(InputTest, TapNodeHitsTheMiddleOfAMovedNestedButton) {
    Node& panel = canvas.createChild("panel");
    panel.setLocalPosition({-200, 500});
    panel.setLocalScale({0.5f, 0.5f});
    int clicks = 0;
    Button& b = button(panel, "ok", clicks, {100, -100});
    // The tap point has to follow the parent's transform: (100, -100) halved and moved by (-200,
    // 500) is canvas (-150, 450), which is screen (195, 255).
    input.tapNode(b.node());
    engine.runFrame();
    EXPECT_EQ(clicks, 1);
}

TEST_F(InputTest, ClickListenerMayRemoveItselfAndDestroyTheButton) {
    int clicks = 0;
    Button& b = button(canvas, "once", clicks);
    // Declared before the listener so that it can be captured by reference; add fills it in before
    // any tap can call the listener.
    int id = 0;
    id = b.onClick.add([&] {
        // Changes the listener list while that list is being called, and then marks the button
        // that owns it for destruction.
        b.onClick.remove(id);
        b.node().destroy();
    });
    tapAndRun(centre);
    EXPECT_EQ(clicks, 1);
    // The button is gone after the previous frame, so b must not be used here; the tap goes to a
    // bare screen point.
    tapAndRun(centre);
    EXPECT_EQ(clicks, 1);
}

TEST_F(InputTest, BackKeyReachesListenersForOneFrame) {
    int backs = 0;
    const int id = input.addBackListener([&] { ++backs; });
    input.key(Key::back);
    engine.runFrame();
    EXPECT_EQ(backs, 1);
    // The flag still holds after the frame that delivered the key and is cleared by the next one.
    EXPECT_TRUE(input.backPressed());
    engine.runFrame();
    EXPECT_FALSE(input.backPressed());
    input.removeBackListener(id);
    input.key(Key::back);
    engine.runFrame();
    EXPECT_EQ(backs, 1);
}

TEST_F(InputTest, WorldShapesAreHitThroughTheCameraBehindTheUi) {
    Node& cam = scene().createNode("camera");
    cam.addComponent<Camera2D>();
    // Off the origin on purpose, so that a hit test which ignores the camera's position would
    // miss.
    cam.setLocalPosition({1, 0});
    Node& door = scene().createNode("door");
    door.setLocalPosition({2, 1});
    door.addComponent<HitCircle2D>(0.5f);
    Counter& counter = door.addComponent<Counter>();
    Node& box = scene().createNode("box");
    box.setLocalPosition({-1, 0});
    box.setLocalRotation(45);
    // Half the length is 93.75 pixels and half the thickness about 9.4. The taps below lie about
    // 66 pixels from the box's middle, once along its length and once across it.
    box.addComponent<HitBox2D>(Vec2{2, 0.2f});
    Counter& boxCounter = box.addComponent<Counter>();

    // 93.75 pixels a unit; the door is one unit right and one up of the view centre.
    tapAndRun({270 + 94 + 30, 480 - 94});
    // 30 pixels from the middle is inside the radius of 0.5 units, which is about 47 pixels; the
    // next tap, at 60, is outside.
    EXPECT_EQ(counter.clicks, 1);
    tapAndRun({270 + 94 + 60, 480 - 94});
    EXPECT_EQ(counter.clicks, 1) << "outside the circle";
    // The thin box lies two units left of the centre, turned 45°: one end is up and right,
    // nothing is up and left.
    tapAndRun({270 - 188 + 47, 480 - 47});
    EXPECT_EQ(boxCounter.clicks, 1);
    tapAndRun({270 - 188 - 47, 480 - 47});
    EXPECT_EQ(boxCounter.clicks, 1);

    int uiClicks = 0;
    // Canvas units are half pixels, so doubling the offsets puts this button over the very point
    // that hit the door before.
    button(canvas, "over", uiClicks, {(94 + 30) * 2.0f, 94 * 2.0f});
    tapAndRun({270 + 94 + 30, 480 - 94});
    EXPECT_EQ(uiClicks, 1);
    EXPECT_EQ(counter.clicks, 1);
    // Still the one press from the first tap: the button in front keeps even the press from the
    // world node, not just the click.
    EXPECT_EQ(counter.downs, 1);
}

}  // namespace
}  // namespace sl::test
