/*
 * Checks which resources a chapter script makes the loader gather, when their pictures are
 * decoded, and what the two checkers do with the same kind of script. row() and scriptOf() build
 * scripts in memory, while LoaderTest writes a small package and gives the loader that package and
 * two fake presenters. In most tests LoadRequiredResources asks the presenters what their rows
 * need and fills Resources by type, and GetResource or the PictureCache then shows the result. The
 * package and the presenters have to be set before that call.
 */
#include <gtest/gtest.h>

#include "content/ChapterChecker.h"
#include "content/ChapterResourcesChecker.h"
#include "content/ChapterResourcesLoader.h"
#include "content/ContentFixtures.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/render/Image.h"
#include "platform/template/PictureCache.h"
#include "platform/template/RenderComponents.h"
#include "story/interpreter/DialogController.h"

#include <chrono>
#include <thread>

namespace sl {
namespace {

using Type = ChapterResourceType;
using Utils::DIALOG_TYPE;

// Fills only the first dialog of the row. Type 1 goes to the right_dialog presenter and type 2 to
// the aside_dialog one; type 0 is counted as left_dialog by the ChapterChecker. next_des_id keeps
// its default unless a test links the rows itself.
ActionList row(int desId, int type, int charId, std::string bg = "bg_image",
               std::vector<KeyDataActionType> keys = {}) {
    ActionList r;
    r.des_id = desId;
    r.action.dialog[0].type_id = type;
    r.action.dialog[0].char_id = charId;
    r.action.background.bg_image = std::move(bg);
    r.action.key_data = std::move(keys);
    return r;
}

ChapterScript scriptOf(std::vector<ActionList> rows) {
    MasterData m;
    m.book_id = 1;
    m.chapter_id = 1;
    m.actionList = std::move(rows);
    return ChapterScript(std::move(m));
}

// Takes any list whose items have Type and Name, and keeps the order, so a comparison also checks
// the order in which resources were gathered.
template <class List>
std::vector<std::pair<Type, std::string>> namesOf(const List& list) {
    std::vector<std::pair<Type, std::string>> out;
    for (const auto& r : list) out.emplace_back(r.Type, r.Name);
    return out;
}

TEST(ChapterResources, GeneralResourcesFollowTheDressUpKeys) {
    std::vector<ActionList> rows = {
        row(1, 0, 0, "bg_image",
            {{"CHOOSE_CHAR_HAIR_KEY", "hair_2"},
             {"CHOOSE_CHAR_FACE_KEY", "face_3"},
             {"SAVE_x", "1"}}),
        row(2, 0, 0, "bg_image",
            {{"book1_CHOOSE_CHAR_OUTFIT_KEY_ch2", "outfit_3"},
             {"CHOOSE_CHAR_EVENT_OUTFIT_KEY", "outfit_1"},
             {"CHOOSE_CHAR_NECKLACE_KEY", "necklace_1"},
             {"CHOOSE_CHAR_HEADDRESS_KEY", ""}}),
    };
    // A hair value gives two pictures, hair_2 and hair_2_back, and a face value gives a
    // CharacterPart instead of a Dress. A key with text around it still counts, as
    // book1_CHOOSE_CHAR_OUTFIT_KEY_ch2 does, while SAVE_x and the empty headdress value add
    // nothing.
    auto needed = ChapterResourcesLoader::GetGeneralResource(rows, 1, 1);
    std::vector<std::pair<Type, std::string>> expected = {
        {Type::Dress, "hair_2"},   {Type::Dress, "hair_2_back"}, {Type::CharacterPart, "face_3"},
        {Type::Dress, "outfit_3"}, {Type::Dress, "outfit_1"},    {Type::Dress, "necklace_1"},
    };
    EXPECT_EQ(namesOf(needed), expected);
}

class LoaderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        registerRenderComponents();
        // The position and rotation are not zero on purpose: a later test checks that the loader
        // sets both to zero when it makes the node.
        constexpr const char* character = R"({"name": "char_1", "position": [3, 4], "rotation": 30,
            "children": [{"name": "body", "image": {"sprite": "char_1_body"}}]})";
        auto file = test::writePackage(dir / "book_1.en", "book_1.en",
                                       {{"bg_1", "bg_2", "hair_1", "hair_1_back", "char_1_body"},
                                        {{"char_1", character},
                                         {"face_1", R"({"name": "faceGroup"})"},
                                         {"image_choice_1", R"({"name": "choice"})"}},
                                        {}});
        bundle = *Package::open(file);
        Node& node = engine.scenes().activeScene().createNode("ChapterResourcesManager");
        loader = &node.addComponent<ChapterResourcesLoader>();
        loader->ResourcesBundle = bundle;
        Node& presenters = engine.scenes().activeScene().createNode("presenters");
        speech = &presenters.addComponent<test::FakePresenter>(DIALOG_TYPE::right_dialog);
        aside = &presenters.addComponent<test::FakePresenter>(DIALOG_TYPE::aside_dialog);
        loader->DialogObjects = {speech, aside};
    }

    // The package file lives in dir, which is declared first and so removed last, after the bundle
    // and the engine are gone. The raw pointers below refer to components that belong to nodes of
    // the engine.
    test::TempDir dir;
    Engine engine{Clock::fixedStep()};
    std::shared_ptr<Package> bundle;
    ChapterResourcesLoader* loader = nullptr;
    test::FakePresenter* speech = nullptr;
    test::FakePresenter* aside = nullptr;
};

