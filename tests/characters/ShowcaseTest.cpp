// The artists' resource showcase and the back-press mascot.
#include <gtest/gtest.h>

#include "characters/BackPressMascot.h"
#include "characters/BackPressMascotTemplate.h"
#include "platform/render/Canvas.h"
#include "characters/ChapterResourcesShowcase.h"
#include "characters/CharacterHandler.h"
#include "content/ChapterResourcesLoader.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/render/AlphaGroup.h"
#include "platform/render/Image.h"
#include "platform/render/Renderer.h"
#include "platform/richtext/RichTextLabel.h"
#include "story/events/EventCenter.h"
#include "story/events/EventNames.h"
#include "text/boxes/GenericMessageBox.h"
#include "text/boxes/MessageBoxTemplates.h"
#include "text/markup/MessageBoxText.h"
#include "text/markup/TextProcessorLibrary.h"

namespace sl {
namespace {

// An engine on a fixed clock of 60 frames per simulated second, so the tests below run many
// seconds of fades and speech repeatably without waiting for real time.
struct World {
    World() {
        engine.service<Renderer>();
        scene = &engine.scenes().activeScene();
    }
    // Adding 0.5 rounds to the nearest frame where the cast alone would cut off: 7.5 s gives 450
    // frames, and a product of 449.9999 still gives 450.
    void runSeconds(double s) { engine.runFrames(static_cast<int>(s * 60 + 0.5)); }
    Engine engine{Clock::fixedStep(1.0 / 60.0)};
    Scene* scene = nullptr;
};

TEST(Showcase, EveryCharacterAndPictureIsShownAndAllCycleTogether) {
    World w;
    Node& loaderNode = w.scene->createNode("Loader");
    auto& loader = loaderNode.addComponent<ChapterResourcesLoader>();
    auto& characters = loader.Resources[ChapterResourceType::Character];
    for (const char* name : {"char_1", "char_2", "char_3", "myChar_1", "char_5"}) {
        Node& n = loaderNode.createChild(name);
        // The sources are switched off, so the activeSelf() check further down shows that the
        // showcase turns on what it displays.
        n.setActive(false);
        n.addComponent<CharacterHandler>();
        // Content is a std::any and has to hold exactly a Node*, because std::any_cast does not
        // convert between types.
        characters.emplace_back(ChapterResourceType::Character, name).Content = &n;
    }
    characters.emplace_back(ChapterResourceType::Character, "char_9");  // never loaded
    auto& pictures = loader.Resources[ChapterResourceType::BackgroundImage];
    // An empty Sprite still counts as content, while bg_park below gets none at all; both must end
    // up with a node in the showcase.
    pictures.emplace_back(ChapterResourceType::BackgroundImage, "bg_cafe").Content = Sprite{};
    pictures.emplace_back(ChapterResourceType::BackgroundImage, "bg_park");

    Node& root = w.scene->createNode("Showcase");
    auto& showcase = root.addComponent<ChapterResourcesShowcase>();
    showcase.myCharShowCaseTransform = &root.createChild("Characters");
    showcase.NPCCharShowCaseTransform = &root.createChild("NPC");
    showcase.BGShowCaseTransform = &root.createChild("Backgrounds");
    LogRecorder log;
    showcase.ShowAll(loader);
    // Six entries went in, and char_9 without content is logged and left out, which leaves five.
    // All of them, myChar_1 included, land in the first container.
    EXPECT_EQ(showcase.Characters().size(), 5u);
    EXPECT_EQ(log.count("Character not found! char_9"), 1);
    EXPECT_EQ(showcase.myCharShowCaseTransform->childCount(), 5u);
    EXPECT_TRUE(showcase.myCharShowCaseTransform->child(4)->activeSelf());
    EXPECT_EQ(showcase.myCharShowCaseTransform->child(4)->localScale().x, 0.6f);
    ASSERT_EQ(showcase.BGShowCaseTransform->childCount(), 2u);
    EXPECT_NE(showcase.BGShowCaseTransform->child(1)->getComponent<Image>(), nullptr)
        << "a picture that did not load shows empty";

    std::vector<int> shown;
    for (int step = 0; step < 10; ++step) {
        w.runSeconds(ChapterResourcesShowcase::stepSeconds);
        shown.push_back(showcase.showcaseingEmo());
    }
    // The number starts at 0, rises once per step and wraps after 7, so the eighth step reads 0
    // again. The handlers sit on bare nodes without variants, so the count doesn't depend on what
    // a character can show.
    EXPECT_EQ(shown, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 0, 1, 2}));

    showcase.ResetShowCases();
    EXPECT_TRUE(showcase.Characters().empty()) << "the list follows the containers";
    w.runSeconds(4);  // cycling on nothing is safe
}

