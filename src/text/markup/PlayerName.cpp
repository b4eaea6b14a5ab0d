/*
 * Replaces the player name placeholder in story text. Text without one returns before the
 * interpreter or the store is touched; otherwise the stored name is loaded and withPlayerName
 * makes one pass from left to right.
 */
#include "text/markup/PlayerName.h"

#include "story/data/GamePlayerStore.h"
#include "story/data/PlayerDataKeys.h"
#include "story/interpreter/DialogController.h"

namespace sl {

std::string substitutePlayerName(std::string content) {
    if (content.find(playerNamePlaceholder) == std::string::npos) return content;
    const DialogController* interpreter = DialogController::instanceOrNull();
    if (!interpreter) return content;
    std::string name = GamePlayerStore::loadPlayerData(
        PlayerDataKeys::GET_PLAYER_NAME_KEY, interpreter->BookID(), interpreter->ChapterID());
    return withPlayerName(content, name);
}

std::string withPlayerName(std::string_view content, std::string_view name) {
    std::string out;
    out.reserve(content.size());
    std::size_t from = 0;
    // The search resumes behind the placeholder in content, not in out, so a name that itself
    // contains the placeholder is not replaced again.
    for (std::size_t at; (at = content.find(playerNamePlaceholder, from)) != std::string::npos;
         from = at + playerNamePlaceholder.size()) {
        out.append(content, from, at - from);
        out.append(name);
    }
    out.append(content, from);
    return out;
}

}  // namespace sl
