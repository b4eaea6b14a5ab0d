// Text that fits, seen as a new player would: name plates and choice buttons grow with their
// text up to a limit, then the text is set smaller; a very long line stays on the screen.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/render/Renderer.h"
#include "platform/richtext/FontLibrary.h"
#include "platform/richtext/RichTextLabel.h"
#include "platform/richtext/support/TestFonts.h"
#include "text/boxes/GenericMessageBox.h"
#include "text/boxes/MessageBoxTemplates.h"
#include "text/markup/MessageBoxText.h"
#include "text/markup/TextFit.h"
#include "text/markup/TextProcessorLibrary.h"

namespace sl {
namespace {

// Uses the bubbles from the real templates, so sizes and limits are those of the game. Each call
// to bubble() adds another box to the stage, already switched on and ready for Show.
class Fit : public ::testing::Test {
  protected:
    Fit() {
        engine.service<FontLibrary>().setFolder(test::fontFolder());
        engine.service<Renderer>();
        engine.setService(std::make_unique<TextProcessorLibrary>());
        stage = &engine.scenes().activeScene().createNode("stage");
    }
    GenericMessageBox& bubble(bool chat = false) {
        // The cast gives both branches one type, so either bubble can be returned by reference.
        GenericMessageBox& box = chat ? static_cast<GenericMessageBox&>(buildChatBubble(*stage))
                                      : buildSpeechBubble(*stage);
        box.node().setActive(true);
        return box;
    }
    Engine engine{Clock::fixedStep(1.0 / 60.0)};
    Node* stage = nullptr;
};

TEST_F(Fit, ANamePlateGrowsWithTheNameThenSetsALongerOneSmaller) {
    GenericMessageBox& box = bubble();
    Node& plate = box.titleText->node();
    // Taken before the first Show, while plate and font still have their laid-out sizes. A
    // position is the centre of the node, so the edge lies half a width away: a plate 200 wide at
    // -250 starts at -350, and grown to 300 it must move to -200 to keep that edge.
    float laidOut = plate.size().x;
    float leftEdge = plate.localPosition().x - laidOut / 2;
    float fontSize = box.titleText->TextLabel()->settings().fontSize;
    struct Case {
        const char* name;
        bool grows, shrinks;
    };
    // The order matters, because one box is reused: "Theo" after the longest name shows that width
    // and font size both go back.
    for (Case c : {Case{"Leo", false, false}, Case{"Maya Alexandrina", true, false},
                   Case{"Maximiliana Josefina Carolina de Albuquerque", true, true},
                   Case{"Theo", false, false}}) {
        box.Show("Hello.", c.name);
        RichTextLabel& label = *box.titleText->TextLabel();
        EXPECT_EQ(plate.size().x > laidOut, c.grows) << c.name;
        EXPECT_LE(plate.size().x, box.TitleMaxWidth) << c.name;
        EXPECT_EQ(label.settings().fontSize < fontSize, c.shrinks) << c.name;
        EXPECT_LE(label.preferredWidth(), plate.size().x) << c.name << ": the name stays inside";
        EXPECT_FLOAT_EQ(plate.localPosition().x - plate.size().x / 2, leftEdge)
            << c.name << ": the plate grows away from its edge";
    }
}

TEST_F(Fit, APlateOnTheRightGrowsTowardsTheMiddleToo) {
    GenericMessageBox& box = bubble();
    box.SetDirection(false);
    Node& plate = box.titleText->node();
    // Measured after SetDirection, which moves the plate to the other side. Growth must now shift
    // the centre left.
    float rightEdge = plate.localPosition().x + plate.size().x / 2;
    box.Show("Hello.", "Maya Alexandrina");
    EXPECT_FLOAT_EQ(plate.localPosition().x + plate.size().x / 2, rightEdge);
}

TEST_F(Fit, AVeryLongLineIsSetSmallerSoTheBubbleStaysOnTheScreenAndShowsAllOfIt) {
    std::string line;
    while (line.size() < 450) line += "The rain had only just stopped on Lantern Street. ";
    // The sentence is 50 characters long, so nine copies make exactly 450; the cut keeps that
    // length if the wording changes.
    line.resize(450);
    for (bool chat : {false, true}) {
        GenericMessageBox& box = bubble(chat);
        float limit = box.contentText->maxHeight;
        // The template must set a real limit, or the height check below would mean nothing.
        ASSERT_GT(limit, 0);
        box.Show(line, "Maya");
        float size = box.contentText->TextLabel()->settings().fontSize;
        EXPECT_LT(size, chat ? 36 : 40) << chat;
        // It fits, or it is already as small as text is read.
        if (size > TextFit::smallestFontSize) {
            EXPECT_LE(box.contentText->PreferedHeight(), limit) << chat;
        }
        // Even typed at 40 a second, 450 characters need 11.25 s, well within these 30 s.
        engine.runFrames(60 * 30);
        EXPECT_EQ(box.contentText->TextLabel()->text().size(), line.size())
            << "every character is shown";
        // The same box is used again, so a size left over from the long line would show.
        box.Show("Short again.", "Maya");
        EXPECT_EQ(box.contentText->TextLabel()->settings().fontSize, chat ? 36 : 40)
            << "a short line is set at the box's own size";
    }
}

}  // namespace
}  // namespace sl