// A hand-wired mascot: a bare character, a speech bubble and the component that joins them. The
// root stays off until both pointers are set, so the component has its character and bubble when
// it becomes active.
struct Mascot : World {
    Mascot() {
        engine.setService(std::make_unique<TextProcessorLibrary>());
        Node& root = scene->createNode("Mascot");
        root.setActive(false);
        // The first monologue test expects this node's name as the bubble's title.
        Node& character = root.createChild("Pib");
        handler = &character.addComponent<CharacterHandler>();
        bubble = &buildSpeechBubble(root);
        mascot = &root.addComponent<BackPressMascot>();
        mascot->mascotCharacter = handler;
        mascot->message = bubble;
        root.setActive(true);
    }
    // Presses go through the shared EventCenter, not to the mascot directly, and all arrive with
    // no frame run in between.
    void press(int times) {
        for (int i = 0; i < times; ++i)
            EventCenter::instance().RaiseEvent(EventNames::BackButtonPressed);
    }
    std::string said() { return bubble->contentText->TextLabel()->text(); }
    float alpha() { return bubble->node().getComponent<AlphaGroup>()->alpha(); }

    CharacterHandler* handler = nullptr;
    GenericMessageBox* bubble = nullptr;
    BackPressMascot* mascot = nullptr;
};

TEST(BackPressMascot, TheTenthCountedPressStartsTheFirstMonologue) {
    Mascot m;
    bool popupOpen = true;
    // The callback captures the flag by reference, so changing the local variable later is enough
    // to let presses count.
    m.mascot->pressesIgnored = [&] { return popupOpen; };
    m.press(5);
    EXPECT_EQ(m.mascot->count(), 0) << "presses under a popup do not count";
    popupOpen = false;
    // Had the five earlier presses counted, these nine would bring the total to 14, past the
    // tenth, and the bubble would already have text.
    m.press(9);
    m.runSeconds(0.5);
    EXPECT_EQ(m.said(), "");
    m.press(1);
    m.runSeconds(1);
    EXPECT_EQ(m.alpha(), 1);
    EXPECT_EQ(m.said(), "If you are curious,");
    EXPECT_EQ(m.bubble->titleText->TextLabel()->text(), "Pib");
    // Makes 14 simulated seconds since the tenth press, by which time the monologue must be over
    // and the bubble faded out.
    m.runSeconds(13);
    EXPECT_EQ(m.alpha(), 0) << "the first monologue ends with the bubble gone";
}

TEST(BackPressMascot, AfterTheHundredFiftiethPressItCountsNoMoreAndKeepsItsLastWord) {
    Mascot m;
    for (int upTo : {10, 50, 100}) {
        // Presses only what is still lacking for each mark: 10, then 40, then 50. The 15 seconds
        // after each let that monologue finish before the next mark is reached.
        m.press(upTo - m.mascot->count());
        m.runSeconds(15);
    }
    EXPECT_FALSE(m.mascot->triggered());
    m.press(50);
    // True as soon as the 150th press arrives, with no frame run since. The 50 presses that follow
    // must leave the count at 150.
    EXPECT_TRUE(m.mascot->triggered());
    m.press(50);
    EXPECT_EQ(m.mascot->count(), 150);
    m.runSeconds(20);
    EXPECT_EQ(m.said(), "There you go!");
    EXPECT_EQ(m.alpha(), 1);
    m.mascot->node().setActive(false);
    // No frame runs after the switch-off, so the bubble has to vanish at once and not fade.
    EXPECT_EQ(m.alpha(), 0) << "switched off: bubble gone";
}

// The mascot the home screen carries: out of sight until it talks, then up with its bubble,
// its face following the monologue, and gone again with the bubble.
TEST(BackPressMascot, TheBuiltInLanternPopsUpWithItsBubbleAndGoesAwayWithIt) {
    // Starts from the plain World because buildBackPressMascot() supplies the character, bubble
    // and figure itself.
    World w;
    w.engine.setService(std::make_unique<TextProcessorLibrary>());
    Node& canvas = w.scene->createNode("Canvas");
    canvas.addComponent<Canvas>();
    Node& corner = canvas.createChild("corner");
    corner.setLocalPosition({520, -900});
    BackPressMascot& mascot = buildBackPressMascot(corner);
    ASSERT_TRUE(mascot.figure && mascot.message && mascot.mascotCharacter);
    EXPECT_EQ(mascot.figure->alpha(), 0) << "nothing shows before the tenth press";
    for (int i = 0; i < 10; ++i) EventCenter::instance().RaiseEvent(EventNames::BackButtonPressed);
    // Long enough for the monologue to reach its third line and for the figure to be fully
    // visible.
    w.runSeconds(7.5);
    EXPECT_EQ(mascot.figure->alpha(), 1);
    const auto* face = mascot.mascotCharacter->AppearanceParts()["emotion"];
    ASSERT_TRUE(face && face->ActiveVariant());
    EXPECT_EQ(face->ActiveVariant()->ID, 1) << "the knowing look of its third line";
    EXPECT_EQ(mascot.message->contentText->TextLabel()->text(),
              "That button on the upper left have no function at all.");
    // Creating a directory that already exists is no error, so repeated runs pass here too.
    std::filesystem::create_directories(std::string(STORYLOOM_BUILD_DIR) + "/screenshots");
    Renderer& renderer = w.engine.service<Renderer>();
    renderer.renderFrame();
    EXPECT_TRUE(renderer.savePng(std::string(STORYLOOM_BUILD_DIR) + "/screenshots/back_press_mascot.png"));
    // Makes 14.5 seconds since the tenth press, beyond the 14 after which the hand-wired mascot's
    // bubble was gone.
    w.runSeconds(7);
    EXPECT_EQ(mascot.figure->alpha(), 0) << "gone with the bubble";
}

}  // namespace
}  // namespace sl
