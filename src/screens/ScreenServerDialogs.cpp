/*
 * Routes the server layer's warnings and its restart to the loading screen and the scene's dialog,
 * with a fallback for scenes that lack either the dialog or a loading handler.
 */
#include "screens/ScreenServerDialogs.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/tween/TweenManager.h"
#include "screens/LoadingSceneHandler.h"
#include "screens/WarningDialogHandler.h"
#include "server/APICaller.h"

namespace sl {

void ScreenServerDialogs::showWarning(const std::string& title, const std::string& text,
                                      std::function<void()> onButton) {
    // The text may carry tokens, so it is redacted for the log; the dialog gets it unchanged.
    logWarning("Warning dialog : {} / {}", title, redactTokens(text));
    // Takes the overlay down first, so it does not stay up behind the warning.
    LoadingSceneHandler::ShowConnectingToServer(false);
    if (WarningDialogHandler* dialog = WarningDialogHandler::sceneDialog()) {
        dialog->createWarningDialog(title, text, std::move(onButton));
        return;
    }
    // Unscaled, so a paused or slowed game does not hold up the press.
    Engine::current().service<TweenManager>().delayedCall(1.0, std::move(onButton)).setUnscaled();
}

void ScreenServerDialogs::restartAtSplash() {
    // Started on a persistent runner: the caller goes away with its scene.
    Component& runner = LoadingSceneHandler::instance
                            ? static_cast<Component&>(*LoadingSceneHandler::instance)
                            : static_cast<Component&>(APICaller::Instance());
    runner.startRoutine(LoadingSceneHandler::StartLoadingScene("SplashScene"));
}

}  // namespace sl
