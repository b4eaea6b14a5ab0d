/*
 * Draws small scenes on a 540 by 960 screen and compares single pixels with positions worked out
 * by hand. CameraTest gives the tests a camera node and a helper for one-unit squares; CoverTest
 * adds the cover effect and a white background that fills the screen. The tests go from position,
 * zoom and roll to when a texture keeps a scaled copy of itself and when it is sampled directly,
 * then to drawing order, the wipe and screenshots. A change to the scene shows in captured pixels
 * once a frame has run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "platform/render/Camera2D.h"
#include "platform/render/CoverEffect.h"
#include "platform/render/RenderFixture.h"

namespace sl::test {
namespace {

// The camera at its default half-height 5.12 on a 960-pixel-high screen: 93.75 pixels a unit.
class CameraTest : public RenderFixture {
  protected:
    Node& cameraNode = scene().createNode("Main Camera");
    Camera2D& camera = cameraNode.addComponent<Camera2D>();

    // A one-unit white square (100 pixels at 100 pixels a unit) at a world position.
    Node& square(Vec2 at, std::uint32_t rgba = 0xFFFFFFFF) {
        Node& n = scene().createNode("square");
        n.setLocalPosition(at);
        n.addComponent<Image>(Sprite(solid(rgba, 100, 100)));
        return n;
    }
};

TEST_F(CameraTest, WorldSpritesHaveTheirPixelSizeThroughTheCamera) {
    square({0, 0});
    engine.runFrame();
    PixelBuffer shot = renderer.capture();
    // Half a unit is 46.9 pixels, so 44 right of the centre is inside the square and 50 is
    // outside.
    EXPECT_TRUE(near(shot.at(270 + 44, 480), white));
    EXPECT_TRUE(near(shot.at(270 + 50, 480), black));
}

TEST_F(CameraTest, MovingTheCameraMovesTheWorldTheOtherWay) {
    square({0, 0});
    cameraNode.setLocalPosition({1, 0});
    // One unit is 93.75 pixels, so the square's centre moves left to about 176.
    EXPECT_TRUE(near(pixelAfterFrame(270 - 94, 480), white));
    EXPECT_TRUE(near(pixelAfterFrame(270, 480), black));
}

TEST_F(CameraTest, HalvingTheHalfHeightDoublesTheSize) {
    square({0, 0});
    camera.setOrthographicSize(2.56f);
    // A unit is now 960 / 5.12 = 187.5 pixels and half the square 93.75, which lies between the
    // two probes at 90 and 97.
    EXPECT_TRUE(near(pixelAfterFrame(270 + 90, 480), white));
    EXPECT_TRUE(near(pixelAfterFrame(270 + 97, 480), black));
}

TEST_F(CameraTest, RollTurnsTheView) {
    // A red square two units to the right: rolled a quarter turn anticlockwise, the camera
    // sees it below the centre.
    square({2, 0}, 0xFF0000FF);
    EXPECT_TRUE(near(pixelAfterFrame(270 + 188, 480), red));
    cameraNode.setLocalRotation(90);
    // Screen y grows downwards, so two units, 187.5 pixels, below the centre is about 480 + 188.
    EXPECT_TRUE(near(pixelAfterFrame(270, 480 + 188), red));
    EXPECT_TRUE(near(pixelAfterFrame(270 + 188, 480), black));
}

TEST_F(CameraTest, ZoomingScalesAsItDrawsAndKeepsOneCopyOnceStill) {
    // At 100 pixels a unit this picture is 10.24 units high, which is the camera's full height at
    // its default size.
    TextureRef background = solid(0x336699FF, 1024, 1024);
    scene().createNode("bg").addComponent<Image>(Sprite(background));
    engine.runFrame();
    for (int i = 1; i < 40; ++i) {
        camera.setOrthographicSize(5.12f + 0.05f * static_cast<float>(i));
        engine.runFrame();
        EXPECT_LE(background->scaledCopyCount(), 1u) << "frame " << i;
        EXPECT_TRUE(near(renderer.capture().at(270, 480), {0x33, 0x66, 0x99, 255}));
    }
    EXPECT_EQ(background->scaledCopyCount(), 0u);  // none made while the size changed
    // Something else keeps changing, so the still background is drawn again, from one copy.
    Node& corner = scene().createNode("blink");
    corner.setLocalPosition({3, 3});
    Image& blink = corner.addComponent<Image>(Sprite(solid(0xFFFFFFFF, 4, 4)));
    auto blinkTwice = [&] {
        // Ending on 1 after 0.5 makes either frame a change, on a second call as well.
        for (float alpha : {0.5f, 1.0f}) {
            blink.setAlpha(alpha);
            engine.runFrame();
        }
    };
    blinkTwice();
    EXPECT_EQ(background->scaledCopyCount(), 1u);
    EXPECT_TRUE(near(renderer.capture().at(270, 480), {0x33, 0x66, 0x99, 255}));
    // Zoomed in far, a copy would hold many screens of pixels that never show: none is made.
    camera.setOrthographicSize(1.5f);
    // At 1.5 a unit is 960 / 3 = 320 pixels, so the picture would be about 3277 pixels square,
    // some 20 times the area of the screen.
    blinkTwice();
    EXPECT_EQ(background->scaledCopyCount(), 0u);
    EXPECT_TRUE(near(renderer.capture().at(270, 480), {0x33, 0x66, 0x99, 255}));
}

TEST_F(CameraTest, APictureDrawsTheSameFromItsCopyAsSampledAsItZooms) {
    // A patterned picture, so that any shift or blend of its pixels shows.
    std::vector<std::uint32_t> pattern(256 * 256);
    // Multiplying by a large odd number scatters neighbouring indices over the 32 bits; the low
    // byte is alpha and is set to 255.
    for (std::size_t i = 0; i < pattern.size(); ++i)
        pattern[i] = static_cast<std::uint32_t>(i * 2654435761u) | 0xFFu;
    TextureRef picture = renderer.createTexture(256, 256, pattern);
    scene().createNode("picture").addComponent<Image>(Sprite(picture));
    Image& blink = scene().createNode("blink").addComponent<Image>(Sprite(solid(0xFFFFFFFF, 4, 4)));
    // At size 3.3 the view reaches 3.3 units up and 1.86 to the side, so this spot is outside it
    // and blink cannot cover the compared pixels.
    blink.node().setLocalPosition({2.5f, 4.5f});
    for (float size : {4.0f, 3.6f, 3.3f}) {  // a new size each frame: sampled as drawn
        camera.setOrthographicSize(size);
        engine.runFrame();
    }
    // The comparison has meaning only if the first capture had no copy to draw from and the second
    // had one, hence the two checks of the count.
    ASSERT_EQ(picture->scaledCopyCount(), 0u);
    const PixelBuffer sampled = renderer.capture();
    blink.setAlpha(0.5f);  // the same size again: drawn from a copy made now
    engine.runFrame();
    ASSERT_EQ(picture->scaledCopyCount(), 1u);
    const PixelBuffer copied = renderer.capture();
    // At size 3.3 a unit is 145.45 pixels and the picture 372, from about x 84 to 456 and y 294 to
    // 666, so the samples stay within it.
    for (int y = 300; y < 660; y += 3)
        for (int x = 100; x < 440; x += 3)
            ASSERT_TRUE(near(copied.at(x, y), sampled.at(x, y), 1)) << x << "," << y;
}

TEST_F(CameraTest, APictureKeepsItsSizeAsTheCameraShakes) {
    square({0, 0});
    auto widthOnScreen = [&] {
        engine.runFrame();
        const PixelBuffer shot = renderer.capture();
        int n = 0;
        // The tolerance of 60 counts nearly white pixels at blended edges as part of the square.
        for (int x = 0; x < 540; ++x) n += near(shot.at(x, 480), white, 60) ? 1 : 0;
        return n;
    };
    const int width = widthOnScreen();
    for (int i = 1; i < 12; ++i) {
        // Shifts of a tenth of a pixel (93.75 a unit), as a shake moves the camera.
        cameraNode.setLocalPosition({static_cast<float>(i) * 0.1f / 93.75f, 0});
        EXPECT_EQ(widthOnScreen(), width) << i;
    }
}

TEST_F(CameraTest, ARollingCameraTurnsPicturesAsItDrawsThem) {
    TextureRef background = solid(0x336699FF, 1024, 1024);
    scene().createNode("bg").addComponent<Image>(Sprite(background));
    cameraNode.setLocalRotation(5);
    engine.runFrame();
    for (int i = 1; i < 20; ++i) {
        cameraNode.setLocalRotation(5 + static_cast<float>(i));
        engine.runFrame();
        EXPECT_TRUE(near(renderer.capture().at(270, 480), {0x33, 0x66, 0x99, 255})) << i;
    }
    EXPECT_EQ(background->scaledCopyCount(), 0u);  // none kept while the angle changed
}

TEST_F(CameraTest, APictureOffScreenLetsItsCopiesGo) {
    TextureRef background = solid(0x336699FF, 1024, 1024);
    Node& bg = scene().createNode("bg");
    bg.addComponent<Image>(Sprite(background));
    engine.runFrame();
    EXPECT_GT(background->drawCopyBytes(), 0u);
    bg.setActive(false);
    engine.runFrames(2);
    EXPECT_EQ(background->drawCopyBytes(), 0u);
    bg.setActive(true);
    engine.runFrame();
    EXPECT_TRUE(near(renderer.capture().at(270, 480), {0x33, 0x66, 0x99, 255}));
}

TEST_F(CameraTest, UiDrawsOverTheWorld) {
    square({0, 0}, 0xFF0000FF);
    // The canvas was made before the square and still draws after it.
    image(canvas, "panel", solid(0x0000FFFF), {0, 0}, {40, 40});
    EXPECT_TRUE(near(pixelAfterFrame(270, 480), blue));
    EXPECT_TRUE(near(pixelAfterFrame(270 + 30, 480), red));
}

TEST_F(CameraTest, ScreenPointsMapBackToTheWorld) {
    cameraNode.setLocalPosition({1, 2});
    cameraNode.setLocalRotation(30);
    camera.setOrthographicSize(3);
    const Vec2 screen{540, 960};
    const Vec2 p = camera.screenToWorld({400, 300}, screen);
    const Vec2 back = camera.worldToScreen(screen).apply(p);
    EXPECT_NEAR(back.x, 400, 1e-3);
    EXPECT_NEAR(back.y, 300, 1e-3);
    // The screen centre maps to the camera's own position, x 1, whatever the roll and zoom.
    EXPECT_NEAR(camera.screenToWorld({270, 480}, screen).x, 1, 1e-4);
}

class CoverTest : public CameraTest {
  protected:
    CoverEffect& cover = cameraNode.addComponent<CoverEffect>();
    void SetUp() override {
        Node& bg = scene().createNode("bg");
        // This picture is as high as the view and wider than the screen, so a dark pixel comes
        // from the cover.
        bg.addComponent<Image>(Sprite(solid(0xFFFFFFFF, 1024, 1024)));
    }
};

TEST_F(CoverTest, CutoffRunsFromUncoveredToCovered) {
    cover.setCutoff(0);
    engine.runFrame();
    PixelBuffer open = renderer.capture();
    EXPECT_TRUE(near(open.at(5, 5), white));
    EXPECT_TRUE(near(open.at(535, 955), white));

    cover.setCutoff(0.5f);
    engine.runFrame();
    PixelBuffer half = renderer.capture();
    EXPECT_TRUE(near(half.at(5, 5), black)) << "the wipe starts at the top-left";
    EXPECT_TRUE(near(half.at(535, 955), white));

    cover.setCutoff(1);
    engine.runFrame();
    PixelBuffer closed = renderer.capture();
    EXPECT_TRUE(near(closed.at(5, 5), black));
    EXPECT_TRUE(near(closed.at(535, 955), black));
    EXPECT_TRUE(near(closed.at(270, 480), black));
}

TEST_F(CoverTest, TheSoftEdgeFadesEvenlyAcrossItsBand) {
    cover.setCutoff(0.5f);
    engine.runFrame();
    const PixelBuffer shot = renderer.capture();
    // Covered by (edge - d) / softness, d running 0..1 along the diagonal (see CoverEffect).
    const float softness = cover.softness(), edge = 0.5f * (1 + softness);
    for (int y : {100, 480, 900})
        for (int x = 0; x < 540; x += 7) {
            // Adding 0.5 takes the pixel's centre; halving the sum of the two fractions keeps d
            // within 0..1.
            const float d = ((x + 0.5f) / 540 + (y + 0.5f) / 960) * 0.5f;
            const float covered = std::clamp((edge - d) / softness, 0.0f, 1.0f);
            const auto grey = static_cast<std::uint8_t>(std::lround(255 * (1 - covered)));
            ASSERT_TRUE(near(shot.at(x, y), {grey, grey, grey, 255})) << x << "," << y;
        }
}

TEST_F(CoverTest, DisabledCoverDrawsNothingAndOverlaysStayOnTop) {
    cover.setCutoff(1);
    cover.setEnabled(false);
    EXPECT_TRUE(near(pixelAfterFrame(270, 480), white));

    cover.setEnabled(true);
    image(canvas, "bubble", solid(0x0000FFFF), {0, 0}, {40, 40});
    Node& overlay = scene().createNode("Loading");
    // Order 10 lifts this canvas above the cover, while the fixture's canvas, which holds the
    // bubble, stays below it.
    overlay.addComponent<Canvas>().setSortingOrder(10);
    image(overlay, "spinner", solid(0xFF0000FF), {200, 0}, {40, 40});
    engine.runFrame();
    PixelBuffer shot = renderer.capture();
    EXPECT_TRUE(near(shot.at(270, 480), black)) << "the story canvas is covered";
    EXPECT_TRUE(near(shot.at(370, 480), red)) << "a higher canvas is not";
}

TEST_F(CoverTest, WritesScreenshotsOfAskedFrames) {
    const std::string half = screenshotPath("cover_half.png");
    const std::string open = screenshotPath("cover_open.png");
    // Files left by an earlier run would satisfy the checks below.
    std::filesystem::remove(half);
    std::filesystem::remove(open);
    image(canvas, "panel", solid(0x3366CCFF), {0, -500}, {800, 300});
    // The number counts frames still to come: 0 is the next one, 2 the third.
    renderer.requestScreenshot(0, open);
    renderer.requestScreenshot(2, half);
    engine.runFrame();
    cover.setCutoff(0.5f);
    // These are the second and third frames, both half covered; the second picture is written in
    // the third.
    engine.runFrames(2);
    EXPECT_EQ(renderer.pendingScreenshots(), 0);
    TextureRef written = renderer.loadTexture(half);
    ASSERT_NE(written, nullptr);
    EXPECT_EQ(written->width(), 540);
    EXPECT_EQ(written->height(), 960);
    EXPECT_TRUE(std::filesystem::exists(open));
}

}  // namespace
}  // namespace sl::test

namespace sl::test {
namespace {

// A story frame for people to look at: the café through a rolled, zoomed camera, a character,
// a mirrored nine-sliced bubble, a radial fill and the cover wipe a third of the way in.
TEST_F(CameraTest, WritesAStoryFrameScreenshot) {
    const std::string art = std::string(STORYLOOM_SOURCE_DIR);
    scene().createNode("bg").addComponent<Image>(
        Sprite(renderer.loadTexture(art + "/books/book_1/images/backgrounds/bg_cafe.png")));
    Node& character = scene().createNode("char_1");
    character.setLocalPosition({-1.2f, -1.6f});
    character.setLocalScale({0.55f, 0.55f});
    for (const char* layer : {"hair_back", "body", "emotion_2", "hair"})
        character.createChild(layer).addComponent<Image>(Sprite(renderer.loadTexture(
            art + "/books/book_1/images/characters/char_1/char_1_" + layer + ".png")));
    cameraNode.setLocalPosition({-0.5f, 0});
    cameraNode.setLocalRotation(4);
    camera.setOrthographicSize(4.2f);

    Sprite bubble(renderer.loadTexture(art + "/assets/UI/speech_bubble.png"));
    bubble.border = {92, 84, 52, 52};
    Image& body = image(canvas, "bubble", nullptr, {40, -420}, {860, 280});
    body.setSprite(bubble);
    body.setType(ImageType::sliced);
    // A negative x scale mirrors the bubble left to right.
    body.node().setLocalScale({-1, 1});
    Image& timer = image(canvas, "timer", solid(0xE0506AFF), {380, 780}, {160, 160});
    timer.setType(ImageType::filled);
    timer.setFillMethod(FillMethod::radial360);
    timer.setFillOrigin(RadialOrigin::top);
    // Draws 0.7 of the full turn, which is 252 degrees, starting from the top.
    timer.setFillAmount(0.7f);
    cameraNode.addComponent<CoverEffect>().setCutoff(0.3f);

    const std::string path = screenshotPath("story_frame.png");
    // Asked for before the frame runs, since request 0 is served by the next one.
    renderer.requestScreenshot(0, path);
    engine.runFrame();
    EXPECT_TRUE(std::filesystem::exists(path));
}

}  // namespace
}  // namespace sl::test
