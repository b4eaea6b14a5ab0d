// The speech presenter: bubbles and characters keyed by speaker, player names, taps, timers.
#include <gtest/gtest.h>

#include "dialogs/DialogStage.h"
#include "platform/core/Log.h"
#include "story/data/PlayerDataKeys.h"

namespace sl::dialogtest {
namespace {

// Rows 1.. linked in order; each entry is "type_id|char_id|title|content|timer".
std::string script(std::initializer_list<const char*> lines) {
    std::string rows;
    int id = 1;
    for (std::string_view line : lines) {
        // Each line is cut at its bars, with empty fields kept, so a character id or title can be
        // left out in the middle.
        std::vector<std::string> f;
        std::size_t start = 0;
        for (std::size_t bar; (bar = line.find('|', start)) != std::string_view::npos;
             start = bar + 1)
            f.emplace_back(line.substr(start, bar - start));
        // The last field has no bar after it and is added here. Padding then makes five fields, so
        // "1|1|Maya|Hi." gets the timer -1.
        f.emplace_back(line.substr(start));
        while (f.size() < 5) f.emplace_back(f.size() == 4 ? "-1" : "");
        if (!rows.empty()) rows += ",";
        // Type, character and timer go in unquoted and must be numbers, so an empty character
        // becomes 0. Title and content are pasted unescaped and must hold no quotes.
        rows += fmt::format(
            R"({{"des_id":{},"next_des_id":{},"action":{{"dialog":[{{"type_id":{},"char_id":{},)"
            R"("title":"{}","content":"{}","timer":{}}}]}}}})",
            id, id + 1, f[0], f[1].empty() ? "0" : f[1], f[2], f[3], f[4]);
        ++id;
    }
    // Everything belongs to book 1, chapter 1, the pair under which stored player data must be
    // saved for these lines.
    return R"({"book_id":1,"chapter_id":1,"actionList":[)" + rows + "]}";
}

// Each test gets its own stage, so no bubble, character or timer carries over.
class Speech : public ::testing::Test {
  protected:
    DialogStage stage;
};

TEST_F(Speech, ANewSpeakerSendsTheOtherBubbleOffToThePoolAndTakesAFreshOne) {
    stage.play(script({"1|1|Maya|Hello there.", "1|1|Maya|Still me.", "1|2|Leo|My turn."}));
    stage.runSeconds(1);
    // The pointer is kept to tell the same bubble from a new one on later rows.
    MessageBox* maya = stage.chat->onScreenMessageBox("Maya");
    ASSERT_NE(maya, nullptr);
    ASSERT_GT(stage.untilTapAllowed(*stage.chat), 0);
    stage.tap();
    EXPECT_EQ(stage.row(), 2);
    EXPECT_EQ(stage.chat->onScreenMessageBox("Maya"), maya) << "the same speaker keeps her bubble";
    ASSERT_GT(stage.untilTapAllowed(*stage.chat), 0);
    stage.tap();
    EXPECT_EQ(stage.row(), 3);
    MessageBox* leo = stage.chat->onScreenMessageBox("Leo");
    ASSERT_NE(leo, nullptr);
    EXPECT_NE(leo, maya);
    EXPECT_EQ(stage.chat->onScreenMessageBox("Maya"), nullptr);
    // Maya's bubble leaves to the right exit, then goes back to the pool.
    float startX = maya->node().localPosition().x;
    // 0.15 seconds catches the bubble on its way out; 0.3 more lets it arrive and be put away.
    stage.runSeconds(0.15);
    EXPECT_GT(maya->node().localPosition().x, startX);
    stage.runSeconds(0.3);
    EXPECT_FALSE(maya->node().activeSelf());
    EXPECT_EQ(maya->node().parent(), &stage.pool->node());
    EXPECT_EQ(stage.pool->PooledObject().size(), 2u);
}

TEST_F(Speech, ALeftLineWithoutTitleShowsTheStoredPlayerName) {
    // With an empty title the bubble is filed under the empty name, so it can still be looked up.
    stage.play(script({"0|1||Where am I?"}));
    EXPECT_NE(stage.chat->onScreenMessageBox(""), nullptr)
        << "no name stored: the title stays empty";

    GamePlayerStore::savePlayerData(PlayerDataKeys::GET_PLAYER_NAME_KEY, "Ava", 1, 1);
    // The name was stored after the line had begun, so the line is played again to pick it up.
    stage.controller->RedoThisAction();
    EXPECT_NE(stage.chat->onScreenMessageBox("Ava"), nullptr);
    EXPECT_EQ(stage.chat->getDialogTitle(*stage.chat->currentDialogAction()), "Ava");
}

TEST_F(Speech, ALineWithoutCharacterSendsEveryCharacterOff) {
    stage.play(script({"1|1|Maya|Hi.", "2|0||Later that night."}));
    stage.runSeconds(1);
    // The node is held here because the presenter forgets a character as soon as it is sent off,
    // while the node still has to move out and be hidden.
    Node* maya = stage.character("char_1");
    EXPECT_TRUE(maya->activeSelf());
    EXPECT_EQ(stage.chat->onScreenCharacter("char_1"), maya);
    EXPECT_FLOAT_EQ(maya->localScale().x, -1) << "right-side characters are mirrored";
    stage.controller->setCurrentActionIndex(0);
    DialogActionType bye;
    bye.type_id = 1;
    bye.title = "Maya";
    bye.content = "Bye.";
    // Zero means no character. The title stays Maya, so the missing character is what sends her
    // off.
    bye.char_id = 0;
    stage.chat->DoDialogAction(bye);
    EXPECT_EQ(stage.chat->onScreenCharacter("char_1"), nullptr);
    stage.runSeconds(0.5);
    EXPECT_FALSE(maya->activeSelf());
}

TEST_F(Speech, ATapCountsOnlyHalfASecondAfterTheRevealAndOncePerLine) {
    stage.play(script(
        {"1|1|Maya|A line that takes a while to type out.", "1|1|Maya|Next.", "1|1|Maya|Last."}));
    // The wait is already longer than half a second, so the refusal shows that the pause is not
    // counted from the line's start.
    stage.runSeconds(0.6);
    stage.tap();
    EXPECT_EQ(stage.row(), 1) << "a tap during the reveal does nothing";
    double waited = stage.untilTapAllowed(*stage.chat);
    ASSERT_GT(waited, 0);
    // If every tap counted, the hundred would run past row 2.
    stage.tap(100);  // a tap storm in one frame
    EXPECT_EQ(stage.row(), 2);
    stage.tap();
    EXPECT_EQ(stage.row(), 2) << "the new line is not shown yet";
}

TEST_F(Speech, ALineTimerAdvancesOnceEvenWhenATapCameFirst) {
    stage.play(script({"1|1|Maya|Quick.|2", "1|1|Maya|Two.", "1|1|Maya|Three."}));
    // Just past the line's two seconds.
    stage.runSeconds(2.05);
    EXPECT_EQ(stage.row(), 2) << "the timer advanced without a tap";

    stage.play(script({"1|1|Maya|Quick.|2", "1|1|Maya|Two.", "1|1|Maya|Three."}));
    ASSERT_GT(stage.untilTapAllowed(*stage.chat), 0);
    stage.tap();
    EXPECT_EQ(stage.row(), 2);
    // Longer than the two-second timer: one still running would have moved on to row 3. Row 2 has
    // no timer of its own to do so.
    stage.runSeconds(2.5);
    EXPECT_EQ(stage.row(), 2) << "the tap stopped the timer";
}

TEST_F(Speech, AMissingCharacterIsNamedOnceAndTheLinePlaysWithoutIt) {
    // Recording must start before the line plays, since the messages come while it is set up.
    LogRecorder log;
    stage.play(script({"1|9|Nobody|I am not in the package."}));
    EXPECT_EQ(log.count("Character not found!"), 1);
    EXPECT_EQ(log.count("char_9"), 1);
    EXPECT_NE(stage.chat->onScreenMessageBox("Nobody"), nullptr);
    EXPECT_GT(stage.untilTapAllowed(*stage.chat), 0);
}

TEST_F(Speech, ANewCharacterShakesAfterItHasEntered) {
    std::string json = script({"1|1|Maya|Boo!"});
    // The script helper has no field for an effect, so it is put in front of the timer key, with
    // the comma that JSON needs between them.
    json.replace(json.find(R"("timer")"), 0, R"("dialog_effect_id":1,)");
    stage.play(json);
    Node* maya = stage.character("char_1");
    // The entrance must be over first, or its own movement would pass for the shake.
    stage.runSeconds(stage.chat->animationLength + 0.05);
    Vec2 rest = stage.chat->CharacterPositionTransform_Right->position();
    bool moved = false;
    // A shake can pass through the resting point, so one displaced frame out of twenty is enough.
    for (int frame = 0; frame < 20; ++frame) {
        stage.engine.runFrame();
        moved = moved || maya->position().x != rest.x || maya->position().y != rest.y;
    }
    EXPECT_TRUE(moved);
    stage.runSeconds(0.5);
    EXPECT_NEAR(maya->position().x, rest.x, 0.01);
}

TEST_F(Speech, AnEmptyPoolShowsNoBubbleAndTheLineWaitsForItsTimer) {
    stage.play(
        script({"1|1|A|One.", "1|1|B|Two.", "1|1|C|Three.", "1|1|D|Four.|1", "1|1|E|Five."}));
    // Take every bubble out of the pool, as three presenters on screen at once would.
    while (stage.pool->GetMessageBox()) {
    }
    // Jumping to row 4 makes a line start with the pool already empty. Its one-second timer is
    // then the way on to row 5.
    stage.controller->GoToActionByID(4);
    EXPECT_EQ(stage.chat->onScreenMessageBox("D"), nullptr);
    stage.runSeconds(1.05);
    EXPECT_EQ(stage.row(), 5);
}

}  // namespace
}  // namespace sl::dialogtest
