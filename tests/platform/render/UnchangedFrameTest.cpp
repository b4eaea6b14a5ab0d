// A frame that would show what the last one showed is not drawn again, and anything that
// changes what is seen (a move, a colour, a text, a drawable that cannot tell) draws it.
#include <gtest/gtest.h>

#include <functional>

#include "platform/richtext/RichTextLabel.h"
#include "platform/render/RenderFixture.h"

namespace sl::test {
namespace {

// An image that counts how often it is drawn.
class CountedImage : public Image {
  public:
    using Image::Image;
    // Counts the call and then hands on to Image, so the picture still reaches the screen and a
    // test can check its pixels as well as the count.
    void draw(DrawContext& context) override {
        ++draws;
        Image::draw(context);
    }
    int draws = 0;
};

// A drawable that cannot say what it draws.
class Opaque : public Drawable {
  public:
    // Draws nothing and only counts. It overrides no other method, so the renderer learns nothing
    // from it about whether its picture has changed.
    void draw(DrawContext&) override { ++draws; }
    int draws = 0;
};

class UnchangedFrame : public RenderFixture {
  protected:
    // Puts a 100x100 one-coloured image on a new node under the fixture's canvas. The node belongs
    // to the canvas, so the reference stays good while the canvas keeps it.
    CountedImage& counted(Vec2 position) {
        Node& n = canvas.createChild("counted");
        n.setLocalPosition(position);
        n.setSize({100, 100});
        // The colour is written as RGBA: 0x336699FF is read back from the screen as red 0x33,
        // green 0x66, blue 0x99 and alpha 255.
        return n.addComponent<CountedImage>(Sprite(solid(0x336699FF)));
    }
};

TEST_F(UnchangedFrame, AStillFrameIsNotDrawnAgainAndKeepsItsPicture) {
    CountedImage& picture = counted({0, 0});
    engine.runFrames(5);
    EXPECT_EQ(picture.draws, 1) << "drawn once, then kept";
    EXPECT_TRUE(near(renderer.capture().at(270, 480), {0x33, 0x66, 0x99, 255}));
    EXPECT_EQ(renderer.frameIndex(), 5u) << "every frame still counts";
}

TEST_F(UnchangedFrame, WhatChangesTheFrameDrawsItAgain) {
    CountedImage& picture = counted({0, 0});
    engine.runFrames(2);
    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    // Filled in by the "a new node" change and used by the later text changes, so the order of the
    // table matters. The lambdas capture it by reference and read it only when applied.
    Node* text = nullptr;
    const Change changes[] = {
        {"a move", [&] { picture.node().setLocalPosition({10, 0}); }},
        {"a colour", [&] { picture.setColor({1, 0, 0, 1}); }},
        {"a new node", [&] { text = &canvas.createChild("label"); text->setSize({300, 60});
                             text->addComponent<RichTextLabel>().setText("Hello"); }},
        {"a text", [&] { text->getComponent<RichTextLabel>()->setText("Hello there"); }},
        {"fewer letters shown", [&] { text->getComponent<RichTextLabel>()->setMaxVisibleCharacters(3); }},
        {"a switched off node", [&] { text->setActive(false); }},
        {"a resize", [&] { picture.node().setSize({120, 100}); }},
    };
    for (const Change& change : changes) {
        int before = picture.draws;
        change.apply();
        // Three frames test both halves of the rule: the first must draw the change, and the other
        // two would push the count past before + 1 if they drew again.
        engine.runFrames(3);
        EXPECT_EQ(picture.draws, before + 1) << change.what << " draws one frame, then none";
    }
}

TEST_F(UnchangedFrame, ADrawableThatCannotTellIsDrawnEveryFrame) {
    CountedImage& picture = counted({0, 0});
    auto& opaque = canvas.createChild("opaque").addComponent<Opaque>();
    engine.runFrames(4);
    EXPECT_EQ(opaque.draws, 4);
    // The picture itself did not change, yet it is drawn four times too: one drawable that cannot
    // tell makes the whole frame be drawn, not just its own part.
    EXPECT_EQ(picture.draws, 4);
}

TEST_F(UnchangedFrame, AScreenshotOfAKeptFrameShowsIt) {
    counted({0, 0});
    engine.runFrames(3);
    // After three frames the index is 3, which is the number of the next frame counted from zero.
    // The screenshot is therefore asked of a frame that has nothing new to draw.
    renderer.requestScreenshot(static_cast<int>(renderer.frameIndex()), screenshotPath("render/kept_frame.png"));
    engine.runFrame();
    EXPECT_EQ(renderer.pendingScreenshots(), 0);
    EXPECT_TRUE(near(renderer.capture().at(270, 480), {0x33, 0x66, 0x99, 255}));
}

}  // namespace
}  // namespace sl::test
