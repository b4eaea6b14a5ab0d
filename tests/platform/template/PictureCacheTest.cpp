// Pictures stay compressed until needed, are decoded into a memory budget that lets the least
// recently shown go first, and bad or oversized pictures leave the rest of the screen drawn.
#include "platform/template/PictureCache.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/core/Log.h"
#include "platform/render/RenderFixture.h"
#include "platform/template/PictureFixtures.h"

namespace sl {
namespace {

using test::near;

// Sets up four one-colour PNGs under fixed names and a cache that belongs to the fixture's engine.
// Tests place pictures on the canvas, run frames and then read either a pixel or the cache's byte
// count. Positions count from the centre of a 1080 by 1920 canvas drawn at half scale, so its
// middle is pixel (270, 480).
class PictureCacheTest : public test::RenderFixture {
  protected:
    void SetUp() override {
        source.pictures["red"] = test::solidPng(32, 32, 255, 0, 0);
        source.pictures["green"] = test::solidPng(32, 32, 0, 255, 0);
        source.pictures["blue"] = test::solidPng(32, 32, 0, 0, 255);
        source.pictures["small"] = test::solidPng(8, 8, 255, 255, 255);
    }
    TextureRef picture(const std::string& name) { return cache.texture(source, name); }
    // A picture over the whole screen.
    Image& show(TextureRef texture) {
        return image(canvas, "shown", std::move(texture), {0, 0}, {1080, 1920});
    }
    // Runs a frame per round because finished decodes are taken in by a frame, not by the worker
    // itself. The loop stops after 5000 rounds, so a stuck worker ends in a failed expectation
    // instead of a hang. Whatever is active on the canvas is drawn meanwhile and counts as shown.
    void waitForWorkers() {
        for (int i = 0; i < 5000 && cache.decoding() > 0; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            engine.runFrame();
        }
    }
    // Decoded size of red, green or blue at four bytes a pixel: 4096. The budgets below are built
    // from it; small takes only 256.
    static constexpr std::size_t onePicture = 32 * 32 * 4;

