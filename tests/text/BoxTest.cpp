/*
 * Checks message bubbles and the pool that lends them, using bare boxes put together in code.
 * buildBox wires a switched-off box, a test switches it on, calls Show, SetDirection or Hide, then
 * runs engine frames so the body can move to its new height. The clock is fixed at 60 frames a
 * second, so frame counts stand for exact times: 18 frames are 0.3 s. The pool tests reuse the
 * same boxes through a prefab function and follow them from lending to return. Boxes must be
 * switched on before Show, because switching on empties them.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/richtext/FontLibrary.h"
#include "platform/richtext/RichTextLabel.h"
#include "platform/richtext/support/TestFonts.h"
#include "text/boxes/GenericMessageBox.h"
#include "text/boxes/GenericMessageBoxBackground.h"
#include "text/boxes/MessageBoxPool.h"
#include "text/markup/MessageBoxText.h"
#include "text/markup/TextProcessorLibrary.h"

namespace sl {
namespace {

// Puts the label and the MessageBoxText on the same node, because the text component writes to the
// label beside it.
MessageBoxText& addText(Node& parent, const char* name, Vec2 position) {
    Node& n = parent.createChild(name);
    n.setLocalPosition(position);
    n.setSize({600, 200});
    n.addComponent<RichTextLabel>().setFontSize(32);
    return n.addComponent<MessageBoxText>();
}

// A bare bubble: background with a body, a title and a content text, built switched off.
template <class Box>
Box& buildBox(Node& parent) {
    Node& root = parent.createChild("box");
    // Off before the components are added, so the box is first switched on only after its pointers
    // and positions below are filled in.
    root.setActive(false);
    Node& bg = root.createChild("background");
    Node& body = bg.createChild("body");
    body.setSize({700, 247});
    auto& background = bg.addComponent<GenericMessageBoxBackground>();
    background.boxBody = &body;
    auto& box = root.addComponent<Box>();
    box.background = &background;
    box.titleText = &addText(root, "title", {-250, 60});
    box.contentText = &addText(root, "content", {0, 0});
    // Differs from the {0, 0} the content starts at, so a test can tell that SetDirection placed
    // it.
    box.contentTextPosition_Left = {-20, 0};
    box.contentTextPosition_Right = {20, 0};
    return box;
}

class Boxes : public ::testing::Test {
  protected:
    // The font folder is set before a label exists, since the measured heights depend on the
    // fonts. The text library is constructed here and handed to the engine, and
    // RevealCallbackComesThroughShow later fetches that same one.
    Boxes() {
        engine.service<FontLibrary>().setFolder(test::fontFolder());
        engine.setService(std::make_unique<TextProcessorLibrary>());
        stage = &engine.scenes().activeScene().createNode("stage");
    }
    Node& bodyOf(GenericMessageBox& box) { return *box.background->boxBody; }

    Engine engine{Clock::fixedStep(1.0 / 60.0)};
    Node* stage = nullptr;
};

// Height is measured text times 1.2 plus 68: a text 85 high would give 102 + 68 = 170. boxHeight
// holds the same value cut to a whole number, and the body settles on that whole number, not on
// the fraction.
TEST_F(Boxes, HeightIsTheTextHeightTimesOnePointTwoPlusTheMinimum) {
    auto& box = buildBox<GenericMessageBox>(*stage);
    box.node().setActive(true);
    box.Show("A line that is long enough to wrap onto a second line in the bubble", "Mia");
    float text = box.contentText->PreferedHeight();
    EXPECT_GT(text, 0);
    EXPECT_FLOAT_EQ(box.Height(), text * 1.2f + 68);
    EXPECT_EQ(box.background->boxHeight, static_cast<int>(box.Height()));
    // The body springs past its height and settles on it after 0.3 s.
    float highest = 0;
    // 18 frames are the full 0.3 s of the spring, so the overshoot and the final rest both fall
    // inside the loop.
    for (int frame = 0; frame < 18; ++frame) {
        engine.runFrame();
        highest = std::max(highest, bodyOf(box).size().y);
    }
    EXPECT_GT(highest, static_cast<float>(box.background->boxHeight));
    EXPECT_FLOAT_EQ(bodyOf(box).size().y, static_cast<float>(box.background->boxHeight));
    EXPECT_FLOAT_EQ(bodyOf(box).size().x, 700);

    // An empty text measures 0, which leaves just the minimum: 0 * 1.2 + 68.
    box.Show("", "Mia");
    EXPECT_FLOAT_EQ(box.Height(), 68);
    engine.runFrames(18);
    EXPECT_FLOAT_EQ(bodyOf(box).size().y, 68);
}

// The second identical call is the point: mirroring the current position would send the title from
// 250 back to -250. The content is not mirrored but takes contentTextPosition_Right, and the
// background turns by a scale of -1 in x.
TEST_F(Boxes, DirectionMirrorsFromTheCapturedPlacement) {
    auto& box = buildBox<GenericMessageBox>(*stage);
    box.node().setActive(true);
    box.SetDirection(false);
    box.SetDirection(false);
    EXPECT_EQ(box.titleText->node().localPosition(), (Vec2{250, 60}));
    EXPECT_EQ(box.contentText->node().localPosition(), (Vec2{20, 0}));
    EXPECT_EQ(box.background->node().localScale(), (Vec2{-1, 1}));
    EXPECT_FALSE(box.IsLeft());
    box.SetDirection(true);
    EXPECT_EQ(box.titleText->node().localPosition(), (Vec2{-250, 60}));
    EXPECT_EQ(box.background->node().localScale(), (Vec2{1, 1}));
    EXPECT_TRUE(box.IsLeft());
}

// Hide empties the content and lets the body shrink to 0 over the next frames while the name stays
// in its label. ClearContent empties both labels at once, without a frame being run.
TEST_F(Boxes, HideKeepsTheTitleAndClearContentRemovesIt) {
    auto& box = buildBox<GenericMessageBox>(*stage);
    box.node().setActive(true);
    box.Show("Hello there", "Mia");
    engine.runFrames(20);
    box.Hide();
    EXPECT_EQ(box.titleText->TextLabel()->text(), "Mia");
    EXPECT_EQ(box.contentText->TextLabel()->text(), "");
    engine.runFrames(20);
    EXPECT_FLOAT_EQ(bodyOf(box).size().y, 0);
    box.Show("Again", "Mia");
    box.ClearContent();
    EXPECT_EQ(box.titleText->TextLabel()->text(), "");
    EXPECT_EQ(box.contentText->TextLabel()->text(), "");
}

TEST_F(Boxes, SwitchingOnStartsEmptyAndCollapsed) {
    auto& box = buildBox<GenericMessageBox>(*stage);
    box.node().setActive(true);
    box.Show("Words", "Mia");
    engine.runFrames(20);
    box.node().setActive(false);
    box.node().setActive(true);
    EXPECT_EQ(box.contentText->TextLabel()->text(), "");
    EXPECT_EQ(box.titleText->TextLabel()->text(), "");
    engine.runFrames(20);
    // 0 and not 68: a box just switched on is collapsed, unlike one that was shown an empty text.
    EXPECT_FLOAT_EQ(bodyOf(box).size().y, 0);
}

TEST_F(Boxes, AnEmptyTitleShowsNoPlateWhetherShownOrSet) {
    auto& speech = buildBox<GenericMessageBox>(*stage);
    auto& chat = buildBox<IMMessageBox>(*stage);
    // The cast gives both list entries one pointer type, which the braced list needs.
    for (GenericMessageBox* box : {&speech, static_cast<GenericMessageBox*>(&chat)}) {
        box->node().setActive(true);
        box->Show("Words", "");
        EXPECT_FALSE(box->titleText->node().activeSelf()) << "a name not entered yet";
        box->Show("Words", "Leo");
        EXPECT_TRUE(box->titleText->node().activeSelf());
        EXPECT_EQ(box->titleText->TextLabel()->text(), "Leo");
        box->SetTitle("");
        EXPECT_FALSE(box->titleText->node().activeSelf());
        box->SetTitle("Mia");
        EXPECT_TRUE(box->titleText->node().activeSelf());
    }
}

TEST_F(Boxes, RevealCallbackComesThroughShow) {
    auto& box = buildBox<GenericMessageBox>(*stage);
    box.node().setActive(true);
    // Makes untagged text type itself out; without it the callback would come inside Show and the
    // first check would fail.
    engine.service<TextProcessorLibrary>().configureStoryText(*box.contentText);
    bool shown = false;
    box.Show("Typed out at forty a second.", "Mia", [&] { shown = true; });
    EXPECT_FALSE(shown);
    // 28 characters at 40 a second take at most 0.7 s, or 42 frames, so 60 are enough.
    engine.runFrames(60);
    EXPECT_TRUE(shown);
}

class Pool : public Boxes {
  protected:
    // The pool's node stays off until PoolSize and PoolingPrefab are set, because the pool fills
    // itself from them once it is switched on. The odd position lets a test see that lent boxes
    // sit where the pool is.
    MessageBoxPool& makePool(int size) {
        Node& n = stage->createChild("pool");
        n.setActive(false);
        n.setLocalPosition({100, 200});
        auto& pool = n.addComponent<MessageBoxPool>();
        pool.PoolSize = size;
        pool.PoolingPrefab = [](Node& parent) -> MessageBox* {
            return &buildBox<GenericMessageBox>(parent);
        };
        n.setActive(true);
        return pool;
    }
};

TEST_F(Pool, EmptyPoolLendsNothing) {
    auto& pool = makePool(0);
    EXPECT_EQ(pool.GetMessageBox(), nullptr);
    EXPECT_EQ(pool.node().childCount(), 0u);
}

TEST_F(Pool, LendsEachBoxOnceAndNeverGrows) {
    auto& pool = makePool(3);
    ASSERT_EQ(pool.PooledObject().size(), 3u);
    MessageBox* a = pool.GetMessageBox();
    MessageBox* b = pool.GetMessageBox();
    MessageBox* c = pool.GetMessageBox();
    ASSERT_TRUE(a && b && c);
    EXPECT_NE(a, b);
    EXPECT_FALSE(a->node().activeSelf());  // the caller switches it on
    EXPECT_EQ(a->node().position(), (Vec2{100, 200}));
    // With all three out, the pool answers null instead of building a fourth, so callers must
    // check the result.
    EXPECT_EQ(pool.GetMessageBox(), nullptr);
    EXPECT_EQ(pool.SpawnedObject().size(), 3u);
    EXPECT_EQ(pool.node().childCount(), 3u);
}

TEST_F(Pool, ReturnedBoxIsLentAgainAndStartsClear) {
    auto& pool = makePool(2);
    MessageBox* box = pool.GetMessageBox();
    // Moves the box out as a borrower may do; ReturnMessageBox has to bring it back under the
    // pool.
    box->node().setParent(stage, true);
    box->node().setActive(true);
    box->Show("Hello", "Mia");
    pool.ReturnMessageBox(box);
    EXPECT_FALSE(box->node().activeSelf());
    EXPECT_EQ(box->node().parent(), &pool.node());
    EXPECT_TRUE(pool.SpawnedObject().empty());
    MessageBox* again = pool.GetMessageBox();
    // The box just returned is lent next, although the other one is idle too, so leftover text
    // would show here.
    EXPECT_EQ(again, box);
    again->node().setActive(true);
    auto* generic = dynamic_cast<GenericMessageBox*>(again);
    EXPECT_EQ(generic->contentText->TextLabel()->text(), "");
    // A box returned twice is still lent only once.
    pool.ReturnMessageBox(again);
    // A second entry for the same box would make the count 3 and let two callers hold one box.
    pool.ReturnMessageBox(again);
    EXPECT_EQ(pool.PooledObject().size(), 2u);
}

}  // namespace
}  // namespace sl
