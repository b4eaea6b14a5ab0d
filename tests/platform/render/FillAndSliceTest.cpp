/*
 * Draws images whose picture is partly filled, nine-sliced or fitted to its aspect, then checks
 * single screen pixels against expected colours. Each test builds an image on the fixture's
 * canvas, sets its options, runs a frame and captures the screen. The order matters, because a
 * capture shows the last frame and not options set since. Sample points lie a few pixels or more
 * from the expected seams, so rounding at a boundary does not decide a result.
 */
#include <gtest/gtest.h>

#include "platform/render/RenderFixture.h"

namespace sl::test {
namespace {

using FillTest = RenderFixture;

// A 200×200 canvas image is 100×100 pixels from (220,430) to (320,530).
struct FillCase {
    const char* name;
    FillMethod method;
    int origin;
    bool clockwise;
    float amount;
    // Screen pixels, with y growing downwards: those in filled must show the white picture, those
    // in empty the black background.
    std::vector<std::pair<int, int>> filled, empty;
};

TEST_F(FillTest, FillShowsTheRightPartOfThePicture) {
    // The samples follow from the amount. A vertical fill of 0.25 from the bottom covers 25 of the
    // 100 pixel rows, y 505 to 530, so 520 is white and 490 black. A radial quarter that starts at
    // the bottom and runs clockwise sweeps towards the left, so only the bottom-left quadrant,
    // around (245,505), is white.
    const std::vector<FillCase> cases = {
        {"horizontal from the left",
         FillMethod::horizontal,
         0,
         true,
         0.5f,
         {{240, 480}},
         {{300, 480}}},
        {"horizontal from the right",
         FillMethod::horizontal,
         1,
         true,
         0.5f,
         {{300, 480}},
         {{240, 480}}},
        {"vertical from the bottom",
         FillMethod::vertical,
         0,
         true,
         0.25f,
         {{270, 520}},
         {{270, 490}}},
        {"vertical from the top", FillMethod::vertical, 1, true, 0.25f, {{270, 440}}, {{270, 470}}},
        {"radial quarter from the bottom, clockwise",
         FillMethod::radial360,
         0,
         true,
         0.25f,
         {{245, 505}},
         {{295, 505}, {245, 455}, {295, 455}}},
        {"radial quarter from the bottom, anticlockwise",
         FillMethod::radial360,
         0,
         false,
         0.25f,
         {{295, 505}},
         {{245, 505}, {245, 455}}},
        {"radial three quarters from the top, clockwise",
         FillMethod::radial360,
         2,
         true,
         0.75f,
         {{295, 455}, {295, 505}, {245, 505}},
         {{245, 455}}},
        {"radial nothing", FillMethod::radial360, 0, true, 0.0f, {}, {{245, 505}, {295, 455}}},
    };
    // One image serves all the cases, so every case must set all four fill options or it would
    // inherit those of the case before.
    Image& img = image(canvas, "fill", solid(0xFFFFFFFF), {0, 0}, {200, 200});
    img.setType(ImageType::filled);
    for (const FillCase& c : cases) {
        SCOPED_TRACE(c.name);
        img.setFillMethod(c.method);
        img.setFillOrigin(c.origin);
        img.setFillClockwise(c.clockwise);
        img.setFillAmount(c.amount);
        engine.runFrame();
        PixelBuffer shot = renderer.capture();
        for (auto [x, y] : c.filled) EXPECT_TRUE(near(shot.at(x, y), white)) << x << "," << y;
        for (auto [x, y] : c.empty) EXPECT_TRUE(near(shot.at(x, y), black)) << x << "," << y;
    }
}

// 30×30 picture: 10-pixel corners (top-left red, other corners yellow), green edges, blue
// middle; nine-sliced with 10-pixel borders.
class SliceTest : public RenderFixture {
  protected:
    Sprite bubbleSprite() {
        std::vector<std::uint32_t> px(30 * 30);
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 30; ++x) {
                // Exactly one of the two flags set means an edge, both mean a corner, and neither
                // leaves the blue middle. For example (15,3) has only edgeY and turns green.
                const bool edgeX = x < 10 || x >= 20, edgeY = y < 10 || y >= 20;
                std::uint32_t c = 0x0000FFFF;
                if (edgeX != edgeY) c = 0x00FF00FF;
                if (edgeX && edgeY) c = (x < 10 && y < 10) ? 0xFF0000FF : 0xFFFF00FF;
                px[static_cast<std::size_t>(y) * 30 + x] = c;
            }
        Sprite s(renderer.createTexture(30, 30, px));
        s.border = {10, 10, 10, 10};
        return s;
    }
};

TEST_F(SliceTest, CornersKeepTheirSizeAndTheMiddleStretches) {
    // 400×200 canvas units: 200×100 pixels from (170,430); borders are 5 pixels on screen.
    Image& img = image(canvas, "bubble", nullptr, {0, 0}, {400, 200});
    img.setSprite(bubbleSprite());
    img.setType(ImageType::sliced);
    engine.runFrame();
    PixelBuffer shot = renderer.capture();
    // The corner spans x 170 to 174 and y 430 to 434, so this sample is two pixels inside it.
    EXPECT_TRUE(near(shot.at(172, 432), red)) << "top-left corner";
    EXPECT_TRUE(near(shot.at(367, 527), {255, 255, 0, 255})) << "bottom-right corner";
    EXPECT_TRUE(near(shot.at(270, 432), green)) << "top edge";
    EXPECT_TRUE(near(shot.at(172, 480), green)) << "left edge";
    // This sample tells slicing from plain stretching: a stretched picture would have corners
    // about 67×33 pixels, and a point 15 across and 20 down would still be red.
    EXPECT_TRUE(near(shot.at(185, 450), blue)) << "middle, just inside the borders";
    EXPECT_TRUE(near(shot.at(270, 480), blue));
}

TEST_F(SliceTest, MirroredBodyPutsThePictureLeftCornerOnTheRight) {
    Image& img = image(canvas, "bubble", nullptr, {0, 0}, {400, 200});
    img.setSprite(bubbleSprite());
    img.setType(ImageType::sliced);
    img.setFlipX(true);
    engine.runFrame();
    PixelBuffer flipped = renderer.capture();
    // The rectangle ends at x 370, so 367 lies in the rightmost 5-pixel border, where the red
    // corner must now be.
    EXPECT_TRUE(near(flipped.at(367, 432), red)) << "top-right corner";
    EXPECT_TRUE(near(flipped.at(172, 432), {255, 255, 0, 255}));

    // A negative x scale (how a right-side bubble is mirrored) gives the same picture.
    img.setFlipX(false);
    // The flip is switched off first, since two mirrorings at once would cancel out and put red
    // back on the left.
    img.node().setLocalScale({-1, 1});
    engine.runFrame();
    PixelBuffer scaled = renderer.capture();
    EXPECT_TRUE(near(scaled.at(367, 432), red));
    EXPECT_TRUE(near(scaled.at(270, 480), blue));
}

TEST_F(SliceTest, BordersShrinkWhenTheRectangleIsSmallerThanThem) {
    // 20×20 canvas units = 10 pixels: the two 10-unit borders take all of it.
    Image& img = image(canvas, "tiny", nullptr, {0, 0}, {20, 20});
    img.setSprite(bubbleSprite());
    img.setType(ImageType::sliced);
    engine.runFrame();
    PixelBuffer shot = renderer.capture();
    // The image covers (265,475) to (275,485) with 5-pixel corners that meet in the middle, so
    // these two samples fall in opposite corners.
    EXPECT_TRUE(near(shot.at(266, 476), red));
    EXPECT_TRUE(near(shot.at(273, 483), {255, 255, 0, 255}));
}

TEST_F(FillTest, PreserveAspectFitsThePictureInsideTheRectangle) {
    // A 2:1 picture in a square 200×200 rectangle: 100×50 pixels, centred.
    Image& img = image(canvas, "wide", solid(0xFFFFFFFF, 20, 10), {0, 0}, {200, 200});
    img.setPreserveAspect(true);
    engine.runFrame();
    PixelBuffer shot = renderer.capture();
    // The fitted picture spans x 220 to 320 and y 455 to 505. This sample near the left side shows
    // that the full width is used, and 450 below would be white if the picture filled the square.
    EXPECT_TRUE(near(shot.at(225, 480), white));
    EXPECT_TRUE(near(shot.at(270, 450), black)) << "above the fitted picture";
    EXPECT_TRUE(near(shot.at(270, 500), white));
}

}  // namespace
}  // namespace sl::test
