/*
 * Reports the player's place in a chapter together with the locally stored character and load-row
 * value. CreateAPICall reads GamePlayerStore while building the form, so the values must be stored
 * before the call is made. Call hands that form to APICaller with both callbacks.
 */
#include "server/endpoints/API_UpdateBookStatus.h"

#include <string>

#include "server/APICaller.h"
#include "server/ServerAddress.h"
#include "story/data/GamePlayerStore.h"
#include "story/data/PlayerDataKeys.h"

namespace sl {

APICall API_UpdateBookStatus::CreateAPICall(int32_t bookID, int32_t chapterID,
                                            int32_t chapterIndex) {
    // Character values are read under chapter 0, which makes them one set per book. For book 3,
    // chapter 12, the name is read with (3, 0) but the load row with (3, 12).
    auto perBook = [&](std::string_view key) {
        return GamePlayerStore::loadPlayerData(key, bookID, 0);
    };
    std::string loadRowKey = GamePlayerStore::composeKey(PlayerDataKeys::ACTION_LOAD_ROW_BY_KEY,
                                                         bookID, chapterID);
    std::string loadRowValue =
        GamePlayerStore::loadPlayerData(PlayerDataKeys::ACTION_LOAD_ROW_BY_KEY, bookID, chapterID);
    APICall call{ServerAddress::url(APINAME), ServerAddress::commonFields()};
    // The key is sent only with a value; without a stored load row both dependency fields are
    // still present, but empty.
    HttpFields more = {{"book_id", std::to_string(bookID)},
                       {"chapter_id", std::to_string(chapterID)},
                       {"chapter_index", std::to_string(chapterIndex)},
                       {"game_name", perBook(PlayerDataKeys::GET_PLAYER_NAME_KEY)},
                       {"game_face_id", perBook(PlayerDataKeys::CHOOSE_CHAR_FACE_KEY)},
                       {"game_hair_id", perBook(PlayerDataKeys::CHOOSE_CHAR_HAIR_KEY)},
                       {"game_outfit_id", perBook(PlayerDataKeys::CHOOSE_CHAR_OUTFIT_KEY)},
                       {"dependency_key", loadRowValue.empty() ? "" : loadRowKey},
                       {"dependency_value", loadRowValue}};
    call.PostForm.insert(call.PostForm.end(), more.begin(), more.end());
    return call;
}

void API_UpdateBookStatus::Call(int32_t bookID, int32_t chapterID, int32_t chapterIndex,
                                StringCallback doneCallback, StringCallback errorCallback) {
    APICaller::Instance().DoAPICall(CreateAPICall(bookID, chapterID, chapterIndex),
                                    std::move(doneCallback), std::move(errorCallback));
}

}  // namespace sl
