// The picture, phone-chat, hotspot, banner, name-entry and chapter-end presenters on the
// game's own scene layout.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "dialogs/RowTypeStage.h"
#include "dialogs/im/IMDialogSystem.h"
#include "dialogs/imagechoice/ImageChoiceButton.h"
#include "dialogs/imagechoice/ImageChoiceDialog.h"
#include "dialogs/choices/InteractiveChoiceButton.h"
#include "dialogs/choices/PaidActionGateway.h"
#include "dialogs/interactive/CGInteractiveDialog.h"
#include "dialogs/interactive/InteractiveDialog.h"
#include "dialogs/notices/ChapterEndActions.h"
#include "dialogs/notices/CompleteDialog.h"
#include "dialogs/notices/NameField.h"
#include "dialogs/notices/NameRules.h"
#include "dialogs/notices/RelationshipDialog.h"
#include "dialogs/notices/TextfieldDialog.h"
#include "platform/core/Log.h"
#include "platform/input/Button.h"
#include "platform/render/AlphaGroup.h"
#include "platform/richtext/RichTextLabel.h"
#include "support/NodeRects.h"
#include "text/boxes/GenericMessageBox.h"

namespace sl::dialogtest {
namespace {

// A row of `type` with `fields` in its line, then rows 10 to 40 that say where the story went.
std::string rows(int type, std::string_view fields) {
    // In a fmt string a doubled brace prints one brace, so just the type and the fields are filled
    // in. A comma stands before the fields, so they must hold at least one member; tests with
    // nothing to add pass a timer of -1. Row 1 itself links to 30 while choices mostly link to 10
    // or 20, so the row reached tells a taken choice from the row's own link.
    return fmt::format(R"({{"book_id":1,"chapter_id":1,"actionList":[
      {{"des_id":1,"next_des_id":30,"action":{{"dialog":[{{"type_id":{},"title":"","content":"Pick.",{}}}]}}}},
      {{"des_id":10,"next_des_id":40,"action":{{"dialog":[{{"type_id":2,"title":"","content":"Ten."}}]}}}},
      {{"des_id":20,"next_des_id":40,"action":{{"dialog":[{{"type_id":2,"title":"","content":"Twenty."}}]}}}},
      {{"des_id":30,"next_des_id":40,"action":{{"dialog":[{{"type_id":2,"title":"","content":"Thirty."}}]}}}},
      {{"des_id":40,"next_des_id":40,"action":{{"dialog":[{{"type_id":2,"title":"","content":"End."}}]}}}}]}})",
                       type, fields);
}

// The extra text lands directly behind the gem value, so it has to bring its own leading comma.
// The object number picks the picture: 2 asks for the resource image_choice_2, which the test must
// have added to the stage.
std::string pictureChoice(int id, int next, int obj, int gem = 0, std::string extra = "") {
    return fmt::format(R"({{"choice_id":{},"choice_next_desc_id":{},"choice_obj_id":{},"is_player":false,"gem":{}{}}})",
                       id, next, obj, gem, extra);
}

TEST(PictureLayout, FixedPlacesUpToFiveThenEachChoicesOwn) {
    PictureChoiceLayout layout;
    ImageChoice own;
    // 7 and -9 match none of the fixed places, so a result with these numbers can come from
    // nowhere but the choice itself.
    own.positionX = 7;
    own.positionY = -9;
    struct Case {
        int count, index;
        bool custom, honour;
        Vec2 expected;
    };
    // Six choices are beyond the fixed places and use their own position without asking for it. Up
    // to five, a choice's own position counts when both its flag and the honour argument are set:
    // index 1 of 3 gives (7, -9) with both, and the fixed (-160, 120) when either one is missing.
    for (Case c : {Case{2, 0, false, false, {150, 200}}, Case{2, 1, false, false, {-230, 50}},
                   Case{3, 0, false, true, {181, 300}}, Case{3, 1, false, true, {-160, 120}},
                   Case{3, 2, false, true, {184, -94}}, Case{6, 0, false, false, {7, -9}},
                   Case{3, 1, true, true, {7, -9}}, Case{3, 1, true, false, {-160, 120}}}) {
        own.useCustomPosition = c.custom;
        Vec2 at = layout.place(c.count, c.index, own, c.honour);
        EXPECT_EQ(at.x, c.expected.x) << c.count << "/" << c.index;
        EXPECT_EQ(at.y, c.expected.y) << c.count << "/" << c.index;
    }
}

