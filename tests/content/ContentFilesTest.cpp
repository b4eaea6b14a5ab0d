// The shipped content: the localization tables, the names list, the reminder texts and the
// packages the build makes from them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "content/LocalizationData.h"
#include "monetization/notifications/NotificationData.h"
#include "platform/json/JsonReader.h"
#include "platform/package/BuiltInResources.h"
#include "platform/package/Package.h"

namespace sl {
namespace {

// Every key the game's code asks for.
const char* const usedKeys[] = {
    "common_warning_title",
    "common_warning_disconServer",
    "common_tokenError_title",
    "common_tokenError_msg",
    "common_upgrade_title",
    "common_upgrade_msg",
    "common_yesBtn",
    "common_cancelBtn",
    "common_setting_fbLoginBtn",
    "common_setting_fbSignoutBtn",
    "common_setting_helpBtn",
    "splash_loading_progress",
    "splash_eula_title",
    "splash_eula_msg",
    "splash_eula_readBtn",
    "splash_eula_acceptBtn",
    "splash_fbLogin_title",
    "splash_fbLogin_msg",
    "splash_fbLogin_loginBtn",
    "splash_fbLogin_laterBtn",
    "main_loading_connectServer",
    "main_back_title",
    "main_back_msg",
    "main_noHeart_title",
    "main_noHeart_msg",
    "main_heartRefill_title",
    "main_heartRefill_msg",
    "gameplay_back_title",
    "gameplay_back_msg",
    "iap_paymentCancel_title",
    "iap_paymentCancel_msg",
    "main_bkComplete_title",
    "main_bkComplete_msg",
    "main_chapter",
    // the demo catalogue: category and book names, one description per released chapter
    "main_category_featured",
    "main_bk1_name",
    "main_bk1_ch1_desc",
    "main_bk1_ch2_desc",
    "main_bk1_ch3_desc",
};

// Parses a language file and turns its item list into a map. emplace refuses a key that is already
// there, so a key listed twice fails the test and names itself, and the first text is kept.
std::map<std::string, std::string> tableOf(const std::string& text) {
    auto data = json::read<LocalizationData>(text);
    EXPECT_TRUE(data) << data.error();
    std::map<std::string, std::string> m;
    for (auto& item : data->items)
        EXPECT_TRUE(m.emplace(item.key, item.value).second) << "twice: " << item.key;
    return m;
}

TEST(ContentFiles, BothLanguagesHoldEveryKeyWithText) {
    BuiltInResources& assets = BuiltInResources::shared();
    auto en = tableOf(*assets.loadText("Language/language_en"));
    auto pt = tableOf(*assets.loadText("Language/language_pt"));
    // Indexing a map with a missing key gives an empty string, so a key that is absent and a key
    // without text fail in the same way.
    for (const char* key : usedKeys) {
        EXPECT_FALSE(en[key].empty()) << key;
        EXPECT_FALSE(pt[key].empty()) << key;
    }
    // The loop above covers only the keys in usedKeys. Comparing the two key sets also catches any
    // other key that was added to one language and forgotten in the other.
    std::set<std::string> enKeys, ptKeys;
    for (auto& [k, v] : en) enKeys.insert(k);
    for (auto& [k, v] : pt) ptKeys.insert(k);
    EXPECT_EQ(enKeys, ptKeys);
}

// Keys the game's code names as literals: a key added in code but not in the tables would show
// the raw key on a button.
std::set<std::string> keysNamedInCode() {
    // Matches a call with a literal key: localized("main_yes") gives main_yes as group 1. A key
    // passed as a variable or built from pieces is not found. The pattern itself contains a
    // closing bracket followed by a quote, so the raw string needs the "re" delimiter to avoid
    // ending there.
    static const std::regex call(R"re((?:localized|GetLocalizedValue)\("([A-Za-z0-9_]+)")re");
    std::set<std::string> keys;
    // The macro must be a string literal, since it is joined to "/src" when the code is compiled.
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(STORYLOOM_SOURCE_DIR "/src")) {
        const auto ext = entry.path().extension();
        if (ext != ".cpp" && ext != ".h") continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        // Has to be a named string that outlives the loop, because the regex iterator and its
        // matches point into it.
        const std::string code = text.str();
        // `end` is default-built, which is how a regex iterator marks the end of the matches.
        for (std::sregex_iterator m(code.begin(), code.end(), call), end; m != end; ++m)
            keys.insert((*m)[1]);
    }
    return keys;
}

TEST(ContentFiles, EveryKeyTheCodeNamesHasTextInBothLanguages) {
    BuiltInResources& assets = BuiltInResources::shared();
    auto en = tableOf(*assets.loadText("Language/language_en"));
    auto pt = tableOf(*assets.loadText("Language/language_pt"));
    const auto keys = keysNamedInCode();
    // Without a lower limit a scan that found nothing would pass, as the loop below would have no
    // key to check.
    EXPECT_GE(keys.size(), 20u) << "the scan no longer finds the game's lookups";
    for (const std::string& key : keys) {
        EXPECT_FALSE(en[key].empty()) << key;
        EXPECT_FALSE(pt[key].empty()) << key;
    }
}

TEST(ContentFiles, NamesListHasOneNamePerLine) {
    auto text = BuiltInResources::shared().loadText("Language/names_female_en");
    ASSERT_TRUE(text);
    std::istringstream lines(*text);
    int count = 0;
    // getline drops the newline but keeps a carriage return, so a file saved with Windows line
    // endings fails the whitespace check below. A newline at the very end of the file adds no
    // empty line.
    for (std::string line; std::getline(lines, line); ++count) {
        // Stops the test here, because the next check reads the first character.
        ASSERT_FALSE(line.empty());
        // isupper is defined only for values of unsigned char and EOF; a plain char may be
        // negative for a byte outside ASCII.
        EXPECT_TRUE(std::isupper(static_cast<unsigned char>(line[0]))) << line;
        EXPECT_EQ(line.find_first_of(" \t\r"), std::string::npos) << line;
    }
    EXPECT_GE(count, 30);
}

TEST(ContentFiles, RemindersCoverEveryReleasedChapter) {
    auto text = BuiltInResources::shared().loadText("notification/notification_en");
    ASSERT_TRUE(text);
    auto data = json::read<NotificationData>(*text);
    ASSERT_TRUE(data) << data.error();
    EXPECT_EQ(data->language, "en");
    // ASSERT rather than EXPECT, since the lines below index the first book.
    ASSERT_EQ(data->book_list.size(), 1u);
    EXPECT_EQ(data->book_list[0].book_id, "1");
    // The same three chapters have a description key in usedKeys, main_bk1_ch1_desc to
    // main_bk1_ch3_desc. Releasing another chapter means changing both places.
    ASSERT_EQ(data->book_list[0].chapter_list.size(), 3u);
    for (const ChapterList& c : data->book_list[0].chapter_list)
        for (const NotificationMessageList& m : c.notification_message_list) {
            EXPECT_FALSE(m.title.empty());
            EXPECT_FALSE(m.content.empty());
            EXPECT_FALSE(m.image_name.empty());
        }
}

TEST(ContentFiles, TheBuildPacksTheDemoPackages) {
    // Reads what the packages target wrote into the build folder, so that target has to be built
    // before this test runs.
    const std::filesystem::path packages = std::filesystem::path(STORYLOOM_BUILD_DIR) / "packages";
    auto master = Package::open(packages / "master");
    ASSERT_TRUE(master) << master.error() << " (build the packages target)";
    for (const char* code : {"en", "pt"}) {
        std::string name = std::string("language_") + code;
        // The packed table must equal the built-in one exactly, so a package left from before a
        // text change fails here. The inner star opens the result of Package::open, and the outer
        // one the loaded text.
        EXPECT_EQ(*(*master)->loadText(name),
                  *BuiltInResources::shared().loadText("Language/" + name));
    }
    EXPECT_TRUE((*master)->contains(AssetKind::image, "Book1_Cover"));
    EXPECT_TRUE((*master)->contains(AssetKind::image, "UI_TRANS_V2_Book1"));
    for (const char* book : {"book_1.en", "book_1.pt"}) {
        auto p = Package::open(packages / book);
        ASSERT_TRUE(p) << p.error();
        EXPECT_TRUE((*p)->contains(AssetKind::text, "Chapter 1")) << book;
        EXPECT_TRUE((*p)->contains(AssetKind::image, "bg_cafe")) << book;
        EXPECT_TRUE((*p)->verifyAll()) << book;
    }
}

}  // namespace
}  // namespace sl
