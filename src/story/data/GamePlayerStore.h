#pragma once
// The player's story data: the name typed, the character's face, hair and outfit, values set
// by choices, the row where a chapter was left. Text values in the preference store under
// keys built from the book (and, for the resume row and load-row keys, the chapter):
//   "GAME_DATA_CHAPTER_CURRECT_ROW_KEY", "ACTION_LOAD_ROW_BY_KEY"  book_B_chapter_C_K
//   any other per-book key                                         book_B_K
//   custom keys                                                    K unchanged
// Every write goes to the preference store at once.
#include <cstdint>
#include <string>
#include <string_view>

namespace sl {

class PreferenceStore;

class GamePlayerStore {
  public:
    // The preference store every operation goes through; the game sets it at start-up. Without
    // one, reads give their defaults and writes are dropped, with one error line.
    static void setPreferenceStore(PreferenceStore* store);
    static PreferenceStore* preferenceStore();

    static void savePlayerData(std::string_view key, std::string_view value, int32_t bookID,
                               int32_t chapterID);
    // The stored value, or "" when nothing is stored.
    static std::string loadPlayerData(std::string_view key, int32_t bookID, int32_t chapterID);
    static void saveCustomPlayerData(std::string_view key, std::string_view value);
    // The stored value, or `value` when nothing is stored.
    static std::string loadCustomPlayerData(std::string_view key, std::string_view value);

    // The preference key under which a per-book (or per-chapter) value lives.
    static std::string composeKey(std::string_view key, int32_t bookID, int32_t chapterID);
};

}  // namespace sl
