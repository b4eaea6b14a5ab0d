/*
 * Checks how texts are looked up by key, first in the built-in language tables and then in the one
 * that the "master" package brings, and how labels and the language panel use the result. The
 * fixture writes the built-in tables into a temporary folder, feeds the language code from a
 * member that tests may change, and creates the manager on the first call of manager(). Whatever
 * should affect the first load, such as another language or a rewritten table, must therefore be
 * set before that call.
 */
#include <gtest/gtest.h>

#include <optional>

#include "content/AssetBundleManager.h"
#include "content/ContentFixtures.h"
#include "content/LanguageSelect.h"
#include "content/LocalizatedUIText.h"
#include "content/LocalizationManager.h"
#include "platform/core/Log.h"
#include "platform/package/BuiltInResources.h"
#include "platform/render/AlphaGroup.h"
#include "platform/richtext/RichTextLabel.h"

namespace sl {
namespace {

// Builds the JSON of a language table: {{"k", "v"}} gives {"items":[{"key":"k","value":"v"}]}.
// Nothing is escaped, so keys and values must not contain quotes or backslashes.
std::string table(const std::vector<std::pair<std::string, std::string>>& items) {
    std::string text = R"({"items":[)";
    // The text ends in '[' only before the first item, so each later item gets a comma in front
    // and there is none at the end.
    for (const auto& [k, v] : items)
        text += std::string(text.back() == '[' ? "" : ",") + R"({"key":")" + k + R"(","value":")" +
                v + R"("})";
    return text + "]}";
}

class LocalizationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        test::writeFile(assets / "Language/language_en.json",
                        table({{"common_yesBtn", "Yes"}, {"only_built_in", "b"}}));
        test::writeFile(assets / "Language/language_pt.json", table({{"common_yesBtn", "Sim"}}));
        builtIn.emplace(assets.path());
        LocalizationManager::setLanguageCodeSource([this] { return language; });
        AssetBundleSettings s;
        s.builtInFolder = packages.path();
        AssetBundleManager::Instance().configure(s);
    }
    // The source set in SetUp() captures this, so it is replaced before the fixture is destroyed.
    void TearDown() override { LocalizationManager::setLanguageCodeSource({}); }

    LocalizationManager& manager() {
        if (!LocalizationManager::instance()) {
            // Made the way the game makes it, reading this test's built-in tables.
            Node& node = engine.scenes().persistentScene().createNode("LocalizationManager");
            // The node is off while the component is added, so the built-in resources are in place
            // before it wakes. Switching the node on loads the table at once: the tests read
            // values without running a frame.
            node.setActive(false);
            node.addComponent<LocalizationManager>().setBuiltInResources(&*builtIn);
            node.setActive(true);
        }
        return *LocalizationManager::instance();
    }
    // A failed ASSERT in here returns only from this helper, and the calling test goes on to its
    // own checks.
    void loadMaster(const std::vector<std::pair<std::string, std::string>>& texts) {
        test::writePackage(packages / "master", "master", {{}, {}, texts});
        AssetBundleManager::Instance().LoadAssetBundle("master");
        // The bundle is loaded over frames, so it is only looked up after these two have run.
        engine.runFrames(2);
        ASSERT_TRUE(AssetBundleManager::Instance().GetLoadedBundle("master"));
    }

    test::TempDir assets, packages;
    std::optional<BuiltInResources> builtIn;
    std::string language = "en";
    // Declared last and so destroyed first: the nodes go while the built-in tables, the folders
    // and the language string they may read still exist.
    Engine engine{Clock::fixedStep()};
};

TEST_F(LocalizationTest, BuiltInTableAnswersUntilMasterArrives) {
    LogRecorder log;
    LocalizationManager& m = manager();
    EXPECT_TRUE(m.GetIsReady());
    // The two entries are common_yesBtn and only_built_in from the English table.
    EXPECT_EQ(log.count("Data loaded, dictionary contains: 2 entries"), 1);
    EXPECT_EQ(m.GetLocalizedValue("common_yesBtn"), "Yes");
    EXPECT_EQ(m.GetLocalizedValue("nope"), "Localized text not found");
    EXPECT_FALSE(m.GetLocalizedValueExist("nope"));

    // The player chose Portuguese meanwhile; "master" brings the server's table in that language.
    language = "pt";
    loadMaster({{"language_en", table({{"common_yesBtn", "Yes!"}})},
                {"language_pt", table({{"common_yesBtn", "Sim!"}})}});
    EXPECT_EQ(m.GetLocalizedValue("common_yesBtn"), "Sim!");
    EXPECT_TRUE(m.loadedAssetBundle());
    // The table from "master" replaces the built-in one as a whole. A key it lacks is gone, not
    // looked up in the old table.
    EXPECT_FALSE(m.GetLocalizedValueExist("only_built_in"));

    language = "en";  // never re-read during the run
    EXPECT_EQ(m.GetLocalizedValue("common_yesBtn"), "Sim!");
}