TEST(HotspotPlace, PixelsOfTheBackgroundBecomeWorldUnitsAroundItsMiddle) {
    // The middle of the background is pixel 512 on both axes and 100 pixels make one world unit:
    // (612 - 512) / 100 = 1 and (412 - 512) / 100 = -1. The y axis is not flipped.
    EXPECT_EQ(InteractiveDialog::worldPosition(512, 512).x, 0);
    EXPECT_EQ(InteractiveDialog::worldPosition(612, 412).x, 1);
    EXPECT_EQ(InteractiveDialog::worldPosition(612, 412).y, -1);
}

TEST(NameRules, OneWordOfLatinLettersAndDigitsFirstLetterUp) {
    struct Case {
        const char* typed;
        const char* field;
        const char* stored;
    };
    // Spaces and punctuation are dropped, accented Latin letters stay, and other scripts or broken
    // UTF-8 leave an empty name. Markup is not parsed: the brackets and the slash go but the tag
    // letters stay, so the bold Eve becomes bEveb. The longest name has 19 letters once its space
    // is gone and is cut to 16.
    for (Case c : {Case{"anna maria!", "annamaria", "Annamaria"}, Case{"Zoë-Ann", "ZoëAnn", "ZoëAnn"},
                   Case{"élodie", "élodie", "Élodie"}, Case{"łucja", "łucja", "Łucja"},
                   Case{"ana ž", "anaž", "Anaž"}, Case{"李娜", "", ""}, Case{"\xff\xfe", "", ""},
                   Case{"<b>Eve</b>", "bEveb", "BEveb"},
                   Case{"Maximiliana Josefina", "MaximilianaJosef", "MaximilianaJosef"}}) {
        std::string field = NameRules::filterName(c.typed);
        // The field keeps the case as typed; the capital is added for the stored form alone. It
        // has to work beyond ASCII too, as élodie becomes Élodie.
        EXPECT_EQ(field, c.field) << c.typed;
        EXPECT_EQ(NameRules::UppercaseFirst(field), c.stored) << c.typed;
        EXPECT_LE(NameRules::characterCount(field), NameRules::maxNameLength);
    }
    // The last letter takes two bytes in UTF-8, so removing a single byte would leave a broken
    // sequence behind.
    EXPECT_EQ(NameRules::withoutLastCharacter("Zoë"), "Zo");
}

TEST(ImageChoice, SelectingDimsTheOthersShowsThePriceAndConfirmTakesTheChoice) {
    RowTypeStage stage;
    // Pictures are added before the row plays, because a choice whose picture cannot be found is
    // left out.
    for (int obj : {1, 2}) stage.addPicture(ChapterResourceType::ButtonPrefab, fmt::format("image_choice_{}", obj));
    // The first choice is free and carries a key and value to store when it is taken; the second
    // costs 15 diamonds.
    stage.play(rows(4, "\"image_choice\":[" + pictureChoice(1, 10, 1, 0, R"(,"choice_dependent_key":"drink","choice_dependent_value":"tea")") + "," +
                           pictureChoice(2, 20, 2, 15) + "]"));
    auto* dialog = stage.presenter<ImageChoiceDialog>();
    ASSERT_EQ(dialog->onScreenChoiceButton().size(), 2u);
    ImageChoiceButton* free = dialog->onScreenChoiceButton()[0];
    ImageChoiceButton* paid = dialog->onScreenChoiceButton()[1];
    // Two choices use the fixed places for two, (150, 200) and (-230, 50).
    EXPECT_EQ(free->node().localPosition().x, 150);
    EXPECT_EQ(paid->node().localPosition().y, 50);
    stage.runSeconds(1);
    dialog->SelectButton(*free);
    EXPECT_EQ(dialog->gemChoiceSubmitCanvas->alpha(), 0) << "a free picture shows no price";
    dialog->SelectButton(*paid);
    stage.runSeconds(0.1);
    // Sampled in the middle of the fade and kept, so that the repeated selection below can be
    // compared with it. No frame runs between the two readings, so a restarted fade would show as
    // a different value.
    float fadingIn = dialog->gemChoiceSubmitCanvas->alpha();
    EXPECT_GT(fadingIn, 0);
    EXPECT_LT(fadingIn, 1) << "the badge fades in after a free selection";
    EXPECT_EQ(dialog->gemLabel->text(), "15");
    dialog->SelectButton(*paid);
    EXPECT_EQ(dialog->gemChoiceSubmitCanvas->alpha(), fadingIn) << "the same picture again: nothing";
    stage.runSeconds(0.5);
    EXPECT_GT(paid->node().localScale().x, free->node().localScale().x) << "the selection stands out";
    // Going back to the free picture lets the confirmation pass without a purchase. It both moves
    // the story to the choice's row and stores the choice's value under its key.
    dialog->SelectButton(*free);
    dialog->ConfirmChoice();
    EXPECT_EQ(stage.row(), 10);
    EXPECT_EQ(GamePlayerStore::loadPlayerData("drink", 1, 1), "tea");
}

