/*
 * Checks how MessageBoxText reveals tagged text over time. ShowText splits the content into
 * segments, each processor handles its own, and the label is given text plus a limit on visible
 * characters that moves frame by frame until the callback ends the reveal. Times are checked by
 * counting frames, 60 to the second. The last tests cover the player's name, which is filled in
 * from the stored preferences while a DialogController exists.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/prefs/PreferenceStore.h"
#include "story/data/GamePlayerStore.h"
#include "story/data/PlayerDataKeys.h"
#include "story/interpreter/DialogController.h"
#include "support/TempFolder.h"
#include "text/support/TextFixture.h"

namespace sl {
namespace {

using test::TextFixture;

class Reveal : public TextFixture {};

// No frame is run, so the callback must come from inside ShowText. The bold tag stays in the text
// because it belongs to the label, not to a processor.
TEST_F(Reveal, TextWithoutProcessorsIsWholeBeforeShowTextReturns) {
    bool done = false;
    text->ShowText("Hello <b>world</b>", [&] { done = true; });
    EXPECT_TRUE(done);
    EXPECT_EQ(label->text(), "Hello <b>world</b>");
    EXPECT_EQ(label->maxVisibleCharacters(), RichTextLabel::showAll);
}

TEST_F(Reveal, EmptyContentCallsBackAtOnce) {
    bool done = false;
    text->ShowText("", [&] { done = true; });
    EXPECT_TRUE(done);
    EXPECT_TRUE(text->textSegments().empty());
    EXPECT_EQ(text->PreferedHeight(), 0);
}

TEST_F(Reveal, TypewriterMovesOnlyTheLimitAtItsSpeed) {
    bool done = false;
    text->ShowText("ab<type=10>cdefghijkl</>mn", [&] { done = true; });
    // "ab" is on at once; the ten typed characters take one second at 10 a second.
    EXPECT_EQ(label->text(), "abcdefghijkl");
    EXPECT_EQ(label->maxVisibleCharacters(), 2);
    std::uint64_t layouts = label->layoutCount();
    // Half a second at 10 a second brings five of the typed characters. "mn" is not in the label
    // until the typed segment ends.
    engine.runFrames(30);
    EXPECT_EQ(label->maxVisibleCharacters(), 2 + 5 - 1);  // the limit trails the count by a frame
    EXPECT_EQ(label->layoutCount(), layouts);             // no layout while it types
    int frames = framesUntil(done);
    EXPECT_NEAR(30 + frames, 60, 2);
    EXPECT_EQ(label->text(), "abcdefghijklmn");
    EXPECT_EQ(label->maxVisibleCharacters(), RichTextLabel::showAll);
}

TEST_F(Reveal, BadSpeedsUseTheDefaultAndEnd) {
    // 40 characters at the default 40 a second: about one second whatever the bad argument.
    const std::string forty(40, 'x');
    // Zero or a negative speed would never finish. "=1e3x" must be refused whole: reading its
    // first part as 1000 would end in about three frames instead of 60.
    for (const char* arg : {"", "=abc", "=0", "=-5", "=1e3x", "= "}) {
        bool done = false;
        text->ShowText(std::string("<type") + arg + ">" + forty + "</>", [&] { done = true; });
        int frames = framesUntil(done);
        EXPECT_NEAR(frames, 60, 2) << arg;
    }
}

TEST_F(Reveal, HugeAndTinyArgumentsStillEnd) {
    for (const char* content : {"<type=0.0000001>abcdef</>", "<type=1e30>abc</>",
                                "<delay=100000/>x", "<erase=0.000001,0.000001>ab</>"}) {
        bool done = false;
        text->ShowText(content, [&] { done = true; });
        // Taken literally, six letters at 0.0000001 a second need 60 million seconds, so this
        // passes only if arguments are held within bounds. The limit is 70 s of frames, and a
        // negative count stands for a reveal that did not end in that time.
        EXPECT_GE(framesUntil(done, 60 * 70), 0) << content;
    }
}

TEST_F(Reveal, DelayPausesAndHidesItsText) {
    bool done = false;
    text->ShowText("a<delay=2/>b", [&] { done = true; });
    EXPECT_EQ(label->text(), "a");
    int frames = framesUntil(done);
    EXPECT_EQ(frames, 120);
    EXPECT_EQ(label->text(), "ab");

    float oneLine = text->PreferedHeight();
    done = false;
    // Narrow enough to wrap the hidden words, so the height can exceed the single line measured
    // above.
    node->setSize({60, 300});
    text->ShowText("<delay=1>abc def ghi</>", [&] { done = true; });
    EXPECT_GT(text->PreferedHeight(), oneLine);  // measured with the hidden text
    EXPECT_EQ(framesUntil(done), 60);
    EXPECT_EQ(label->text(), "");
}

// 20 characters take half a second, 30 frames, and the limit starts at 0 since no text precedes
// them.
TEST_F(Reveal, DefaultProcessorTypesUntaggedText) {
    text->defaultProcessor = processors().storyDefault();
    bool done = false;
    text->ShowText(std::string(20, 'y'), [&] { done = true; });
    EXPECT_EQ(label->maxVisibleCharacters(), 0);
    EXPECT_NEAR(framesUntil(done), 30, 2);  // 20 at the default 40 a second
}

TEST_F(Reveal, EraseTypesThenLeavesTheLabelAsItWas) {
    bool done = false;
    text->ShowText("keep <erase=20,40>gone</> kept", [&] { done = true; });
    EXPECT_EQ(label->text(), "keep gone");
    // Typed up to all eight characters, then erased back to the four before it.
    std::vector<int> limits;
    // The count of 600 stops the loop should the reveal never end.
    while (!done && limits.size() < 600) {
        limits.push_back(label->maxVisibleCharacters());
        engine.runFrame();
    }
    auto peak = std::max_element(limits.begin(), limits.end());
    // Spaces do not count towards the limit: "keep" and "gone" make 4 + 4 = 8, though the label
    // holds nine characters.
    EXPECT_EQ(*peak, 8);
    EXPECT_TRUE(std::is_sorted(limits.begin(), peak));
    EXPECT_TRUE(std::is_sorted(peak, limits.end(), std::greater<>()));
    EXPECT_EQ(limits.back(), 4);
    // Two spaces remain, one from each side of the erased word.
    EXPECT_EQ(label->text(), "keep  kept");
}

TEST_F(Reveal, EraseWithOneNumberKeepsBothDefaults) {
    const std::string word(40, 'z');
    bool done = false;
    // The erase tag takes a pair of speeds, so a lone number is ignored rather than used for
    // typing.
    text->ShowText("<erase=5>" + word + "</>", [&] { done = true; });
    // 40 shown at 40 a second, erased at 80 a second: about 1.5 s, not 8 s at 5 a second.
    EXPECT_NEAR(framesUntil(done), 90, 3);
}

TEST_F(Reveal, ShowTextAgainStopsTheOldReveal) {
    int first = 0, second = 0;
    text->ShowText("<type=5>slow text here</>", [&] { ++first; });
    engine.runFrames(10);
    text->ShowText("new", [&] { ++second; });
    // The old text would have ended within 2.8 s, 168 frames, so 400 frames would expose a late
    // callback.
    engine.runFrames(400);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(label->text(), "new");
}

// Hiding drops the callback; a caller that waits for it must not rely on it after HideText.
TEST_F(Reveal, HideTextStopsAndEmpties) {
    int calls = 0;
    text->ShowText("<type=5>slow text</>", [&] { ++calls; });
    engine.runFrames(5);
    text->HideText();
    engine.runFrames(400);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(label->text(), "");
    EXPECT_FALSE(text->isRevealing());
}

TEST_F(Reveal, CallbackMayShowTheNextText) {
    int calls = 0;
    std::function<void()> chain = [&] {
        // Runs inside the first ShowText, which must not touch the new reveal after calling back;
        // isRevealing() below would otherwise be false.
        if (++calls == 1) text->ShowText("<type=40>second</>", chain);
    };
    text->ShowText("first", chain);
    EXPECT_TRUE(text->isRevealing());
    engine.runFrames(60);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(label->text(), "second");
}

TEST_F(Reveal, InnermostProcessorActsAlone) {
    bool done = false;
    text->ShowText("<delay=5><type=60>typed</></>", [&] { done = true; });
    // The typing segment is handled by the typewriter alone; the delay tag has no text left.
    EXPECT_NEAR(framesUntil(done), 5, 2);
    EXPECT_EQ(label->text(), "typed");
}

TEST_F(Reveal, LabelsShareProcessorsWhileRevealingTogether) {
    Node& other = engine.scenes().activeScene().createNode("other");
    other.setSize({700, 300});
    auto& otherLabel = other.addComponent<RichTextLabel>();
    auto& otherText = other.addComponent<MessageBoxText>();
    // Both texts use the same processor objects, so progress has to be kept per text. At 45 frames
    // the first (30 at 60 a second) is done, while the second needs 90.
    otherText.textProcessors = text->textProcessors;
    bool fast = false, slow = false;
    text->ShowText("<type=60>" + std::string(30, 'a') + "</>", [&] { fast = true; });
    otherText.ShowText("<type=20>" + std::string(30, 'b') + "</>", [&] { slow = true; });
    engine.runFrames(45);
    EXPECT_TRUE(fast);
    EXPECT_FALSE(slow);
    EXPECT_LT(otherLabel.maxVisibleCharacters(), 30);
    engine.runFrames(60);
    EXPECT_TRUE(slow);
}

// A switched-off text is put up whole at once and calls back. Without a label there is nothing to
// show, yet the callback still comes, with one log message.
TEST_F(Reveal, SwitchedOffOrLabelLessTextNeverLeavesTheCallerWaiting) {
    node->setActive(false);
    bool done = false;
    text->ShowText("<type=10>hidden</>", [&] { done = true; });
    EXPECT_TRUE(done);
    EXPECT_EQ(label->text(), "hidden");

    LogRecorder log;
    Node& bare = engine.scenes().activeScene().createNode("bare");
    auto& lonely = bare.addComponent<MessageBoxText>();
    done = false;
    lonely.ShowText("words", [&] { done = true; });
    EXPECT_TRUE(done);
    EXPECT_EQ(log.count("has no label"), 1);
}

class NameSubstitution : public TextFixture {
  protected:
    NameSubstitution() : prefs(folder.path()) { GamePlayerStore::setPreferenceStore(&prefs); }
    // The store keeps a plain pointer to prefs, which dies with this fixture, so it is cleared
    // here.
    ~NameSubstitution() override { GamePlayerStore::setPreferenceStore(nullptr); }
    void startInterpreter() {
        interpreter = &engine.scenes()
                           .activeScene()
                           .createNode("DialogController")
                           .addComponent<DialogController>();
    }

    // Declared before prefs, which is constructed from its path.
    testing::TempFolder folder{"storyloom-text"};
    PreferenceStore prefs;
    DialogController* interpreter = nullptr;
};

TEST_F(NameSubstitution, UsesTheStoredNameWhileAnInterpreterExists) {
    startInterpreter();
    // The name is stored per book and chapter, so it is saved under the interpreter's own ids to
    // be found.
    GamePlayerStore::savePlayerData(PlayerDataKeys::GET_PLAYER_NAME_KEY, "Ann",
                                    interpreter->BookID(), interpreter->ChapterID());
    text->ShowText("Hi <myname>! <myname>?");
    EXPECT_EQ(label->text(), "Hi Ann! Ann?");
}

TEST_F(NameSubstitution, NoStoredNameLeavesNothing) {
    startInterpreter();
    text->ShowText("Hi <myname>!");
    EXPECT_EQ(label->text(), "Hi !");
}

TEST_F(NameSubstitution, WithoutAnInterpreterThePlaceholderIsText) {
    // A name is stored, so only the absent interpreter can explain why the placeholder stays.
    GamePlayerStore::savePlayerData(PlayerDataKeys::GET_PLAYER_NAME_KEY, "Ann", 0, 0);
    text->ShowText("Hi <myname>!");
    EXPECT_EQ(label->text(), "Hi <myname>!");
    // Twelve characters are written, but the space is not counted.
    EXPECT_EQ(label->characterCount(), 11);
}

}  // namespace
}  // namespace sl
