#include "dialogs/notices/ChapterEndActions.h"

#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "story/interpreter/DialogController.h"

namespace sl {

void StandaloneChapterEnd::ReplayChapter() {
    DialogController* controller = DialogController::Instance();
    if (!controller) return;
    logInfo("Chapter {} of book {} starts again", controller->ChapterID(), controller->BookID());
    controller->GoToActionByIndex(0);
}

void StandaloneChapterEnd::CompleteChapter(int rewardAmount, bool) {
    Engine& engine = Engine::current();
    logInfo("Chapter complete (reward {}); no chapter controller here to record it",
            rewardAmount);
    // The scene is looked up first, so a build without a home scene ends the run instead of trying
    // to load it.
    if (engine.scenes().hasScene(homeScene))
        engine.scenes().loadScene(homeScene);
    else
        engine.requestQuit();
}

}  // namespace sl