// A purchase the server refuses (too few diamonds): the choice is not taken, and the player
// picks another picture, even at once while the submit button is still shrinking away.
class RefusingGateway : public PaidActionGateway {
  public:
    bool getPaidActionByKey(const PaidActionRequest&) const override { return false; }
    // The callback is dropped without being called, and that is all the dialog gets to see of a
    // refusal. The counter proves that the purchase was really asked for.
    void doPayGem(const PaidActionRequest&, std::function<void()>) override { ++asked; }
    int asked = 0;
};

TEST(ImageChoice, ARefusedPurchaseLeavesThePicturesToChooseFromAgain) {
    RowTypeStage stage;
    RefusingGateway refusing;
    // The service is handed the address of a local object that is destroyed before the stage,
    // since it is declared after it. That is why the test installs null again at its end.
    stage.engine.service<PaidActions>().install(&refusing);
    for (int obj : {1, 2}) stage.addPicture(ChapterResourceType::ButtonPrefab, fmt::format("image_choice_{}", obj));
    stage.play(rows(4, "\"image_choice\":[" + pictureChoice(1, 10, 1, 0) + "," + pictureChoice(2, 20, 2, 15) + "]"));
    auto* dialog = stage.presenter<ImageChoiceDialog>();
    ASSERT_EQ(dialog->onScreenChoiceButton().size(), 2u);
    ImageChoiceButton* free = dialog->onScreenChoiceButton()[0];
    ImageChoiceButton* paid = dialog->onScreenChoiceButton()[1];
    stage.runSeconds(1);
    dialog->SelectButton(*paid);
    stage.runSeconds(1);
    dialog->ConfirmChoice();
    EXPECT_EQ(refusing.asked, 1);
    EXPECT_EQ(stage.row(), 1) << "refused: the row stays";
    // Short enough that the submit button is still shrinking when the new pick arrives. The full
    // second after the pick then lets that shrink run out, and its end must not hide the button
    // which the new selection has brought back.
    stage.runSeconds(0.1);
    dialog->SelectButton(*free);
    stage.runSeconds(1);
    Button* submit = dialog->submitButton;
    EXPECT_TRUE(submit->node().activeInHierarchy()) << "the submit button comes back for the new pick";
    EXPECT_TRUE(submit->isInteractable());
    // Goes through the button instead of calling ConfirmChoice, so the returned button must still
    // be wired to the confirmation as well as visible.
    submit->click();
    EXPECT_EQ(stage.row(), 10);
    stage.engine.service<PaidActions>().install(nullptr);
}

