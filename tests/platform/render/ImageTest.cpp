/*
 * Checks what an image puts on the screen: its rectangle and tint, drawing order, inherited alpha
 * and being switched off, along with canvas scaling, refused pictures and tweens. Most tests use
 * the fixture's canvas and compare pixels after a frame. The canvas scale test builds its own
 * engines because it needs other screen sizes. The loading tests start recording the log before
 * the first load, so that the single expected line is caught.
 */
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/render/AlphaGroup.h"
#include "platform/render/RenderFixture.h"
#include "platform/render/RenderTweens.h"

namespace sl::test {
namespace {

using ImageTest = RenderFixture;

// Canvas (0,0) is the screen centre (270,480); one canvas unit is half a pixel.
TEST_F(ImageTest, DrawsTintedPictureOverItsRectangle) {
    Image& img = image(canvas, "white", solid(0xFFFFFFFF), {0, 0}, {200, 100});
    img.setColor({1, 0, 0, 1});
    engine.runFrame();
    PixelBuffer shot = renderer.capture();
    EXPECT_TRUE(near(shot.at(270, 480), red));
    // The rectangle covers x 220 to 320 and y 455 to 505. The samples sit two pixels either side
    // of its borders, which catches a wrong scale or an offset of a few pixels.
    EXPECT_TRUE(near(shot.at(222, 457), red)) << "inside the 100x50 pixel rectangle";
    EXPECT_TRUE(near(shot.at(218, 480), black)) << "left of it";
    EXPECT_TRUE(near(shot.at(270, 453), black)) << "above it";
}

TEST_F(ImageTest, LaterSiblingsDrawOnTopAndSiblingIndexChangesIt) {
    image(canvas, "red", solid(0xFF0000FF), {0, 0}, {200, 200});
    Image& top = image(canvas, "blue", solid(0x0000FFFF), {0, 0}, {200, 200});
    EXPECT_TRUE(near(pixelAfterFrame(270, 480), blue));
    // Index 0 makes the blue image the first child, so the red one is now drawn last and covers
    // it.
    top.node().setSiblingIndex(0);
    EXPECT_TRUE(near(pixelAfterFrame(270, 480), red));
}

TEST_F(ImageTest, AlphaGroupsMultiplyDownTheTree) {
    Node& outer = canvas.createChild("outer");
    outer.addComponent<AlphaGroup>(0.5f);
    Node& inner = outer.createChild("inner");
    inner.addComponent<AlphaGroup>(0.5f);
    Image& img = image(inner, "white", solid(0xFFFFFFFF), {0, 0}, {200, 200});
    img.setAlpha(0.8f);
    // 1 × 0.5 × 0.5 × 0.8 = 0.2 of white over black.
    EXPECT_TRUE(near(pixelAfterFrame(270, 480), {51, 51, 51, 255}));
}

TEST_F(ImageTest, InactiveNodesAndDisabledImagesDrawNothing) {
    Image& a = image(canvas, "a", solid(0xFFFFFFFF), {-200, 0}, {100, 100});
    Image& b = image(canvas, "b", solid(0xFFFFFFFF), {200, 0}, {100, 100});
    // Two separate switches are tested: one on the whole node, the other on the image component
    // alone.
    a.node().setActive(false);
    b.setEnabled(false);
    engine.runFrame();
    PixelBuffer shot = renderer.capture();
    // 200 canvas units are 100 pixels, so the image centres would be at x 170 and 370.
    EXPECT_TRUE(near(shot.at(170, 480), black));
    EXPECT_TRUE(near(shot.at(370, 480), black));
}

TEST(CanvasScale, TheReferenceAlwaysFitsAndTheCanvasCoversTheScreen) {
    struct Case {
        Vec2 screen;
        float scale;
        Vec2 canvasSize;
    };
    // The rows agree with the smaller of width / 1080 and height / 1920. For 1000×960 that is the
    // smaller of 0.93 and 0.5, so the canvas becomes 1000 / 0.5 = 2000 by 960 / 0.5 = 1920.
    const Case cases[] = {
        {{540, 960}, 0.5f, {1080, 1920}},
        {{1080, 2340}, 1.0f, {1080, 2340}},  // a tall phone: more canvas above and below
        {{1000, 960}, 0.5f, {2000, 1920}},   // a wide window: more canvas at the sides
    };
    for (const Case& c : cases) {
        Engine engine{Clock::fixedStep()};
        // Replaces the renderer service before the canvas exists, so the canvas is only ever laid
        // out for this case's screen.
        engine.setService(std::make_unique<Renderer>(engine, static_cast<int>(c.screen.x),
                                                     static_cast<int>(c.screen.y)));
        Node& canvas = engine.scenes().activeScene().createNode("Canvas");
        canvas.addComponent<Canvas>();
        engine.runFrame();
        EXPECT_FLOAT_EQ(Canvas::scaleFor(c.screen), c.scale);
        EXPECT_NEAR(canvas.size().x, c.canvasSize.x, 0.01f);
        EXPECT_NEAR(canvas.size().y, c.canvasSize.y, 0.01f);
    }
}

TEST_F(ImageTest, MissingPictureDrawsNothingAndIsLoggedOnce) {
    LogRecorder log;
    TextureRef missing = renderer.loadTexture("/nonexistent/picture.png");
    // The second load must fail in the same way without adding a log line, so a picture asked for
    // repeatedly does not flood the log.
    TextureRef again = renderer.loadTexture("/nonexistent/picture.png");
    EXPECT_EQ(missing, nullptr);
    EXPECT_EQ(again, nullptr);
    EXPECT_EQ(log.count("/nonexistent/picture.png"), 1);
    // An image with a null texture must still get through a frame, leaving the background as it
    // was.
    image(canvas, "empty", missing, {0, 0}, {200, 200});
    EXPECT_TRUE(near(pixelAfterFrame(270, 480), black));
}

TEST_F(ImageTest, CorruptPngFromBytesIsRefusedWithOneLogLine) {
    LogRecorder log;
    // The data starts with the PNG signature but stops three bytes later, so it passes for a PNG
    // at first sight and fails only when decoded.
    const std::uint8_t bytes[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 1, 2, 3};
    EXPECT_EQ(renderer.loadTexture("broken.png", bytes), nullptr);
    EXPECT_EQ(renderer.loadTexture("broken.png", bytes), nullptr);
    EXPECT_EQ(log.count("broken.png"), 1);
}

}  // namespace
}  // namespace sl::test

