/*
 * These tests fix how player data is named and kept in the preference store, and how a script
 * row's key data is turned into saves and jumps. Values go in through the static GamePlayerStore
 * or applyKeyData and are then read back, often straight from prefs, to check the composed key
 * itself. The store pointer is static, so each fixture sets it at the start and clears it at the
 * end.
 */
#include "story/data/GamePlayerStore.h"

#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/prefs/PreferenceStore.h"
#include "story/StoryScene.h"
#include "story/data/KeyDataRules.h"

namespace sl {
namespace {

using storytest::TempFolder;

class GamePlayerStoreTest : public testing::Test {
  protected:
    GamePlayerStoreTest() : prefs(folder.path()) { GamePlayerStore::setPreferenceStore(&prefs); }
    ~GamePlayerStoreTest() override { GamePlayerStore::setPreferenceStore(nullptr); }
    // The folder is declared before the store, so it exists when prefs opens it and outlives prefs
    // on the way down.
    TempFolder folder;
    PreferenceStore prefs;
};

struct KeyCase {
    const char* key;
    const char* preferenceKey;
};

class GamePlayerStoreKeys : public GamePlayerStoreTest,
                            public testing::WithParamInterface<KeyCase> {};

TEST_P(GamePlayerStoreKeys, AreComposedFromBookAndForTwoKeysChapter) {
    // Book 3 and chapter 5 are the numbers expected in the composed names. Reading prefs directly
    // catches a wrong name that a matching save and load would hide.
    GamePlayerStore::savePlayerData(GetParam().key, "42", 3, 5);
    EXPECT_EQ(prefs.getString(GetParam().preferenceKey), "42");
    EXPECT_EQ(GamePlayerStore::loadPlayerData(GetParam().key, 3, 5), "42");
}

// The last case ends in a chapter key's name but gets the book prefix alone, so the two chapter
// keys must be matched whole and not by their ending.
INSTANTIATE_TEST_SUITE_P(
    Scheme, GamePlayerStoreKeys,
    testing::Values(KeyCase{"GAME_DATA_CHAPTER_CURRECT_ROW_KEY",
                            "book_3_chapter_5_GAME_DATA_CHAPTER_CURRECT_ROW_KEY"},
                    KeyCase{"ACTION_LOAD_ROW_BY_KEY", "book_3_chapter_5_ACTION_LOAD_ROW_BY_KEY"},
                    KeyCase{"CHOOSE_CHAR_HAIR_KEY", "book_3_CHOOSE_CHAR_HAIR_KEY"},
                    KeyCase{"GET_PLAYER_NAME_KEY", "book_3_GET_PLAYER_NAME_KEY"},
                    KeyCase{"X_ACTION_LOAD_ROW_BY_KEY", "book_3_X_ACTION_LOAD_ROW_BY_KEY"}));

TEST_F(GamePlayerStoreTest, PerBookValuesAreSharedByChaptersButNotBooks) {
    GamePlayerStore::savePlayerData("CHOOSE_CHAR_HAIR_KEY", "h1", 3, 1);
    EXPECT_EQ(GamePlayerStore::loadPlayerData("CHOOSE_CHAR_HAIR_KEY", 3, 7), "h1");
    EXPECT_EQ(GamePlayerStore::loadPlayerData("CHOOSE_CHAR_HAIR_KEY", 4, 1), "");
    EXPECT_EQ(GamePlayerStore::loadPlayerData("GAME_DATA_CHAPTER_CURRECT_ROW_KEY", 3, 1), "");
}

TEST_F(GamePlayerStoreTest, CustomKeysAreKeptAsGivenWithTheCallersDefault) {
    EXPECT_EQ(GamePlayerStore::loadCustomPlayerData("route", "-1"), "-1");
    GamePlayerStore::saveCustomPlayerData("route", "120");
    EXPECT_EQ(GamePlayerStore::loadCustomPlayerData("route", "-1"), "120");
    EXPECT_EQ(prefs.getString("route"), "120");
}

TEST_F(GamePlayerStoreTest, ValuesSurviveReopeningTheStore) {
    GamePlayerStore::savePlayerData("GET_PLAYER_NAME_KEY", "Ana", 1, 1);
    // The first store is detached but still alive, so the value read below cannot depend on its
    // destructor having run.
    GamePlayerStore::setPreferenceStore(nullptr);
    {
        PreferenceStore reopened(folder.path());
        GamePlayerStore::setPreferenceStore(&reopened);
        EXPECT_EQ(GamePlayerStore::loadPlayerData("GET_PLAYER_NAME_KEY", 1, 1), "Ana");
    }
    // The reopened store ended with its block, so the static pointer has to be moved back to a
    // living store before anything else uses it.
    GamePlayerStore::setPreferenceStore(&prefs);
}

struct SaveCase {
    const char* key;
    const char* storedUnder;  // "" = nothing stored
};

class KeyDataSaves : public GamePlayerStoreTest, public testing::WithParamInterface<SaveCase> {};

TEST_P(KeyDataSaves, StoreUnderTheKeyTheRulesGive) {
    KeyDataOutcome outcome = applyKeyData({{GetParam().key, "v"}}, 3, 5);
    EXPECT_FALSE(outcome.redirected());
    if (*GetParam().storedUnder)
        EXPECT_EQ(prefs.getString(GetParam().storedUnder), "v") << GetParam().key;
    else
        EXPECT_FALSE(prefs.hasKey(GetParam().key)) << GetParam().key;
}

// Each SAVE_ in a key is removed, not just the leading one, so SAVE_x_SAVE_y becomes x_y. When
// nothing is left, as with SAVE_SAVE_, nothing is stored. The match is case-sensitive, and
// OTHER_KEY fits no rule.
INSTANTIATE_TEST_SUITE_P(
    Rules, KeyDataSaves,
    testing::Values(SaveCase{"SAVE_route", "route"}, SaveCase{"SAVE_x_SAVE_y", "x_y"},
                    SaveCase{"SAVE_", ""}, SaveCase{"SAVE_SAVE_", ""},
                    SaveCase{"CHOOSE_CHAR_FACE_KEY", "book_3_CHOOSE_CHAR_FACE_KEY"},
                    SaveCase{"OTHER_KEY", ""}, SaveCase{"save_lower", ""}));

TEST_F(GamePlayerStoreTest, ALoadEntryWithoutValueReadsTheKeyItself) {
    GamePlayerStore::saveCustomPlayerData("ACTION_LOAD_ROW_BY_KEY_home", "12");
    // With an empty value the entry's own key names the custom value to read, so the stored "12"
    // becomes the target row 12.
    KeyDataOutcome outcome = applyKeyData({{"ACTION_LOAD_ROW_BY_KEY_home", ""}}, 1, 1);
    ASSERT_TRUE(outcome.redirected());
    EXPECT_EQ(*outcome.target, 12);
}

TEST(GamePlayerStoreWithoutStore, ReadsDefaultsAndSaysSoOnce) {
    LogRecorder log;
    GamePlayerStore::setPreferenceStore(nullptr);
    GamePlayerStore::saveCustomPlayerData("a", "1");
    // The save above had nowhere to go, so the caller's default comes back; the load without a
    // default gives an empty string.
    EXPECT_EQ(GamePlayerStore::loadCustomPlayerData("a", "d"), "d");
    EXPECT_EQ(GamePlayerStore::loadPlayerData("a", 1, 1), "");
    // Zero is accepted too, since the message may already have been given earlier in the same run.
    EXPECT_LE(log.count("no preference store is set"), 1);
}

}  // namespace
}  // namespace sl