TEST_F(LoaderTest, GathersFromPresentersAndLoadsEachNameOnce) {
    // The outfit key in the last row names bg_1, which is also a background, so one picture is
    // wanted under two types.
    ChapterScript script = scriptOf({
        row(10, 1, 1, "bg_1"),
        row(20, 2, 1, "bg_1"),
        row(30, 1, 1, "bg_2"),
        row(40, 4, 0, "bg_2"),  // an image choice: no presenter here, nothing asked
        row(50, 0, 0, "bg_image",
            {{"CHOOSE_CHAR_HAIR_KEY", "hair_1"}, {"CHOOSE_CHAR_OUTFIT_KEY", "bg_1"}}),
    });
    LogRecorder log;
    loader->LoadRequiredResources(&script);
    // Asked once for the rows of its type, in order, then row by row for what each shows.
    EXPECT_EQ(speech->asked, 3);
    EXPECT_EQ(speech->rowsSeen, (std::vector<int>{10, 30, 10, 30}));
    EXPECT_EQ(aside->rowsSeen, (std::vector<int>{20, 20}));

    auto& r = loader->Resources;
    EXPECT_EQ(namesOf(r[Type::BackgroundImage]),
              (std::vector<std::pair<Type, std::string>>{{Type::BackgroundImage, "bg_1"},
                                                         {Type::BackgroundImage, "bg_2"}}));
    EXPECT_EQ(r[Type::Character].size(), 1u);  // both presenters asked for char_1
    // A dress and a background of the same name are two resources, from one picture.
    const std::any* dress = loader->GetResource(Type::Dress, "bg_1");
    const std::any* background = loader->GetResource(Type::BackgroundImage, "bg_1");
    ASSERT_TRUE(dress && background);
    EXPECT_NE(dress, background);
    EXPECT_EQ(std::any_cast<Sprite>(dress)->texture, std::any_cast<Sprite>(background)->texture);
    EXPECT_TRUE(std::any_cast<Sprite>(loader->GetResource(Type::Dress, "hair_1_back"))->valid());
    EXPECT_EQ(log.count("Object not found!"), 0);
    EXPECT_EQ(log.count("Resourse Not Found!"), 0);

    // Audio is asked for but never loaded.
    EXPECT_EQ(loader->GetResource(Type::Audio, "door_bell"), nullptr);
    EXPECT_EQ(log.count("Resourse Not Found! Type:AudioName:door_bell"), 1);
    EXPECT_TRUE(r[Type::MessageBox].empty());  // a nameless request is dropped
}

