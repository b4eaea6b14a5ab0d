// The player's character as a chapter gets it: the template, dresses and faces loaded by the
// chapter resources from the packed demo book, dressed through the loader's look-up.
#include <gtest/gtest.h>

#include "characters/CharacterComponents.h"
#include "characters/CharacterDressUp.h"
#include "characters/CharacterHandler.h"
#include "characters/support/CharacterFixture.h"
#include "content/ChapterResourcesLoader.h"
#include "platform/core/Log.h"
#include "platform/template/PictureCache.h"
#include "platform/template/RenderComponents.h"
#include "story/data/PlayerDataKeys.h"

namespace sl::test {
namespace {

using K = PlayerDataKeys;

// Asks for the player's character of every row, as the speech presenter does.
class PlayerCharacterPresenter : public Dialog {
  public:
    // Has to match the type_id that chapterChoosing() writes into its row, so that this presenter
    // is the one responsible for it.
    PlayerCharacterPresenter() { setRespondingDialogType(Utils::DIALOG_TYPE::left_dialog); }
    // Nothing needs showing here; the presenter is present only for its list of required
    // resources.
    void HideDialog() override {}
    void DoDialogAction(const DialogActionType&) override {}
    // Reads only the first dialog of a row, so char_id 1 becomes myChar_1. Rows that share a
    // character yield repeated entries, as nothing is filtered.
    std::vector<ChapterResource> GetRequiredResource(const std::vector<ActionList>& rows) override {
        std::vector<ChapterResource> needed;
        for (const ActionList& row : rows)
            needed.emplace_back(ChapterResourceType::Character,
                                "myChar_" + std::to_string(row.action.dialog[0].char_id));
        return needed;
    }
};

// Builds a loader over the packed book with one presenter to name the character. The work sits in
// SetUp() because gtest's ASSERT macros can't be used in a constructor, and a fatal failure here
// also keeps the test body from running.
class PackagedCharacterTest : public CharacterFixture {
  protected:
    void SetUp() override {
        registerRenderComponents();
        registerCharacterComponents();
        auto opened =
            Package::open(std::filesystem::path(STORYLOOM_BUILD_DIR) / "packages" / "book_1.en");
        ASSERT_TRUE(opened) << opened.error() << " (build the packages target)";
        bundle = *opened;
        Node& story = scene().createNode("Story");
        loader = &story.addComponent<ChapterResourcesLoader>();
        // The bundle and the presenters must both be in place before LoadRequiredResources() runs,
        // since they tell it where to read and what to ask for.
        loader->ResourcesBundle = bundle;
        loader->DialogObjects = {&story.addComponent<PlayerCharacterPresenter>()};
    }
    // Makes a chapter of a single row: a left dialog spoken by character 1, whose key_data carries
    // the given choices. Book and chapter ids are the fixture's, the same ones the dress-up calls
    // pass later.
    ChapterScript chapterChoosing(std::vector<KeyDataActionType> keys) {
        ActionList row;
        row.des_id = 1;
        row.action.dialog[0].type_id = static_cast<int>(Utils::DIALOG_TYPE::left_dialog);
        row.action.dialog[0].char_id = 1;
        row.action.key_data = std::move(keys);
        MasterData data;
        data.book_id = book;
        data.chapter_id = chapter;
        data.actionList = {row};
        return ChapterScript(std::move(data));
    }
    // Looks in the same bundle the loader reads from, so equal handles mean that the slot shows
    // the packed picture.
    TextureRef packed(const std::string& name) {
        return engine.service<PictureCache>().find(*bundle, name);
    }

    std::shared_ptr<Package> bundle;
    ChapterResourcesLoader* loader = nullptr;
};

TEST_F(PackagedCharacterTest, DressesFromTheChapterResources) {
    ChapterScript script = chapterChoosing({{std::string(K::CHOOSE_CHAR_FACE_KEY), "face_3"},
                                            {std::string(K::CHOOSE_CHAR_HAIR_KEY), "hair_2"},
                                            {std::string(K::CHOOSE_CHAR_OUTFIT_KEY), "outfit_2"}});
    // The choices appear twice on purpose: in the script, so that the loader fetches the dresses
    // and the face they name, and in the store, where dress-up reads what the player chose.
    store(K::CHOOSE_CHAR_FACE_KEY, "face_3");
    store(K::CHOOSE_CHAR_HAIR_KEY, "hair_2");
    store(K::CHOOSE_CHAR_OUTFIT_KEY, "outfit_2");
    loader->LoadRequiredResources(&script);

    const std::any* found = loader->GetResource(ChapterResourceType::Character, "myChar_1");
    ASSERT_NE(found, nullptr);
    // The resource is a std::any holding a Node*. Casting its address gives a pointer to that
    // pointer, hence the two dereferences.
    Node& player = **std::any_cast<Node*>(found);
    player.setActive(true);
    CharacterDressUp* d = player.getComponent<CharacterDressUp>();
    ASSERT_NE(d, nullptr);

    // Recording begins after loading, so the check below judges the dressing alone. Unlike the
    // source folder tests, no setResources() call comes first.
    LogRecorder log;
    d->LoadPlayerChosenCharacterPart(CustomCharacterPartType::emotion, book, chapter);
    for (DressUpPartType part :
         {DressUpPartType::SelectedOutfit, DressUpPartType::Hair, DressUpPartType::HairBack,
          DressUpPartType::HeadDress, DressUpPartType::Necklace})
        d->LoadPlayerChosenDress(part, book, chapter);
    // Necklace and headdress have no stored choice, so this also shows that loading such slots
    // logs nothing.
    EXPECT_EQ(log.entries().size(), 0u) << (log.entries().empty() ? "" : log.entries()[0].text);
    EXPECT_EQ(d->getDressPartImage(DressUpPartType::Hair)->sprite().texture, packed("hair_2"));
    EXPECT_EQ(d->getDressPartImage(DressUpPartType::HairBack)->sprite().texture,
              packed("hair_2_back"));
    EXPECT_EQ(d->getDressPartImage(DressUpPartType::SelectedOutfit)->sprite().texture,
              packed("outfit_2"));
    const auto* face = player.getComponent<CharacterHandler>()->AppearanceParts()["emotion"];
    ASSERT_NE(face->ActiveVariant(), nullptr);
    // No emotion was switched after the face was loaded, so variant 0 of face_3 is the active one.
    EXPECT_EQ(face->ActiveVariant()->PartTransform->getComponent<Image>()->sprite().texture,
              packed("face_3_emotion_0"));

    d->LoadDress(DressUpPartType::Necklace, "necklace_1");  // not asked for by the chapter
    // The log was empty a moment ago, so the single entry comes from this call. A refused dress
    // also leaves its slot's node switched off.
    EXPECT_EQ(log.count("Dress not found! DressName : necklace_1"), 1);
    EXPECT_FALSE(d->getDressPartImage(DressUpPartType::Necklace)->node().activeSelf());
}

}  // namespace
}  // namespace sl::test