    test::MemorySource source;
    // The engine is a member of the base class, so it exists before this reference is bound.
    PictureCache& cache = engine.service<PictureCache>();
};

TEST_F(PictureCacheTest, APictureKnowsItsSizeBeforeItIsDecoded) {
    source.pictures["wide"] = test::solidPng(64, 16, 1, 2, 3);
    TextureRef wide = picture("wide");
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->width(), 64);
    EXPECT_EQ(wide->height(), 16);
    EXPECT_TRUE(wide->valid());
    EXPECT_FALSE(wide->resident());
    EXPECT_EQ(cache.residentBytes(), 0u);
    // Decodes before it returns: the picture is resident on the next line without a frame in
    // between.
    cache.makeReady({wide});
    EXPECT_TRUE(wide->resident());
    EXPECT_EQ(cache.residentBytes(), 64u * 16 * 4);
}

TEST_F(PictureCacheTest, WhereFramesMustRepeatADrawDecodesWhatItMisses) {
    // Nothing calls makeReady here, and the very first frame must already be red, so the decode
    // has to happen inside the draw.
    show(picture("red"));
    EXPECT_TRUE(near(pixelAfterFrame(270, 480), test::red));
}

TEST_F(PictureCacheTest, APictureNotReadyKeepsTheOneShownBeforeAndNoFrameWaits) {
    // From here a draw that misses its picture goes on without it, which is what makes the late
    // count below rise.
    cache.setDrawsWait(false);
    TextureRef red = picture("red"), green = picture("green");
    Image& shown = show(red);
    EXPECT_TRUE(near(pixelAfterFrame(270, 480), test::black));  // nothing shown before
    cache.makeReady({red});
    EXPECT_TRUE(near(pixelAfterFrame(270, 480), test::red));
    // Green has not been decoded yet, so the image goes on drawing red under its new sprite.
    shown.setSprite(Sprite(green));
    // The draw hands green to the workers; it is taken in at the earliest in the next frame.
    EXPECT_TRUE(near(pixelAfterFrame(270, 480), test::red));
    cache.makeReady({green});
    EXPECT_TRUE(near(pixelAfterFrame(270, 480), test::green));
    EXPECT_EQ(cache.latePictures(), 2u);  // each drawn once before it was in memory
}

TEST_F(PictureCacheTest, TheLeastRecentlyShownGoFirstAndThoseOnScreenStay) {
    TextureRef red = picture("red"), green = picture("green"), blue = picture("blue");
    Image& shown = image(canvas, "shown", red, {0, 0}, {128, 128});
    // The frame must come before the budget is set, since drawCopyBytes() counts a copy that only
    // drawing makes.
    engine.runFrame();
    // Room for two pictures with the copies they are drawn from.
    cache.setBudget(2 * (onePicture + red->drawCopyBytes()));
    shown.setSprite(Sprite(green));
    engine.runFrame();
    // Blue with its copy would be the third such pair in a budget for two, so one has to go, and
    // red was drawn two frames before this one.
    shown.setSprite(Sprite(blue));
    engine.runFrame();
    EXPECT_FALSE(red->resident());   // shown longest ago
    EXPECT_TRUE(green->resident());  // on screen a frame ago
    EXPECT_TRUE(blue->resident());
    EXPECT_LE(cache.residentBytes(), cache.budget());
    shown.setSprite(Sprite(red));
    EXPECT_TRUE(near(pixelAfterFrame(270, 480), test::red));  // decoded again from its bytes
    EXPECT_LE(cache.residentBytes(), cache.budget());
}

TEST_F(PictureCacheTest, TheCopiesAPictureIsDrawnFromCountInTheBudget) {
    cache.setDrawsWait(false);
    TextureRef red = picture("red"), green = picture("green");
    cache.makeReady({red});
    // Drawn at 64 pixels a side, from a copy of that size.
    Image& shown = image(canvas, "shown", red, {0, 0}, {128, 128});
    engine.runFrame();
    const std::size_t copy = 64 * 64 * 4;
    ASSERT_EQ(red->drawCopyBytes(), copy);
    // 4096 + 16384 + 2048 = 22528 bytes. Red and its copy take 20480, and the 2048 left are half
    // of what green needs.
    cache.setBudget(onePicture + copy + onePicture / 2);
    cache.prefetch({green});
    waitForWorkers();
    EXPECT_FALSE(green->resident());  // red and its copy fill the budget
    // A picture drawn a frame ago still counts as on screen, so two frames pass without red before
    // its room can go to green.
    shown.node().setActive(false);
    engine.runFrames(2);
    cache.prefetch({green});
    waitForWorkers();
    EXPECT_TRUE(green->resident());
}

TEST_F(PictureCacheTest, CopiesMadeWhileDrawingPushOutThePictureShownLongestAgo) {
    cache.setDrawsWait(false);
    TextureRef red = picture("red"), green = picture("green");
    cache.makeReady({red, green});
    // Both pictures fit, and red with the copy it is drawn from (40 pixels a side), not all.
    cache.setBudget(3 * onePicture);
    image(canvas, "shown", red, {0, 0}, {80, 80});
    engine.runFrames(2);
    ASSERT_EQ(red->drawCopyBytes(), 40u * 40 * 4);
    EXPECT_TRUE(red->resident());
    EXPECT_FALSE(green->resident());
    EXPECT_LE(cache.residentBytes(), cache.budget());
}

TEST_F(PictureCacheTest, FetchingAheadStopsAtTheBudgetNearestFirst) {
    cache.setDrawsWait(false);
    cache.setBudget(2 * onePicture);
    TextureRef red = picture("red"), green = picture("green"), blue = picture("blue");
    // The order of the list is the order of importance. Red and green fill the 8192 bytes, and
    // blue is skipped rather than pushing out one fetched before it.
    cache.prefetch({red, green, blue});
    waitForWorkers();
    EXPECT_TRUE(red->resident());
    EXPECT_TRUE(green->resident());
    EXPECT_FALSE(blue->resident());
}

TEST_F(PictureCacheTest, APictureLargerThanTheBudgetIsLeftOutOnceAndTheRestShows) {
    // 2048 bytes: red needs 4096 and can never fit, while the pixels of small need 256.
    cache.setBudget(onePicture / 2);
    LogRecorder log;
    show(picture("red"));
    image(canvas, "middle", picture("small"), {0, 0}, {100, 100});
    // Several frames, so that a message repeated for each draw would be counted more than once.
    for (int frame = 0; frame < 5; ++frame) engine.runFrame();
    EXPECT_EQ(log.count("does not fit the picture budget"), 1);
    // Only red reaches this corner, so black means it was left out; the centre is covered by
    // small.
    EXPECT_TRUE(near(renderer.capture().at(10, 10), test::black));
    EXPECT_TRUE(near(renderer.capture().at(270, 480), test::white));
}

TEST_F(PictureCacheTest, ABudgetTooSmallForARowShowsWhatFitsLoggedOnceAndNeverHangs) {
    for (const bool drawsWait : {true, false}) {
        SCOPED_TRACE(drawsWait ? "frames repeat exactly" : "frames never wait");
        // A source of its own for each pass, so the second pass does not meet pictures the first
        // one has loaded.
        test::MemorySource row;
        row.pictures["left"] = test::solidPng(32, 32, 255, 0, 0);
        row.pictures["right"] = test::solidPng(32, 32, 0, 0, 255);
        cache.setDrawsWait(drawsWait);
        // 6144 bytes hold one of the two pictures but not both, which need 8192.
        cache.setBudget(onePicture + onePicture / 2);
        LogRecorder log;
        // 270 units left of the centre is pixel 135 at half scale, and the right one lies at 405.
        Image& left = image(canvas, "left", cache.texture(row, "left"), {-270, 0}, {64, 64});
        Image& right = image(canvas, "right", cache.texture(row, "right"), {270, 0}, {64, 64});
        cache.makeReady({left.sprite().texture, right.sprite().texture});
        for (int frame = 0; frame < 10; ++frame) {
            engine.runFrame();
            waitForWorkers();
        }
        EXPECT_EQ(log.count("does not fit the picture budget"), 1);
        const PixelBuffer shot = renderer.capture();
        // Comparing the two answers for inequality demands exactly one visible picture without
        // fixing which one.
        EXPECT_NE(near(shot.at(135, 480), test::red), near(shot.at(405, 480), test::blue))
            << "one of the two shows";
        // Both images leave the canvas before the source they came from goes out of scope and the
        // next pass adds its own pair.
        left.node().destroy();
        right.node().destroy();
        engine.runFrame();
    }
}

TEST_F(PictureCacheTest, APictureThatCannotBeDecodedIsLoggedOnceAndTheRestShows) {
    std::vector<std::uint8_t> cut = source.pictures["red"];
    // A PNG's signature and header chunk take 33 bytes, so the size can be read and the texture is
    // made; the failure comes only when the pixels are wanted.
    cut.resize(40);  // the header survives, the pixels do not
    source.pictures["cut"] = cut;
    LogRecorder log;
    TextureRef broken = picture("cut");
    ASSERT_TRUE(broken);
    show(broken);
    image(canvas, "middle", picture("small"), {0, 0}, {100, 100});
    for (int frame = 0; frame < 5; ++frame) engine.runFrame();
    EXPECT_EQ(log.count("could not be decoded"), 1);
    EXPECT_TRUE(near(renderer.capture().at(10, 10), test::black));
    EXPECT_TRUE(near(renderer.capture().at(270, 480), test::white));
}

TEST_F(PictureCacheTest, TexturesOutlivingTheCacheDrawNothing) {
    TextureRef red = picture("red");
    cache.makeReady({red});
    // The member cache refers to the object replaced here, so neither it nor picture() may be used
    // after this line.
    engine.setService(std::make_unique<PictureCache>(engine));  // the old one goes
    EXPECT_FALSE(red->valid());
    show(red);
    EXPECT_TRUE(near(pixelAfterFrame(270, 480), test::black));
}

}  // namespace
}  // namespace sl
