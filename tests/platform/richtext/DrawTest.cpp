/*
 * Checks what a rich text label really puts on the screen by counting red pixels in a captured
 * frame. The fixture builds one engine with a canvas and a label of ten red letters; a test
 * changes the label, and redInk() renders a frame and measures the result. The tests also watch
 * the run cache and the layout counter, to show that revealing text letter by letter reuses what
 * was already rendered.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/render/Canvas.h"
#include "platform/render/Renderer.h"
#include "platform/richtext/FontLibrary.h"
#include "platform/richtext/RichTextLabel.h"
#include "platform/richtext/TextRunCache.h"
#include "platform/richtext/support/TestFonts.h"

namespace sl {
namespace {

// A label across the middle of a 540×960 headless screen (canvas scale 0.5).
class LabelDrawing : public ::testing::Test {
  protected:
    // The font folder is set before the label gets its text, so the first layout finds the fonts.
    // At canvas scale 0.5 the 1000 unit wide label covers 500 of the 540 pixels, and size 90 comes
    // out as 45.
    LabelDrawing() {
        engine.service<FontLibrary>().setFolder(test::fontFolder());
        renderer = &engine.service<Renderer>();
        Node& canvas = engine.scenes().activeScene().createNode("canvas");
        canvas.addComponent<Canvas>();
        Node& n = canvas.createChild("label");
        n.setSize({1000, 300});
        label = &n.addComponent<RichTextLabel>();
        label->setFontSize(90);
        label->setText("<color=#FF0000>HHHHHHHHHH</color>");
    }

    // minX starts huge and maxX below zero, so the first red pixel replaces both. Without red
    // pixels count stays 0 and the two edges mean nothing.
    struct Ink {
        int count = 0, minX = 1 << 30, maxX = -1;
    };
    // Renders before it captures, so a change made to the label just before the call is in the
    // picture that is measured.
    Ink redInk() {
        renderer->renderFrame();
        PixelBuffer shot = renderer->capture();
        Ink ink;
        for (int y = 0; y < shot.height; ++y)
            for (int x = 0; x < shot.width; ++x) {
                auto p = shot.at(x, y);
                // Counts nearly pure red only. A letter's soft edge blends into the background,
                // and pixels whose red is 180 or less are left out.
                if (p.r > 180 && p.g < 80 && p.b < 80) {
                    ++ink.count;
                    ink.minX = std::min(ink.minX, x);
                    ink.maxX = std::max(ink.maxX, x);
                }
            }
        return ink;
    }

    Engine engine{Clock::fixedStep()};
    Renderer* renderer = nullptr;
    RichTextLabel* label = nullptr;
};

TEST_F(LabelDrawing, DrawsOnlyTheVisibleCharacters) {
    Ink all = redInk();
    ASSERT_GT(all.count, 500);
    label->setMaxVisibleCharacters(5);
    Ink half = redInk();
    // Ten equal letters with five shown should leave half the ink; the tolerance is a tenth of the
    // full count.
    EXPECT_NEAR(half.count, all.count / 2, all.count / 10);
    EXPECT_EQ(half.minX, all.minX);
    // The left edge must not move, so five of ten letters end near the middle of the full text.
    // The 4 pixels allow for spacing and soft edges.
    EXPECT_LT(half.maxX, (all.minX + all.maxX) / 2 + 4);
    label->setMaxVisibleCharacters(0);
    EXPECT_EQ(redInk().count, 0);
}

TEST_F(LabelDrawing, RevealingRendersNoNewRuns) {
    label->setText("<color=#FF0000>Several words in a row</color>");
    // Draws the full text once, so its runs are in the cache before the counters are read as the
    // baseline.
    redInk();
    auto& cache = engine.service<TextRunCache>();
    std::size_t rendered = cache.rendered();
    std::uint64_t layouts = label->layoutCount();
    for (int n = 0; n <= 20; ++n) {
        label->setMaxVisibleCharacters(n);
        renderer->renderFrame();
    }
    EXPECT_EQ(cache.rendered(), rendered);
    EXPECT_EQ(label->layoutCount(), layouts);
    // Appending renders only the new word.
    label->appendText(" <color=#FF0000>more</color>");
    redInk();
    EXPECT_EQ(cache.rendered(), rendered + 1);
}

TEST_F(LabelDrawing, MissingFontDrawsNothing) {
    // The text is set after the folder, which forces a layout that has to look for the font in the
    // missing folder.
    engine.service<FontLibrary>().setFolder("/nonexistent");
    label->setText("<color=#FF0000>gone</color>");
    EXPECT_EQ(redInk().count, 0);
}

}  // namespace
}  // namespace sl