TEST(ImageChoice, LargePicturesShrinkUntilNoneCoversAnotherAndAPaidOneShowsItsPrice) {
    RowTypeStage stage;
    // Three pictures as large as the scene's dress-up previews, in the fixed places for three.
    for (int obj : {1, 2, 3}) {
        std::string name = fmt::format("image_choice_{}", obj);
        stage.addPicture(ChapterResourceType::ButtonPrefab, name);
        // The maker is copied out before its map entry is replaced, and the new maker holds that
        // copy. Looking the entry up from inside the new maker would find the new maker itself and
        // recurse without end.
        auto make = stage.resources.makers[{ChapterResourceType::ButtonPrefab, name}];
        stage.resources.makers[{ChapterResourceType::ButtonPrefab, name}] = [make] {
            auto node = make();
            // At full size these would overlap: the first and third fixed places, (181, 300) and
            // (184, -94), are 394 apart in height while each picture is 630 tall.
            node->setSize({420, 630});
            return node;
        };
    }
    stage.play(rows(4, "\"image_choice\":[" + pictureChoice(1, 10, 1) + "," + pictureChoice(2, 20, 2) +
                           "," + pictureChoice(3, 30, 3, 15) + "]"));
    auto* dialog = stage.presenter<ImageChoiceDialog>();
    const auto& shown = dialog->onScreenChoiceButton();
    ASSERT_EQ(shown.size(), 3u);
    stage.runSeconds(1);
    // Selecting changes the scales, so the layout has to hold for each possible selection. With
    // three pictures, three pairs are compared after each of three selections, once the animation
    // has had half a second.
    for (ImageChoiceButton* selected : shown) {
        dialog->SelectButton(*selected);
        stage.runSeconds(0.5);
        for (std::size_t i = 0; i < shown.size(); ++i)
            for (std::size_t j = i + 1; j < shown.size(); ++j)
                EXPECT_FALSE(overlaps(testing::drawnBox(shown[i]->node()),
                                              testing::drawnBox(shown[j]->node())))
                    << "pictures " << i + 1 << " and " << j + 1;
    }
    // A missing tag, a missing price node and an empty label all come back as an empty string, so
    // the check on a free picture does not depend on how the price is left off.
    auto priceOf = [](ImageChoiceButton* picture) -> std::string {
        Node* tag = picture->node().find("PictureChoicePrice");
        Node* price = tag ? tag->find("price") : nullptr;
        return price ? price->getComponent<RichTextLabel>()->text() : "";
    };
    EXPECT_EQ(priceOf(shown[2]), "15") << "the cost is on the picture before it is selected";
    EXPECT_EQ(priceOf(shown[0]), "");
    EXPECT_EQ(priceOf(shown[1]), "");
}

TEST(ImageChoice, AMissingPictureIsLeftOutAndWithoutAnyTheRowGoesOn) {
    RowTypeStage stage;
    stage.addPicture(ChapterResourceType::ButtonPrefab, "image_choice_2");
    // Created before the row plays, so that it hears the message about the missing picture.
    LogRecorder log;
    stage.play(rows(4, "\"image_choice\":[" + pictureChoice(1, 10, 1) + "," + pictureChoice(2, 20, 2) + "]"));
    auto* dialog = stage.presenter<ImageChoiceDialog>();
    ASSERT_EQ(dialog->onScreenChoiceButton().size(), 1u);
    // -230 is the place of the second of two choices. The place therefore follows the count and
    // index in the script, not the number of pictures that could be shown.
    EXPECT_EQ(dialog->onScreenChoiceButton()[0]->node().localPosition().x, -230)
        << "the others keep their places";
    EXPECT_EQ(log.count("\"image_choice_1\""), 1);

    // Object 9 was not added, so no choice is left. The story follows the row's link to 30 and not
    // the choice's link to 10, and it does so without a tap.
    stage.play(rows(4, "\"image_choice\":[" + pictureChoice(1, 10, 9) + "]"));
    EXPECT_EQ(stage.row(), 30) << "nothing to choose from: the row's own link";
}

TEST(CGChoice, PicturesGrowInOneAfterAnotherAndAPressTakesTheChoice) {
    RowTypeStage stage;
    for (int obj = 1; obj <= 5; ++obj)
        stage.addPicture(ChapterResourceType::ButtonPrefab, fmt::format("image_choice_{}", obj));
    std::string choices;
    // Just the second choice links to row 20 and the others to row 10, so reaching 20 proves which
    // picture took the press.
    for (int i = 1; i <= 5; ++i) choices += (i > 1 ? "," : "") + pictureChoice(i, i == 2 ? 20 : 10, i);
    // Rows of type 12 serve two presenters in these tests. Here the choices name picture objects;
    // the hotspot test below gives pixel positions and no objects.
    stage.play(rows(12, "\"image_choice\":[" + choices + "]"));
    auto* cg = stage.presenter<CGInteractiveDialog>();
    ASSERT_EQ(cg->onScreenChoiceButton().size(), 5u);
    // Stops just before the fifth picture's start at 0.8 s, so its scale must still be exactly 0
    // and it must refuse presses. The 1.5 s that follow let the pictures finish growing.
    stage.runSeconds(0.75);
    EXPECT_EQ(cg->onScreenChoiceButton()[4]->node().localScale().x, 0)
        << "the fifth starts 0.8 s after the first";
    EXPECT_FALSE(cg->onScreenChoiceButton()[4]->IsClickable());
    stage.runSeconds(1.5);
    ImageChoiceButton* second = cg->onScreenChoiceButton()[1];
    ASSERT_TRUE(second->IsClickable());
    stage.input->tapNode(second->node());
    stage.engine.runFrame();
    EXPECT_EQ(stage.row(), 20);
}