TEST_F(LoaderTest, PicturesStayCompressedUntilTheRowsThatShowThemComeNear) {
    ActionList first = row(10, 1, 1, "bg_1");
    first.next_des_id = 30;
    ActionList unlinked = row(20, 1, 1, "bg_2");  // reached by no link from row 10
    ActionList last = row(30, 2, 1, "bg_1");
    // Links back to row 10, closing the loop 10, 30, 10. Row 20 stays outside it, so following
    // links never asks for bg_2.
    last.next_des_id = 10;
    auto& controller = engine.scenes().activeScene().createNode("story").addComponent<DialogController>();
    controller.setChapterScript(std::make_shared<ChapterScript>(scriptOf({first, unlinked, last})));
    loader->LoadRequiredResources(controller.chapterScript());
    auto texture = [&](const char* name) {
        return engine.service<PictureCache>().find(*bundle, name);
    };
    // Loading already creates the textures; what is put off is their pixels, which resident()
    // tells about.
    ASSERT_TRUE(texture("bg_1") && texture("bg_2") && texture("char_1_body"));
    EXPECT_FALSE(texture("bg_1")->resident());

    // No frame runs before the checks, so PrepareRow has to finish the decoding before it returns.
    // bg_2 belongs to another row and must stay as it was.
    loader->PrepareRow(10);  // its background and its character's picture, before it shows
    EXPECT_TRUE(texture("bg_1")->resident());
    EXPECT_TRUE(texture("char_1_body")->resident());
    EXPECT_FALSE(texture("bg_2")->resident());

    // The index is a position in the row list counted from 0, not a des_id: 1 is the second row,
    // which has des_id 20.
    controller.setCurrentActionIndex(1);  // a jump to row 20: its pictures are fetched ahead
    PictureCache& cache = engine.service<PictureCache>();
    // Gives the fetch a frame to start in. Without it nothing might be decoding yet, and the loop
    // below would end at once.
    engine.runFrame();
    // Frames are run while the workers decode. The limit of 5000 turns of at least 1 ms each makes
    // a decode that never ends fail the check after some seconds instead of hanging the test.
    for (int i = 0; i < 5000 && cache.decoding() > 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        engine.runFrame();
    }
    EXPECT_TRUE(texture("bg_2")->resident());
}

TEST_F(LoaderTest, TheStartingRowDecodesFirstAndWhatFollowsWaitsUntilItIsShown) {
    ActionList first = row(10, 1, 1, "bg_1");
    first.next_des_id = 20;
    ActionList next = row(20, 2, 1, "bg_2");
    auto& controller = engine.scenes().activeScene().createNode("story").addComponent<DialogController>();
    controller.setChapterScript(std::make_shared<ChapterScript>(scriptOf({first, next})));
    PictureCache& cache = engine.service<PictureCache>();
    cache.setDrawsWait(false);
    auto texture = [&](const char* name) { return cache.find(*bundle, name); };
    auto settle = [&] {
        for (int i = 0; i < 5000 && cache.decoding() > 0; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            engine.runFrame();
        }
    };

    // The second argument is the des_id of the row the story starts with, whose pictures go to the
    // workers first.
    loader->LoadRequiredResources(controller.chapterScript(), 10);
    // Already with the workers, before anything asks to wait for them.
    EXPECT_GE(cache.decoding() + texture("bg_1")->resident(), 1u);
    EXPECT_FALSE(texture("bg_2")->resident());
    loader->PrepareRow(10);
    EXPECT_TRUE(texture("bg_1")->resident());
    EXPECT_TRUE(texture("char_1_body")->resident());
    // Row 10 is prepared but not shown yet, so frames alone must not start the fetch of row 20,
    // which row 10 links to.
    engine.runFrames(3);
    settle();
    EXPECT_FALSE(texture("bg_2")->resident()) << "nothing is fetched ahead before the row shows";

    controller.GoToActionByID(10);
    engine.runFrame();  // draws the row
    // Fetching ahead waits until row 10 has been drawn, so another frame is run before settle()
    // looks at decoding().
    engine.runFrame();
    settle();
    EXPECT_TRUE(texture("bg_2")->resident());
}

