// The demo book's character templates, instantiated from its source folders, dressed from
// stored choices and drawn: one picture of the four side by side, and one of a character on
// a portrait phone screen as the story places it.
#include <gtest/gtest.h>

#include "characters/CharacterComponents.h"
#include "characters/CharacterDressUp.h"
#include "characters/CharacterHandler.h"
#include "characters/support/BookFolder.h"
#include "characters/support/CharacterFixture.h"
#include "platform/core/Log.h"
#include "platform/render/Canvas.h"
#include "platform/template/Instantiate.h"
#include "platform/template/RenderComponents.h"
#include "story/data/PlayerDataKeys.h"

namespace sl::test {
namespace {

using K = PlayerDataKeys;

// Component types are registered in the constructor, before a test body can instantiate a template
// that names them. A test then stores the player's choices, makes the characters, dresses them and
// runs enough frames for the fades to end before it looks at the result.
class DemoCharactersTest : public CharacterFixture {
  protected:
    // World units between the middle of the view and the character; the portrait test negates it
    // to stand the player on the left.
    static constexpr float stageOffsetX = 0.7f;

    DemoCharactersTest() {
        registerRenderComponents();
        registerCharacterComponents();
    }

    // Declared before resources because members are initialised in declaration order and resources
    // takes a copy of this pointer.
    std::shared_ptr<BookPictures> pictures = std::make_shared<BookPictures>();
    BookCharacterResources resources{pictures};