TEST(Hotspots, ATapThroughTheStoryCameraTakesTheHotspotsChoice) {
    RowTypeStage stage;
    LogRecorder log;
    // The first hotspot sits at the middle of the background, which is the world origin. The
    // second lies off the background on both axes and has to be reported once and then moved to
    // the edge.
    stage.play(rows(12, R"("image_choice":[{"choice_id":1,"choice_next_desc_id":10,"positionX":512,"positionY":512},
                                        {"choice_id":2,"choice_next_desc_id":20,"positionX":2000,"positionY":-5}])"));
    auto* hotspots = stage.presenter<InteractiveDialog>();
    ASSERT_EQ(hotspots->onScreenChoiceButton().size(), 2u);
    EXPECT_EQ(log.count("lies outside the background"), 1);
    Vec2 edge = hotspots->onScreenChoiceButton()[1]->node().position();
    // Pixel 2000 is held at 1024 and -5 at 0, giving (1024 - 512) / 100 = 5.12 and (0 - 512) / 100
    // = -5.12. Without the limit the hotspot would be at 14.88 and -5.17.
    EXPECT_FLOAT_EQ(edge.x, 5.12f);
    EXPECT_FLOAT_EQ(edge.y, -5.12f);
    // The middle of the screen should fall on the first hotspot at the world origin, so the tap
    // tests the way from screen to world through the story camera.
    Vec2 middle = stage.engine.service<Renderer>().screenSize() * 0.5f;
    stage.input->tap(middle);
    stage.engine.runFrame();
    EXPECT_EQ(stage.row(), 1) << "a hotspot still growing takes no tap";
    stage.runSeconds(0.3);
    stage.input->tap(middle);
    stage.engine.runFrame();
    EXPECT_EQ(stage.row(), 10);
    // The number in the message is the row the choice leads to. A count of one also shows that the
    // early tap on the growing hotspot did not register as a hit.
    EXPECT_EQ(log.count("I'm hitting 10"), 1);
}

std::string chatRows(const std::vector<std::pair<int, std::string>>& lines, float timer = -1) {
    std::string out;
    // Row numbers start at 1 and each row links to the next, so the last chat line leads to the
    // narration row added at the end. That row links to itself, and its text begins with a comma,
    // so the list of lines must not be empty.
    for (std::size_t i = 0; i < lines.size(); ++i)
        out += fmt::format(R"({}{{"des_id":{},"next_des_id":{},"action":{{"dialog":[{{"type_id":{},"title":"{}","content":"Line {}.","timer":{}}}]}}}})",
                           i ? "," : "", i + 1, i + 2, lines[i].first, lines[i].second, i + 1, timer);
    return R"({"book_id":1,"chapter_id":1,"actionList":[)" + out +
           fmt::format(R"(,{{"des_id":{},"next_des_id":{},"action":{{"dialog":[{{"type_id":2,"title":"","content":"After."}}]}}}}]}})",
                       lines.size() + 1, lines.size() + 1);
}

std::string plateOf(const MessageBox* box) {
    // A null box or one of another kind fails the cast and counts as having no plate. The node's
    // active state is asked before the text, so whatever a hidden label holds is not taken for a
    // visible name.
    auto* bubble = dynamic_cast<const GenericMessageBox*>(box);
    if (!bubble || !bubble->titleText->node().activeSelf()) return "";
    return bubble->titleText->TextLabel()->text();
}

TEST(PhoneChat, TheNameShowsWhenTheSenderOrTheSideChanges) {
    RowTypeStage stage;
    // Stored before the rows play, because the last line has an empty title and its plate is
    // expected to show the player's name instead.
    GamePlayerStore::savePlayerData("GET_PLAYER_NAME_KEY", "Ava", 1, 1);
    stage.play(chatRows({{10, "Theo"}, {10, "Theo"}, {11, "Theo"}, {10, ""}}));
    auto* chat = stage.presenter<IMDialogSystem>();
    std::vector<std::string> plates;
    for (int i = 0; i < 4; ++i) {
        stage.runSeconds(1.5);
        // The newest bubble is at the back of the list. The first row shows its name, the second
        // has the same sender and side and hides it, the third changes side and shows Theo again,
        // and the fourth changes sender.
        plates.push_back(plateOf(chat->onScreenMessageBox().back()));
        stage.controller->NextAction();
    }
    EXPECT_EQ(plates, (std::vector<std::string>{"Theo", "", "Theo", "Ava"}));
}

