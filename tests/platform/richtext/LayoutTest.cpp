/*
 * Checks how a label turns its text into lines, runs and characters, without drawing anything. The
 * tests set text, size or alignment and then ask the label for its layout or its preferred size;
 * the layout is brought up to date by the asking, not by the setting. Expected heights are
 * multiples of the font's own line height, so they follow the font in use. The last test does
 * without the fixture because it needs a folder with no fonts.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/richtext/FontLibrary.h"
#include "platform/richtext/RichTextLabel.h"
#include "platform/richtext/support/TestFonts.h"

namespace sl {
namespace {

class LabelTest : public ::testing::Test {
  protected:
    // The node is 600 by 400, and the limits in the tests below (600.5 for a run's end, 400 for
    // the bottom line) follow from that.
    LabelTest() {
        engine.service<FontLibrary>().setFolder(test::fontFolder());
        node = &engine.scenes().activeScene().createNode("label");
        node->setSize({600, 400});
        label = &node->addComponent<RichTextLabel>();
        label->setFontSize(30);
    }
    // The height of one line in the regular face at size 30. It must name the same face and size
    // as the label in the constructor, or the height checks compare different fonts.
    float lineSkip() {
        return static_cast<float>(
            engine.service<FontLibrary>().face("DejaVuSans", false, false, 30)->lineSkip());
    }

    Engine engine{Clock::fixedStep()};
    Node* node = nullptr;
    RichTextLabel* label = nullptr;
};

// Spaces, line breaks and known tags do not count: "Hello world" has 11 characters but 10 visible
// ones. A letter and its combining accent count as one, whatever the number of bytes.
TEST_F(LabelTest, CountsVisibleGlyphsOnly) {
    struct Case {
        const char* text;
        int count;
    } cases[] = {
        {"", 0},
        {"Hello", 5},
        {"Hello world", 10},
        {"  a  b  ", 2},
        {"<b>bo</b><i>ld</i>", 4},
        {"<color=#ff0000>red</color>\nline", 7},
        {"a\\nb", 2},
        {"<u>", 3},                 // unknown markup is text
        {"e\xCC\x81t\xC3\xA9", 3},  // e + combining acute, t, é
        {"\xC3\xA9l\xC3\xA8ve", 5},
    };
    for (const auto& c : cases) {
        label->setText(c.text);
        EXPECT_EQ(label->characterCount(), c.count) << c.text;
    }
}

TEST_F(LabelTest, WrapsAtWordsInsideTheWidth) {
    label->setText("The quick brown fox jumps over the lazy dog and keeps on running far away");
    const TextLayout& layout = label->layout();
    ASSERT_GT(layout.lines().size(), 1u);
    // The half unit above 600 allows for rounding in the glyph widths.
    for (const LayoutRun& run : layout.runs()) EXPECT_LE(run.x + run.width, 600.5f);
    EXPECT_FLOAT_EQ(label->preferredHeight(), layout.lines().size() * lineSkip());
    // Narrower means more lines; the label's own layout is left alone.
    std::size_t lines = layout.lines().size();
    // Measures the text as if the label were 200 wide. The checks below show that this answer does
    // not replace the layout made for the real width of 600.
    Vec2 narrow = label->preferredSize(200);
    EXPECT_GT(narrow.y, label->preferredHeight());
    EXPECT_LE(narrow.x, 200.5f);
    EXPECT_EQ(label->layout().lines().size(), lines);
    // Unwrapped, it is one line as wide as the text.
    EXPECT_GT(label->preferredWidth(), 600);
}

TEST_F(LabelTest, PreferredHeightFollowsBreaksAndSizes) {
    label->setText("one");
    float one = label->preferredHeight();
    EXPECT_FLOAT_EQ(one, lineSkip());
    label->setText("one\ntwo\\nthree");
    EXPECT_FLOAT_EQ(label->preferredHeight(), 3 * one);
    label->setText("one\n");
    // A break at the very end opens an empty second line, and that line counts in the height.
    EXPECT_FLOAT_EQ(label->preferredHeight(), 2 * one);
    label->setText("");
    EXPECT_FLOAT_EQ(label->preferredHeight(), 0);
    label->setText("<size=60>big</size>");
    // Size 60 is twice the label's 30, so the line should be about twice as high; 1.8 leaves room
    // for rounded font measures.
    EXPECT_GT(label->preferredHeight(), 1.8f * one);
}

TEST_F(LabelTest, BreaksAWordLongerThanTheLine) {
    node->setSize({100, 400});
    // With no space to break at, the word has to be split between letters. All 20 letters must
    // still be counted afterwards, so none is lost or doubled at a split.
    label->setText("Supercalifragilistic");
    const TextLayout& layout = label->layout();
    EXPECT_GT(layout.lines().size(), 1u);
    EXPECT_EQ(label->characterCount(), 20);
    for (const LayoutRun& run : layout.runs()) EXPECT_LE(run.width, 101.f);
}

TEST_F(LabelTest, AlignsLinesInTheRectangle) {
    label->setText("short");
    label->setAlignment(HorizontalAlign::left, VerticalAlign::top);
    // Taken as a copy, since the next change of alignment makes a new layout.
    const LayoutRun left = label->layout().runs().at(0);
    EXPECT_FLOAT_EQ(left.x, 0);
    label->setAlignment(HorizontalAlign::right, VerticalAlign::bottom);
    const LayoutRun right = label->layout().runs().at(0);
    EXPECT_NEAR(right.x + right.width, 600, 0.01);
    // With bottom alignment the single line ends at the node's height: its top plus one line
    // height gives 400.
    EXPECT_NEAR(label->layout().lines()[0].top + lineSkip(), 400, 0.01);
    label->setAlignment(HorizontalAlign::center, VerticalAlign::middle);
    const LayoutRun mid = label->layout().runs().at(0);
    EXPECT_NEAR(mid.x + mid.width / 2, 300, 0.01);
}

TEST_F(LabelTest, CharacterEdgesGrowAcrossARun) {
    label->setText("<b>Hello</b> world");
    const TextLayout& layout = label->layout();
    ASSERT_EQ(layout.runs().size(), 2u);
    float previous = 0;
    // Each right edge must lie beyond the one before, and the last must equal the run's width. The
    // edges are thus measured from the start of the run, which lets a partly revealed run be cut
    // at a letter's edge.
    for (std::uint32_t k = 0; k < layout.runs()[0].charCount; ++k) {
        EXPECT_GT(layout.characters()[k].right, previous);
        previous = layout.characters()[k].right;
    }
    EXPECT_FLOAT_EQ(previous, layout.runs()[0].width);
    // The space has no entry of its own: characters 0 to 4 are "Hello", so index 5 is already the
    // "w" of the second run.
    EXPECT_EQ(layout.characters()[5].run, 1u);
}

TEST_F(LabelTest, LimitAndQueriesDoNotLayOutAgain) {
    label->setText("A line that is revealed bit by bit");
    // Brings the layout up to date first, so that the counter read next holds no work still
    // waiting.
    label->forceMeshUpdate();
    std::uint64_t layouts = label->layoutCount();
    for (int n = 0; n < 40; ++n) {
        label->setMaxVisibleCharacters(n);
        (void)label->characterCount();
        (void)label->preferredHeight();
    }
    EXPECT_EQ(label->layoutCount(), layouts);
    // A new width makes the layout stale, but the work is done by the next query, and once only.
    node->setSize({300, 400});
    (void)label->characterCount();
    EXPECT_EQ(label->layoutCount(), layouts + 1);
}

// Two texts and a bold part all ask for fonts that are missing, yet the log may hold one message.
// Without a font the counts and heights are 0 rather than an error.
TEST(LabelFonts, MissingFontIsLoggedOnceAndLaysOutNothing) {
    Engine engine{Clock::fixedStep()};
    engine.service<FontLibrary>().setFolder("/nonexistent/fonts");
    // Created before the label's first layout, so the message is recorded when it comes.
    LogRecorder log;
    Node& node = engine.scenes().activeScene().createNode("label");
    auto& label = node.addComponent<RichTextLabel>();
    label.setText("Hello <b>there</b>");
    EXPECT_EQ(label.characterCount(), 0);
    EXPECT_EQ(label.preferredHeight(), 0);
    label.setText("Again");
    EXPECT_EQ(label.characterCount(), 0);
    EXPECT_EQ(log.count("Font not found"), 1);
    EXPECT_FALSE(label.layout().hasFont());
}

}  // namespace
}  // namespace sl