TEST_F(LoaderTest, TemplatesAreInstantiatedInactiveAtTheOrigin) {
    ChapterScript script =
        scriptOf({row(1, 1, 1), row(2, 0, 0, "bg_image", {{"CHOOSE_CHAR_FACE_KEY", "face_1"}})});
    loader->LoadRequiredResources(&script);
    const std::any* c = loader->GetResource(Type::Character, "char_1");
    ASSERT_NE(c, nullptr);
    // The any holds a Node*, and any_cast on a pointer gives the address of the held value, or
    // null for another type. The star turns that address into the Node* itself.
    Node* character = *std::any_cast<Node*>(c);
    EXPECT_EQ(character->parent(), &loader->node());
    EXPECT_FALSE(character->activeSelf());
    EXPECT_EQ(character->position(), (Vec2{0, 0}));
    EXPECT_EQ(character->rotation(), 0.0f);
    Image* body = character->find("body")->getComponent<Image>();
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(body->sprite().valid());

    const std::any* part = loader->GetResource(Type::CharacterPart, "face_1");
    ASSERT_NE(part, nullptr);
    // A character part is kept as the parsed template and shared, so the caller makes its own
    // nodes from it.
    EXPECT_EQ((*std::any_cast<std::shared_ptr<const TemplateDocument>>(part))->root.name,
              "faceGroup");
    EXPECT_EQ(loader->node().childCount(), 1u);  // parts are not instantiated
}

TEST_F(LoaderTest, MissingAssetsAreLoggedAndLaterCallsLoadOnlyWhatIsNew) {
    // The package has no char_9 and no bg_404. Both rows ask for char_9, yet it is logged once,
    // because a name is gathered once for each type.
    ChapterScript first = scriptOf({row(1, 1, 9, "bg_1"), row(2, 1, 9, "bg_404")});
    LogRecorder log;
    loader->LoadRequiredResources(&first);
    EXPECT_EQ(log.count("Object not found! ObjectName : char_9"), 1);
    EXPECT_EQ(log.count("Object not found! ObjectName : bg_404"), 1);
    EXPECT_EQ(loader->GetResource(Type::BackgroundImage, "bg_404"), nullptr);
    EXPECT_EQ(log.count("Resourse Not Found! Type:BackgroundImageName:bg_404"), 1);
    EXPECT_EQ(loader->GetResource(Type::Dress, "anything"), nullptr);  // no list: silent
    EXPECT_EQ(log.count("Resourse Not Found! Type:Dress"), 0);

    // The address is kept and compared after the second load, so that load must leave the existing
    // entry in place and not rebuild it.
    const std::any* bg1 = loader->GetResource(Type::BackgroundImage, "bg_1");
    ChapterScript second = scriptOf({row(1, 1, 1, "bg_1"), row(2, 1, 1, "bg_2")});
    // Clears the lines of the first load, so the counts below belong to the second one alone.
    log.clear();
    loader->LoadRequiredResources(&second);
    EXPECT_EQ(loader->GetResource(Type::BackgroundImage, "bg_1"), bg1);  // kept, not reloaded
    EXPECT_NE(loader->GetResource(Type::BackgroundImage, "bg_2"), nullptr);
    // The second script does not name bg_404; the request is left over from the first call and is
    // tried again with the new ones.
    EXPECT_EQ(log.count("Object not found! ObjectName : bg_404"), 1);  // still missing, tried again
    // char_9 never became a node, so the only child is the char_1 made by the second load.
    EXPECT_EQ(loader->node().childCount(), 1u);

    loader->LoadRequiredResources(nullptr);  // nothing happens
}

TEST_F(LoaderTest, WithoutAPackageEverythingStaysUnloaded) {
    loader->ResourcesBundle = nullptr;
    ChapterScript script = scriptOf({row(1, 1, 1, "bg_1")});
    LogRecorder log;
    loader->LoadRequiredResources(&script);
    // One line for char_1 and one for bg_1.
    EXPECT_EQ(log.count("Object not found!"), 2);
    EXPECT_EQ(loader->GetResource(Type::BackgroundImage, "bg_1"), nullptr);
}