TEST_F(LocalizationTest, MissingTablesAreLoggedAndKeepWhatWorks) {
    // SetUp() writes only English and Portuguese tables, so the first load finds nothing and the
    // manager stays not ready.
    language = "fr";
    LogRecorder log;
    LocalizationManager& m = manager();
    EXPECT_EQ(log.count("Cannot find file!"), 1);
    EXPECT_FALSE(m.GetIsReady());
    EXPECT_EQ(m.GetLocalizedValue("common_yesBtn"), "Localized text not found");

    // A "master" without the language does not throw away the table in use.
    language = "en";
    // The language is read again by this call, not by the assignment above, so the same manager
    // recovers with the English table.
    m.initLocalizationData();
    EXPECT_EQ(m.GetLocalizedValue("common_yesBtn"), "Yes");
    loadMaster({{"language_pt", table({{"common_yesBtn", "Sim!"}})}});
    EXPECT_EQ(m.GetLocalizedValue("common_yesBtn"), "Yes");
    EXPECT_EQ(log.count("Cannot find file! master/language_en"), 1);
    EXPECT_EQ(m.GetLocalizedValue("only_built_in"), "b");
    // One entry is for the French table and one for master/language_en, whose longer message
    // contains the same words.
    EXPECT_EQ(log.count("Cannot find file!"), 2);  // and "master" is not asked again
}

TEST_F(LocalizationTest, DuplicateKeysKeepTheFirstText) {
    // Rewritten before the first manager() call, so this table is the one loaded.
    test::writeFile(assets / "Language/language_en.json", table({{"k", "first"}, {"k", "second"}}));
    LogRecorder log;
    EXPECT_EQ(manager().GetLocalizedValue("k"), "first");
    EXPECT_EQ(log.count("listed twice"), 1);
}

TEST_F(LocalizationTest, LabelsAreFilledOnceWhenEnabled) {
    manager();
    Node& label = engine.scenes().activeScene().createNode("title");
    // Kept off until the label has its scene text and its key, because the lookup happens when the
    // node is switched on.
    label.setActive(false);
    RichTextLabel& text = label.addComponent<RichTextLabel>();
    text.setText("scene text");
    auto& localized = label.addComponent<LocalizatedUIText>("common_yesBtn");
    label.setActive(true);
    EXPECT_EQ(text.text(), "Yes");
    EXPECT_TRUE(localized.localizated());

    text.setText("changed");
    label.setActive(false);
    label.setActive(true);
    EXPECT_EQ(text.text(), "changed");  // a filled label is never refreshed

    LogRecorder log;
    Node& other = engine.scenes().activeScene().createNode("other");
    other.setActive(false);
    RichTextLabel& otherText = other.addComponent<RichTextLabel>();
    otherText.setText("kept");
    other.addComponent<LocalizatedUIText>("no_such_key");
    other.setActive(true);
    EXPECT_EQ(otherText.text(), "kept");
    EXPECT_EQ(log.count("Localization Failed! Key: no_such_key"), 1);
}

TEST_F(LocalizationTest, LabelWithoutManagerSaysSo) {
    LogRecorder log;
    Node& label = engine.scenes().activeScene().createNode("title");
    label.addComponent<RichTextLabel>();
    auto& localized = label.addComponent<LocalizatedUIText>("common_yesBtn");
    // The node was active all along, so the component tried its key inside addComponent(). No
    // manager exists, since this test does not call manager().
    EXPECT_FALSE(localized.localizated());
    EXPECT_EQ(log.count("LocalizationManager Not Ready!"), 1);
}

TEST_F(LocalizationTest, LanguageChooserFadesAndReportsTheCode) {
    Node& panel = engine.scenes().activeScene().createNode("LanguagePanel");
    auto& chooser = panel.addComponent<LanguageSelect>();
    AlphaGroup* group = panel.getComponent<AlphaGroup>();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->alpha(), 0.0f);

    std::string chosen;
    chooser.Open([&](const std::string& code) { chosen = code; });
    EXPECT_FALSE(group->interactable());
    // 12 frames are 0.2 s, half of the 0.4 s fade. The wide limits below accept an eased curve as
    // well as a straight one.
    engine.runFrames(12);
    EXPECT_GT(group->alpha(), 0.2f);
    EXPECT_LT(group->alpha(), 0.8f);
    engine.runFrames(13);  // 0.4 s at 60 frames a second, and one more for the callback
    EXPECT_EQ(group->alpha(), 1.0f);
    EXPECT_TRUE(group->interactable());

    chooser.Confirm("pt");
    EXPECT_FALSE(group->interactable());
    engine.runFrames(12);
    // The choice is held back until the panel has faded out, so halfway through nothing has been
    // reported yet.
    EXPECT_EQ(chosen, "");
    engine.runFrames(13);
    EXPECT_EQ(group->alpha(), 0.0f);
    EXPECT_EQ(chosen, "pt");
}

}  // namespace
}  // namespace sl