TEST(PhoneChat, ATallBubbleIsPushedFarEnoughThatItClearsTheNextSendersPlate) {
    RowTypeStage stage;
    const std::string tall =
        "Classic Lantern Street. My friend Ines runs a bookshop two streets down and needs "
        "help, and she asked me this morning whether I knew anybody. Interested?";
    std::string script = R"({"book_id":1,"chapter_id":1,"actionList":[)";
    // Types 10 and 11 take opposite sides, so the sender changes with each row and every bubble
    // carries a plate that the one above could run into.
    const std::pair<int, std::string> lines[] = {
        {11, "Theo"}, {10, "Ava"}, {11, "Theo"}, {10, "Ava"}};
    // Rows 1 and 3 get the tall text and rows 2 and 4 the short one, so the pushes below both
    // kinds of bubble can be measured in one run.
    for (int i = 0; i < 4; ++i)
        script += fmt::format(R"({}{{"des_id":{},"next_des_id":{},"action":{{"dialog":[{{"type_id":{},"title":"{}","content":"{}"}}]}}}})",
                              i ? "," : "", i + 1, i + 2, lines[i].first, lines[i].second,
                              i % 2 ? "Short." : tall);
    script += R"(,{"des_id":5,"next_des_id":5,"action":{"dialog":[{"type_id":2,"title":"","content":"After."}]}}]})";
    stage.play(script);
    auto* chat = stage.presenter<IMDialogSystem>();
    // Puts the limit out of reach, so that all four bubbles stay on screen to be compared.
    chat->recycleAbove = 100000;
    for (int i = 0; i < 3; ++i) {
        stage.runSeconds(1);
        stage.controller->NextAction();
    }
    stage.runSeconds(1);
    const auto& shown = chat->onScreenMessageBox();
    ASSERT_EQ(shown.size(), 4u);
    // The list runs from oldest to newest, so neighbours in it are neighbours on screen. The drawn
    // boxes are compared because the plate and the tail both count.
    for (std::size_t i = 1; i < shown.size(); ++i) {
        RectF older = testing::drawnBox(shown[i - 1]->node());
        RectF newer = testing::drawnBox(shown[i]->node());
        EXPECT_FALSE(overlaps(older, newer))
            << "bubble " << i << " (tail at " << older.y << ") runs into bubble " << i + 1
            << " (plate up to " << newer.y + newer.h << ")";
    }
    // Bubble 2 is short, so it was pushed by the fixed step when bubble 3 came in. The push for
    // bubble 4 moved both alike and left the gap between them unchanged.
    float shortStep = shown[1]->node().localPosition().y - shown[2]->node().localPosition().y;
    EXPECT_FLOAT_EQ(shortStep, chat->pushDistance) << "below a short bubble the fixed step stands";
}

TEST(PhoneChat, ABubblePushedPastTheTopGoesBackToThePool) {
    RowTypeStage stage;
    auto* chat = stage.presenter<IMDialogSystem>();
    chat->recycleAbove = 1000;  // the defaults: a bubble at rest at 0 goes on its fourth push
    // Starting from 0 makes each height a plain multiple of the push distance: three pushes of 300
    // give 900, still under the limit of 1000, and the fourth gives 1200, which is over it.
    chat->MessageBoxHolderTrasnform_Left->setLocalPosition({0, 0});
    stage.play(chatRows({{10, "A"}, {11, "B"}, {10, "A"}, {11, "B"}, {10, "A"}, {11, "B"}, {10, "A"}}));
    MessageBox* first = nullptr;
    for (int i = 0; i < 7; ++i) {
        stage.runSeconds(1);
        if (i == 0) first = chat->onScreenMessageBox().front();
        // After i calls to NextAction, bubble i + 1 has just come in and the first has been pushed
        // i times. The front of the list is compared by pointer, so the test also holds if the
        // same box is later reused for a newer line.
        if (i == 3) {
            EXPECT_EQ(chat->onScreenMessageBox().front(), first);
            EXPECT_FLOAT_EQ(first->node().localPosition().y, 900);
        }
        if (i == 4) {
            EXPECT_NE(chat->onScreenMessageBox().front(), first) << "pushed to 1200";
        }
        stage.controller->NextAction();
    }
}