    // EXPECT stands here because gtest's ASSERT macros need a function that returns void. The new
    // node hangs directly under the scene root, so the position is relative to that root.
    Node& make(const std::string& name, Vec2 at) {
        auto doc = loadBookTemplate(name);
        EXPECT_TRUE(doc) << doc.error();
        Node& made = scene().root().addChild(instantiate(**doc, {pictures.get(), nullptr}));
        made.setLocalPosition(at);
        return made;
    }
    // Choices must be in the store before this runs, and the resources must be set before the
    // first load, which looks its pictures up there. The loop asks for all five slots even when a
    // test stored no choice for some, as the portrait test does with necklace and headdress.
    void dressFromStoredChoices(Node& player) {
        CharacterDressUp& d = *player.getComponent<CharacterDressUp>();
        d.setResources(&resources);
        d.LoadPlayerChosenCharacterPart(CustomCharacterPartType::emotion, book, chapter);
        for (DressUpPartType part :
             {DressUpPartType::SelectedOutfit, DressUpPartType::Hair, DressUpPartType::HairBack,
              DressUpPartType::HeadDress, DressUpPartType::Necklace})
            d.LoadPlayerChosenDress(part, book, chapter);
    }
    // Expectations compare texture handles from the engine's cache, not pixels, so they ask
    // whether a slot holds this book's entry for that name.
    TextureRef picture(const std::string& name) {
        return engine.service<PictureCache>().find(*pictures, name);
    }
    // A headless screen of another size (before any picture is made).
    Renderer& useScreen(int width, int height) {
        // The engine owns the new renderer; a test that changes the size keeps the returned
        // reference to save its picture.
        return engine.setService(std::make_unique<Renderer>(engine, width, height));
    }
    // Pictures go under the build directory, so a test run leaves the source tree alone.
    static std::string screenshot(const std::string& name) {
        return std::string(STORYLOOM_BUILD_DIR) + "/screenshots/" + name;
    }
};

TEST_F(DemoCharactersTest, EveryTemplateNamesOnlyPicturesOfTheBook) {
    for (const char* name :
         {"char_1", "char_2", "char_3", "myChar_1", "face_1", "face_2", "face_3"}) {
        auto doc = loadBookTemplate(name);
        ASSERT_TRUE(doc) << name << ": " << doc.error();
        // Without this check a template that lists no sprites would pass, since the loop below
        // would have nothing to test.
        EXPECT_FALSE((*doc)->spriteNames.empty()) << name;
        for (const std::string& sprite : (*doc)->spriteNames)
            EXPECT_TRUE(pictures->contains(sprite)) << name << " names " << sprite;
    }
}

TEST_F(DemoCharactersTest, CharactersHaveSixExpressionsAndFourCards) {
    // Recording starts before the first template is instantiated and spans the whole loop, so one
    // entry from any of the four fails the test.
    LogRecorder log;
    for (const char* name : {"char_1", "char_2", "char_3", "myChar_1"}) {
        Node& character = make(name, {0, 0});
        CharacterHandler* handler = character.getComponent<CharacterHandler>();
        ASSERT_NE(handler, nullptr) << name;
        const auto& parts = handler->AppearanceParts();
        ASSERT_NE(parts["emotion"], nullptr) << name;
        ASSERT_NE(parts["char_bg"], nullptr) << name;
        EXPECT_EQ(parts["emotion"]->PartVariantList.size(), 6u) << name;
        EXPECT_EQ(parts["emotion"]->ActiveVariant()->ID, 0) << name;
        EXPECT_EQ(parts["char_bg"]->PartVariantList.size(), 4u) << name;
        EXPECT_EQ(parts["char_bg"]->ActiveVariant()->ID, 0) << name;
        // A node whose name ends like a variant, such as emotion_7, counts towards a part, so a
        // stray name in a template would show up here as a third part.
        EXPECT_EQ(parts.parts.size(), 2u) << name << ": no other node looks like a variant";
    }
    EXPECT_EQ(log.entries().size(), 0u) << (log.entries().empty() ? "" : log.entries()[0].text);
}

TEST_F(DemoCharactersTest, PlayersCharacterFindsEverySlot) {
    Node& player = make("myChar_1", {0, 0});
    CharacterDressUp* d = player.getComponent<CharacterDressUp>();
    ASSERT_NE(d, nullptr) << "the tag brings dress-up";
    // The index serves both as enum value and as position in slotPaths, so the two must keep the
    // same order or a failure would name the wrong path.
    for (int i = 0; i < 6; ++i)
        EXPECT_NE(d->getDressPartImage(static_cast<DressUpPartType>(i)), nullptr)
            << CharacterDressUp::slotPaths[i];
}

TEST_F(DemoCharactersTest, FourCharactersSideBySide) {
    Renderer& wide = useScreen(1600, 640);
    makeCamera(5.0f).setLocalPosition({0, 4.9f});
    store(K::CHOOSE_CHAR_FACE_KEY, "face_2");
    store(K::CHOOSE_CHAR_HAIR_KEY, "hair_3");
    store(K::CHOOSE_CHAR_OUTFIT_KEY, "outfit_1");
    // Both an everyday and an event outfit are stored; the SelectedOutfit check below expects
    // outfit_3, so the event outfit must win.
    store(K::CHOOSE_CHAR_EVENT_OUTFIT_KEY, "outfit_3");
    store(K::CHOOSE_CHAR_NECKLACE_KEY, "necklace_1");
    store(K::CHOOSE_CHAR_HEADDRESS_KEY, "headdress_1");

    LogRecorder log;
    // Multiples of the step put the four at x = -9, -3, 3 and 9, evenly spaced around the middle
    // of the view.
    const float step = 6.0f;
    Node& player = make("myChar_1", {-1.5f * step, 0});
    Node& one = make("char_1", {-0.5f * step, 0});
    Node& two = make("char_2", {0.5f * step, 0});
    Node& three = make("char_3", {1.5f * step, 0});
    dressFromStoredChoices(player);
    // Called after dressing so that the switch acts on the variants of the stored face_2, which is
    // why face_2_emotion_1 is expected below.
    player.getComponent<CharacterHandler>()->ChangeEmotion(1);
    one.getComponent<CharacterHandler>()->ChangeBackGroundImage(1);
    two.getComponent<CharacterHandler>()->ChangeEmotion(5);
    two.getComponent<CharacterHandler>()->ChangeBackGroundImage(3);
    three.getComponent<CharacterHandler>()->ChangeEmotion(4);
    three.getComponent<CharacterHandler>()->ChangeBackGroundImage(2);
    // Three fade lengths leave room for the changes to finish, so the checks see settled sprites
    // and not a cross-fade halfway.
    engine.runFrames(3 * framesPerFade);
    EXPECT_EQ(log.entries().size(), 0u) << (log.entries().empty() ? "" : log.entries()[0].text);

    CharacterDressUp& d = *player.getComponent<CharacterDressUp>();
    EXPECT_EQ(d.getDressPartImage(DressUpPartType::SelectedOutfit)->sprite().texture,
              picture("outfit_3"));
    EXPECT_EQ(d.getDressPartImage(DressUpPartType::Hair)->sprite().texture, picture("hair_3"));
    // No key is stored for the back hair: its picture follows from the hair choice, hair_3 giving
    // hair_3_back.
    EXPECT_EQ(d.getDressPartImage(DressUpPartType::HairBack)->sprite().texture,
              picture("hair_3_back"));
    EXPECT_EQ(d.getDressPartImage(DressUpPartType::Necklace)->sprite().texture,
              picture("necklace_1"));
    EXPECT_EQ(d.getDressPartImage(DressUpPartType::HeadDress)->sprite().texture,
              picture("headdress_1"));
    const auto* face = player.getComponent<CharacterHandler>()->AppearanceParts()["emotion"];
    ASSERT_NE(face->ActiveVariant(), nullptr);
    EXPECT_EQ(face->ActiveVariant()->PartTransform->getComponent<Image>()->sprite().texture,
              picture("face_2_emotion_1"))
        << "expressions switch among the new face's";

    engine.runFrame();
    ASSERT_TRUE(wide.savePng(screenshot("characters.png")));
}

// How a line of speech places its character: pivot at the bottom of a portrait view, a little
// to the speaker's side.
TEST_F(DemoCharactersTest, CharactersOnAPortraitScreen) {
    Renderer& phone = useScreen(1080, 1920);
    makeCamera();
    Node& background = scene().createNode("background");
    background.addComponent<Image>(
        Sprite(engine.service<PictureCache>().texture(*pictures, "bg_cafe")));
    store(K::CHOOSE_CHAR_FACE_KEY, "face_3");
    store(K::CHOOSE_CHAR_HAIR_KEY, "hair_2");
    store(K::CHOOSE_CHAR_OUTFIT_KEY, "outfit_2");

    // The camera keeps its default place and size, so this is the lower edge of the view and a
    // bottom pivot set here rests on it.
    const float bottom = -Camera2D::defaultOrthographicSize;
    Node& player = make("myChar_1", {-stageOffsetX, bottom});
    dressFromStoredChoices(player);
    engine.runFrames(3 * framesPerFade);
    engine.runFrame();
    ASSERT_TRUE(phone.savePng(screenshot("characters_stage.png")));
}

// The presenters may hold characters on a canvas, where a picture fills its node's rectangle:
// the templates size every picture node as its picture, so both ways draw the same.
TEST_F(DemoCharactersTest, TemplatesDrawTheSameUnderACanvas) {
    makeCamera();
    const float bottom = -Camera2D::defaultOrthographicSize;
    Node& inWorld = make("char_3", {0, bottom});
    inWorld.getComponent<CharacterHandler>()->ChangeBackGroundImage(2);
    // The canvas half below runs the same number of frames, so both captures are taken at the same
    // point after the background change.
    engine.runFrames(2 * framesPerFade + 2);
    PixelBuffer world = renderer.capture();

    // Hidden before the second capture; otherwise the world copy would still be drawn and could
    // cover up a difference.
    inWorld.setActive(false);
    Node& canvas = scene().createNode("Canvas");
    canvas.addComponent<Canvas>();
    Node& stage = canvas.createChild("Characters");
    // Canvas height divided by world view height: a canvas 1920 units high over a view of 10 world
    // units would give 192. Scaling the stage by this makes the character equally large on screen
    // both ways.
    const float canvasUnitsPerWorldUnit =
        Canvas::referenceSize.y / (2 * Camera2D::defaultOrthographicSize);
    // Half the canvas height below the middle is its lower edge, the counterpart of bottom in the
    // world half.
    stage.setLocalPosition({0, -Canvas::referenceSize.y / 2});
    stage.setLocalScale({canvasUnitsPerWorldUnit, canvasUnitsPerWorldUnit});
    Node& onCanvas = make("char_3", {0, 0});
    // Passing false keeps the local position and scale, so the character takes on the stage's
    // offset and scale instead of having them cancelled out.
    onCanvas.setParent(&stage, false);
    onCanvas.getComponent<CharacterHandler>()->ChangeBackGroundImage(2);
    engine.runFrames(2 * framesPerFade + 2);
    PixelBuffer ui = renderer.capture();

    int compared = 0, different = 0;
    // Steps of 7 both ways sample about one pixel in 49, enough to compare whole pictures quickly.
    for (int y = 0; y < world.height; y += 7)
        for (int x = 0; x < world.width; x += 7) {
            Rgba8 a = world.at(x, y), b = ui.at(x, y);
            ++compared;
            // Sums the three colour differences and ignores alpha. Being off by 8 in each channel
            // gives 24 and still passes; 9, 8 and 8 give 25 and count as different.
            if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 24) ++different;
        }
    // Fewer than one sample in fifty may differ: with 1000 samples the limit is 20, so 19 pass and
    // 20 fail.
    EXPECT_LT(different, compared / 50) << different << " of " << compared << " samples differ";
}

}  // namespace
}  // namespace sl::test