namespace sl::test {
namespace {

TEST_F(ImageTest, TweensFadeFillAndColourOverFixedFrames) {
    auto& tweens = engine.service<TweenManager>();
    Image& img = image(canvas, "bar", solid(0xFFFFFFFF), {0, 0}, {200, 200});
    img.setType(ImageType::filled);
    Node& groupNode = canvas.createChild("group");
    AlphaGroup& group = groupNode.addComponent<AlphaGroup>();
    fade(tweens, group, 0, 0.5).setEase(Ease::linear);
    fill(tweens, img, 0, 0.5).setEase(Ease::linear);
    color(tweens, img, {1, 0, 0, 1}, 0.5).setEase(Ease::linear);
    // Fifteen frames are a quarter of a second at 60 frames a second, half of each tween. With
    // linear easing, values going from 1 to 0 must then be near 0.5.
    engine.runFrames(15);
    EXPECT_NEAR(group.alpha(), 0.5f, 0.01f);
    EXPECT_NEAR(img.fillAmount(), 0.5f, 0.01f);
    EXPECT_NEAR(img.color().g, 0.5f, 0.01f);
    engine.runFrames(15);
    // The tweens have now run their full time and must land on their end values, not merely near
    // them.
    EXPECT_FLOAT_EQ(group.alpha(), 0.0f);
    EXPECT_FLOAT_EQ(img.fillAmount(), 0.0f);
    EXPECT_EQ(img.color(), (Color{1, 0, 0, 1}));
    fade(tweens, img, 0, 1.0);
    // The earlier fill and colour tweens on this image have finished, so only the new fade is left
    // to be counted.
    EXPECT_EQ(tweens.kill(&img), 1);
}

}  // namespace
}  // namespace sl::test