TEST_F(LoaderTest, OneLoaderAtATime) {
    EXPECT_EQ(ChapterResourcesLoader::instance(), loader);
    EXPECT_EQ(&ChapterResourcesLoader::Instance(), loader);
    auto& second =
        engine.scenes().activeScene().createNode("other").addComponent<ChapterResourcesLoader>();
    // True before any frame has run: a second loader gives way as soon as it is added.
    EXPECT_TRUE(second.isDestroyed());
    EXPECT_EQ(ChapterResourcesLoader::instance(), loader);
    loader->node().destroy();
    engine.runFrame();
    EXPECT_EQ(ChapterResourcesLoader::instance(), nullptr);
    // instance() only reports the current loader and may be null, while Instance() makes one on a
    // new node when there is none.
    EXPECT_EQ(ChapterResourcesLoader::Instance().node().name(), "ChapterResourcesManager");
}

struct ShowcaseProbe : IResourcesShowcase {
    // Starts at -1 so that a ShowAll that never ran differs from one that found no characters.
    int characters = -1;
    void ShowAll(ChapterResourcesLoader& l) override {
        characters = static_cast<int>(l.Resources[ChapterResourceType::Character].size());
    }
};

TEST_F(LoaderTest, ResourcesCheckerLoadsThenShows) {
    ChapterScript script = scriptOf({row(1, 1, 1, "bg_1")});
    ShowcaseProbe showcase;
    auto& checker =
        engine.scenes().activeScene().createNode("check").addComponent<ChapterResourcesChecker>();
    // The three fields must be set before the first frame, because the checker uses them when it
    // starts.
    checker.loader = loader;
    checker.showcase = &showcase;
    checker.script = &script;
    engine.runFrame();  // it checks when it starts
    EXPECT_EQ(showcase.characters, 1);
    EXPECT_NE(loader->GetResource(Type::BackgroundImage, "bg_1"), nullptr);
}

TEST_F(LoaderTest, ChapterCheckerLogsWhatTheScriptNeeds) {
    Node& shows = engine.scenes().activeScene().createNode("shows");
    Node& npc = shows.createChild("npc");
    npc.createChild("old");
    auto& checker = shows.addComponent<ChapterChecker>();
    checker.NPCCharShowCaseTransform = &npc;
    checker.ResourcesBundle = bundle;
    // Type 0 occurs once, type 1 in rows 2, 3 and 5, and type 2 once, which gives the counts 1, 3
    // and 1. The type 0 row asks for myChar_1 and the type 1 rows for char_1, char_2 and char_1
    // again; the repeat must not add a second line.
    ChapterScript script = scriptOf({row(1, 0, 1, "bg_1"), row(2, 1, 1, "bg_1"),
                                     row(3, 1, 2, "bg_9"), row(4, 2, 0), row(5, 1, 1)});
    LogRecorder log;
    checker.ValidationRequiredResources(&script);
    // Compares whole entries, unlike log.count, which also finds part of a line. Otherwise "bg_9"
    // would be counted again in the message that the package has no image "bg_9".
    auto lines = [&](std::string_view text) {
        return std::count_if(log.entries().begin(), log.entries().end(),
                             [&](const auto& entry) { return entry.text == text; });
    };
    for (const char* line :
         {"PlayerDialog count (left_dialog) : 1", "NPCDialog (right_dialog) count : 3",
          "NarratorDialog Count (aside_dialog) : 1", "Required myChar_ Prefab :", "myChar_1",
          "Required char_ Prefab :", "char_2", "Required BG Textures :", "bg_9",
          "Searching bgIDList...", "book_1.en has no template \"myChar_1\"",
          "book_1.en has no image \"bg_9\""})
        EXPECT_EQ(lines(line), 1) << line;
    EXPECT_EQ(lines("Checking done!"), 2);
    EXPECT_EQ(lines("char_1"), 1);
    // Read before any frame runs, while the destroyed child can still be reached as child 0.
    EXPECT_TRUE(npc.child(0)->isDestroyed());
    // A null script has to be accepted; the test only needs the call to return.
    checker.ValidationRequiredResources(nullptr);
}

}  // namespace
}  // namespace sl