TEST(PhoneChat, WhenThePoolRunsOutTheOldestBubbleMakesRoom) {
    RowTypeStage stage;
    auto* chat = stage.presenter<IMDialogSystem>();
    chat->recycleAbove = 100000;  // nothing leaves by the top
    LogRecorder log;
    // Seven rows meet a pool of five: the sixth line has to take the first line's bubble and the
    // seventh the second's. The message is still expected once, not once per reuse.
    stage.play(chatRows({{10, "A"}, {11, "B"}, {10, "A"}, {11, "B"}, {10, "A"}, {11, "B"}, {10, "A"}}));
    MessageBox* first = nullptr;
    // Six advances lead from row 1 to row 7, and the last row then gets its own half second after
    // the loop.
    for (int i = 0; i < 6; ++i) {
        stage.runSeconds(0.5);
        if (i == 0) first = chat->onScreenMessageBox().front();
        stage.controller->NextAction();
    }
    stage.runSeconds(0.5);
    EXPECT_EQ(stage.row(), 7) << "every row still plays";
    EXPECT_EQ(chat->onScreenMessageBox().size(), 5u) << "the pool holds five";
    EXPECT_NE(chat->onScreenMessageBox().front(), first);
    EXPECT_EQ(log.count("the oldest is reused"), 1);
}

TEST(PhoneChat, ARowWithATimerGoesOnByItselfAndTheSameRecordTwiceDoesNothing) {
    RowTypeStage stage;
    stage.play(chatRows({{11, "Theo"}}, 3));
    auto* chat = stage.presenter<IMDialogSystem>();
    // Hands the presenter the very record the controller has already given it. A second bubble
    // here would mean that repeated delivery is not recognised.
    const DialogActionType* line = stage.controller->CurrectAction()->action.line();
    chat->DoDialogAction(*line);
    EXPECT_EQ(chat->onScreenMessageBox().size(), 1u);
    // Checks both sides of the 3 s timer: at 2.9 s the row stands and at 3.1 s it has moved on.
    stage.runSeconds(2.9);
    EXPECT_EQ(stage.row(), 1);
    stage.runSeconds(0.2);
    EXPECT_EQ(stage.row(), 2) << "3 s after the row started, no tap";
}

TEST(Relationship, TheBannerOverlaysTheNextRowAndLeavesAfterSixSeconds) {
    RowTypeStage stage;
    // Two banner rows in succession, so the second message has to replace the first while its
    // banner is still up. Row 3 is narration and waits, which shows that the banner does not hold
    // the story.
    stage.play(R"({"book_id":1,"chapter_id":1,"actionList":[
      {"des_id":1,"next_des_id":2,"action":{"dialog":[{"type_id":5,"title":"","content":"Maya will remember that."}]}},
      {"des_id":2,"next_des_id":3,"action":{"dialog":[{"type_id":5,"title":"","content":"Leo will remember that."}]}},
      {"des_id":3,"next_des_id":3,"action":{"dialog":[{"type_id":2,"title":"","content":"Later."}]}}]})");
    auto* banner = stage.presenter<RelationshipDialog>();
    EXPECT_EQ(stage.row(), 3) << "both banners went on at once, without a tap";
    EXPECT_NE(stage.controller->ActiveDialog(), banner);
    stage.runSeconds(1);
    EXPECT_EQ(banner->MessageText->text(), "Leo will remember that.");
    EXPECT_TRUE(banner->MessageBoxRect->activeSelf());
    // The banner is 5.8 s old here and must still be active; one more second takes it past its
    // six.
    stage.runSeconds(4.8);
    EXPECT_TRUE(banner->IsActive());
    stage.runSeconds(1);
    EXPECT_FALSE(banner->MessageBoxRect->activeSelf());
}

TEST(Relationship, TheBannerNamesThePlayer) {
    RowTypeStage stage;
    GamePlayerStore::savePlayerData("GET_PLAYER_NAME_KEY", "Ann", 1, 1);
    stage.play(R"({"book_id":1,"chapter_id":1,"actionList":[
      {"des_id":1,"next_des_id":2,"action":{"dialog":[{"type_id":5,"title":"","content":"Maya trusts <myname>."}]}},
      {"des_id":2,"next_des_id":2,"action":{"dialog":[{"type_id":2,"title":"","content":"Later."}]}}]})");
    // Read directly after play: the banner keeps its text although the story has already gone on
    // to row 2. The name has to be stored beforehand, as the tag is replaced when the line is
    // shown.
    EXPECT_EQ(stage.presenter<RelationshipDialog>()->MessageText->text(), "Maya trusts Ann.");
}

