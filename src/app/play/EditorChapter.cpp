/*
 * Starts a chapter from its stored row. LoadEditorChapter() loads the resources for that row, then
 * StartGame() launches a routine that uncovers the screen and enters the row some frames later.
 * Without a controller nothing is loaded; the resource loader is optional.
 */
#include "app/play/EditorChapter.h"

#include <charconv>

#include "content/ChapterResourcesLoader.h"
#include "story/data/GamePlayerStore.h"
#include "story/data/PlayerDataKeys.h"
#include "story/effects/CameraEffect.h"
#include "story/interpreter/DialogController.h"

namespace sl {

int storedResumeRow(int bookID, int chapterID) {
    std::string text = GamePlayerStore::loadPlayerData(
        PlayerDataKeys::GAME_DATA_CHAPTER_CURRECT_ROW_KEY, bookID, chapterID);
    int row = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), row);
    // The whole text has to be a number that fits an int: "12" gives 12, while "12a", an empty
    // text or a number too large gives 0.
    return ec == std::errc() && end == text.data() + text.size() ? row : 0;
}

void EditorChapter::LoadEditorChapter() {
    if (!dialogController) return;
    int row = storedResumeRow(dialogController->BookID(), dialogController->ChapterID());
    if (resourcesLoader) {
        // Handed over before the two calls below, which load and prepare for the row.
        resourcesLoader->ResourcesBundle = package;
        resourcesLoader->LoadRequiredResources(dialogController->chapterScript(), row);
        resourcesLoader->PrepareRow(row);
    }
    chapterLoaded_ = true;
    StartGame(row);
}

void EditorChapter::StartGame(int desID) {
    startRoutine(startGame(desID));
}

Routine EditorChapter::startGame(int desID) {
    co_await EndOfFrame{};
    if (CameraEffect* effect = dialogController ? dialogController->Effect() : nullptr)
        effect->FadeOut(revealDuration);
    // Waits for the end of one more frame, not for revealDuration to pass.
    co_await EndOfFrame{};
    // Frames have passed: enter the row only while the interpreter is still the live one.
    if (!dialogController || DialogController::instanceOrNull() != dialogController) co_return;
    dialogController->GoToActionByID(desID);
    // Stays false when the routine left early above.
    started_ = true;
}

}  // namespace sl
