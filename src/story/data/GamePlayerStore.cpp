/*
 * Saves and loads story values as text in one shared preference store. Per-book values go through
 * composeKey, while custom values use their key as given. Each operation first asks
 * storeOrComplain for the store, so a missing one is handled in a single place.
 */
#include "story/data/GamePlayerStore.h"

#include <fmt/format.h>

#include "platform/core/Log.h"
#include "platform/prefs/PreferenceStore.h"
#include "story/data/PlayerDataKeys.h"

namespace sl {
namespace {

// A plain pointer that is never deleted here, so the store must outlive its use or be replaced
// through setPreferenceStore.
PreferenceStore* store = nullptr;

PreferenceStore* storeOrComplain() {
    // Stays set for the rest of the run, so the error is logged once however many calls find no
    // store.
    static bool complained = false;
    if (!store && !complained) {
        complained = true;
        logError("GamePlayerStore: no preference store is set; story data is not kept");
    }
    return store;
}

}  // namespace

void GamePlayerStore::setPreferenceStore(PreferenceStore* preferences) {
    store = preferences;
}

PreferenceStore* GamePlayerStore::preferenceStore() {
    return store;
}

std::string GamePlayerStore::composeKey(std::string_view key, int32_t bookID, int32_t chapterID) {
    // These two keys are kept per chapter: book 3, chapter 7 gives "book_3_chapter_7_" plus the
    // key. Other keys ignore the chapter, so all chapters of a book share one value. Changing
    // either format would leave values already saved out of reach.
    if (key == PlayerDataKeys::ACTION_LOAD_ROW_BY_KEY ||
        key == PlayerDataKeys::GAME_DATA_CHAPTER_CURRECT_ROW_KEY)
        return fmt::format("book_{}_chapter_{}_{}", bookID, chapterID, key);
    return fmt::format("book_{}_{}", bookID, key);
}

void GamePlayerStore::savePlayerData(std::string_view key, std::string_view value, int32_t bookID,
                                     int32_t chapterID) {
    if (PreferenceStore* prefs = storeOrComplain())
        prefs->setString(composeKey(key, bookID, chapterID), value);
}

std::string GamePlayerStore::loadPlayerData(std::string_view key, int32_t bookID,
                                            int32_t chapterID) {
    PreferenceStore* prefs = storeOrComplain();
    return prefs ? prefs->getString(composeKey(key, bookID, chapterID), "") : std::string();
}

void GamePlayerStore::saveCustomPlayerData(std::string_view key, std::string_view value) {
    if (PreferenceStore* prefs = storeOrComplain()) prefs->setString(key, value);
}

std::string GamePlayerStore::loadCustomPlayerData(std::string_view key, std::string_view value) {
    PreferenceStore* prefs = storeOrComplain();
    // Without a store the caller's default comes back, just as for a key with nothing stored.
    return prefs ? prefs->getString(key, value) : std::string(value);
}

}  // namespace sl
