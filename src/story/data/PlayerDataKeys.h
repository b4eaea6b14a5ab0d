#pragma once
// Reserved names of the player's story data. Each value is its own name, so a script's
// `key_data` entry and the code spell the same key.
#include <string_view>

namespace sl {

struct PlayerDataKeys {
    // Per book.
    static constexpr std::string_view GET_PLAYER_NAME_KEY = "GET_PLAYER_NAME_KEY";
    static constexpr std::string_view CHOOSE_CHAR_FACE_KEY = "CHOOSE_CHAR_FACE_KEY";
    static constexpr std::string_view CHOOSE_CHAR_HAIR_KEY = "CHOOSE_CHAR_HAIR_KEY";
    static constexpr std::string_view CHOOSE_CHAR_OUTFIT_KEY = "CHOOSE_CHAR_OUTFIT_KEY";
    static constexpr std::string_view CHOOSE_CHAR_NECKLACE_KEY = "CHOOSE_CHAR_NECKLACE_KEY";
    static constexpr std::string_view CHOOSE_CHAR_HEADDRESS_KEY = "CHOOSE_CHAR_HEADDRESS_KEY";
    static constexpr std::string_view CHOOSE_CHAR_EVENT_OUTFIT_KEY = "CHOOSE_CHAR_EVENT_OUTFIT_KEY";
    static constexpr std::string_view ACTION_INCREASE_RELATIONSHIP_BY_KEY =
        "ACTION_INCREASE_RELATIONSHIP_BY_KEY";
    static constexpr std::string_view ACTION_DECREASE_RELATIONSHIP_BY_KEY =
        "ACTION_DECREASE_RELATIONSHIP_BY_KEY";
    // Per book and chapter.
    static constexpr std::string_view GAME_DATA_CHAPTER_CURRECT_ROW_KEY =
        "GAME_DATA_CHAPTER_CURRECT_ROW_KEY";
    static constexpr std::string_view ACTION_LOAD_ROW_BY_KEY = "ACTION_LOAD_ROW_BY_KEY";

    // Prefixes of `key_data` entries.
    static constexpr std::string_view savePrefix = "SAVE_";
    static constexpr std::string_view choosePrefix = "CHOOSE_";
};

}  // namespace sl