TEST(NameEntry, TypedNamesFollowTheRuleAndASubmittedOneIsStoredForTheBook) {
    RowTypeStage stage;
    stage.play(rows(6, R"("timer":-1)"));
    auto* entry = stage.presenter<TextfieldDialog>();
    ASSERT_TRUE(entry->IsActive());
    EXPECT_FALSE(entry->randomTexts().empty()) << "the built-in names list";
    // Typed text reaches the field during the next frame and is filtered on the way in, so the
    // space and the exclamation mark do not appear even briefly after that frame.
    stage.input->type("anna maria!");
    stage.engine.runFrame();
    EXPECT_EQ(entry->textField->text(), "annamaria");
    stage.input->key(Key::backspace);
    stage.engine.runFrame();
    EXPECT_EQ(entry->textField->text(), "annamari");
    // The text is not empty, but filtering leaves nothing of it. The refusal therefore has to test
    // the filtered name, not the raw input.
    entry->SubmitData("  !! ");
    EXPECT_EQ(stage.row(), 1) << "nothing to show: refused, the box stays";
    entry->textField->setText("annamaria");
    // The Enter key submits whatever the field holds. The stored name gets its capital at this
    // point, the row's link leads to 30, and the field is emptied for its next use.
    stage.input->key(Key::enter);
    stage.engine.runFrame();
    EXPECT_EQ(GamePlayerStore::loadPlayerData("GET_PLAYER_NAME_KEY", 1, 1), "Annamaria");
    EXPECT_EQ(stage.row(), 30);
    EXPECT_EQ(entry->textField->text(), "");
}

class RecordingEnd : public ChapterEndActions {
  public:
    // Answers at once that there is a connection and leaves the callback uncalled, so the
    // presenter has to go on from the returned value.
    bool isConnectingToInternet(std::function<void()>) override { return true; }
    bool hasAccount() const override { return account; }
    bool isPayUser() const override { return payUser; }
    int completeCount(int, int) const override { return completed; }
    // The actions share one list of calls, so a test can check their order as well as their
    // presence. Completing a chapter also records the reward it was given.
    void PlayInterstitial() override { calls.push_back("interstitial"); }
    void ReplayChapter() override { calls.push_back("replay"); }
    void CompleteChapter(int reward, bool) override { calls.push_back(fmt::format("complete {}", reward)); }
    void OpenRewardDialog() override { calls.push_back("reward dialog"); }
    bool account = true, payUser = false;
    int completed = 0;
    std::vector<std::string> calls;
};

TEST(ChapterEnd, ContinueLeadsToTheRewardOnlyTheFirstTime) {
    struct Case {
        bool account, payUser;
        int completed;
        std::vector<std::string> calls;
    };
    // With an account and no earlier completion the reward dialog opens; after an earlier one the
    // chapter completes with a reward of 0. A paying user gets no interstitial, and without an
    // account the button leads to none of the recorded actions.
    for (const Case& c : {Case{true, false, 0, {"interstitial", "reward dialog"}},
                          Case{true, false, 1, {"interstitial", "complete 0"}},
                          Case{true, true, 1, {"complete 0"}},
                          Case{false, false, 0, {}}}) {
        // A new stage for each case brings its own engine and preference folder, so nothing stored
        // by one case can change the next.
        RowTypeStage stage;
        RecordingEnd end;
        end.account = c.account;
        end.payUser = c.payUser;
        end.completed = c.completed;
        stage.engine.service<ChapterEnd>().install(&end);
        stage.play(rows(8, R"("timer":-1)"));
        auto* complete = stage.presenter<CompleteDialog>();
        stage.runSeconds(0.5);
        complete->nextChapterBtn();
        EXPECT_EQ(end.calls, c.calls) << c.completed << c.payUser;
        // The recorder goes out of scope before the stage at the end of each pass, so the service
        // must let go of it first.
        stage.engine.service<ChapterEnd>().install(nullptr);
    }
}

}  // namespace
}  // namespace sl::dialogtest
