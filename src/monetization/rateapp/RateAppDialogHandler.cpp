/*
 * Shows the rate prompt when its event arrives and takes the player to the home scene after either
 * answer. Opening scales the prompt up; a button shrinks it, and only when that ends does the way
 * home begin, through a camera fade if there is one. The prompt accepts input only between the two
 * animations. Without an alpha group at waking, the handler stays unready and ignores the event.
 */
#include "monetization/rateapp/RateAppDialogHandler.h"

#include <fmt/format.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/net/HttpTypes.h"
#include "platform/render/AlphaGroup.h"
#include "platform/services/Analytics.h"
#include "platform/services/OpenUrl.h"
#include "screens/LoadingSceneHandler.h"
#include "platform/tween/TweenManager.h"
#include "platform/prefs/PreferenceStore.h"
#include "state/GameData.h"
#include "story/data/GamePlayerStore.h"
#include "story/effects/CameraEffect.h"
#include "story/events/EventCenter.h"
#include "story/events/EventNames.h"
#include "story/interpreter/DialogController.h"

namespace sl {

void RateAppDialogHandler::awake() {
    if (!canvasGroup) {
        logError("CanvasGroup is null! {}", node().name());
        return;
    }
    ready_ = true;
    // Scaled to nothing rather than deactivated, so the prompt starts invisible and opening can
    // grow it from zero.
    canvasGroup->node().setLocalScale({0, 0});
    canvasGroup->setInteractable(false);
    // The two functions below are set only if empty, so replacements given before waking are kept.
    if (!openURL)
        openURL = [](const std::string& url) {
            openUrl(url);
            return success();
        };
    if (!leaveTo)
        leaveTo = [this](std::string_view scene) {
            startRoutine(LoadingSceneHandler::StartLoadingScene(std::string(scene)));
        };
}

void RateAppDialogHandler::onEnable() {
    // Relies on waking having come first: an unready handler does not subscribe.
    if (!ready_) return;
    EventCenter::instance().AddObserver(EventNames::UserNotRatedApp,
                                        EventHandler::method(this, &RateAppDialogHandler::OpenDialog));
}

void RateAppDialogHandler::onDisable() {
    // Builds the handler anew for the removal, so it must name the same object and method as the
    // subscription.
    EventCenter::instance().RemoveObserver(
        EventNames::UserNotRatedApp, EventHandler::method(this, &RateAppDialogHandler::OpenDialog));
}

void RateAppDialogHandler::OpenDialog() {
    if (!ready_) return;
    Node& prompt = canvasGroup->node();
    AlphaGroup* group = canvasGroup;
    prompt.setActive(true);
    prompt.setLocalScale({0, 0});
    group->setInteractable(false);
    auto& tweens = engine().service<TweenManager>();
    // A closing animation still running would keep shrinking the prompt and deactivate it at its
    // end.
    tweens.kill(&prompt);
    tweens.scale(prompt, Vec2{1, 1}, animationDuration).onComplete([group] {
        group->setInteractable(true);
    });
    if (autoSkipSeconds) startRoutine(skipAutomatically(*autoSkipSeconds));
}

Routine RateAppDialogHandler::skipAutomatically(double seconds) {
    co_await RealSeconds{seconds};
    // Acts only on a prompt that is open and waiting; a pressed button has already switched input
    // off. The delay must outlast the opening animation, or input is still off and the skip is
    // dropped.
    if (!canvasGroup->node().activeSelf() || !canvasGroup->interactable()) co_return;
    logInfo("RateAppDialogHandler: skipping the rate prompt automatically");
    SkipButton();
}

void RateAppDialogHandler::CloseDialog(std::function<void()> callBack) {
    // A prompt that is already hidden returns without running the callback.
    if (!ready_ || !canvasGroup->node().activeSelf()) return;
    Node& prompt = canvasGroup->node();
    canvasGroup->setInteractable(false);
    auto& tweens = engine().service<TweenManager>();
    // Stops an opening animation, whose end would switch input on again during the close.
    tweens.kill(&prompt);
    tweens.scale(prompt, Vec2{0, 0}, animationDuration)
        .onComplete([&prompt, callBack = std::move(callBack)] {
            prompt.setActive(false);
            if (callBack) callBack();
        });
}

Result<std::string> RateAppDialogHandler::storeLink() const {
    std::string link = storeLinkForm;
    // Searching backwards from position 0 can match only at the very start, so this tests the
    // prefix. The test is case-sensitive.
    if (link.rfind("https://", 0) != 0 && link.rfind("http://", 0) != 0)
        return Error{"the store link \"" + link + "\" is not a web address"};
    // Encoded, so the identifier cannot change where the link points.
    std::size_t at = link.find("{package}");
    // 9 is the length of "{package}", and only its first occurrence is replaced. With the
    // identifier "a&b", a form ending in "id={package}" ends in "id=a%26b". A form without the
    // placeholder is used unchanged.
    if (at != std::string::npos) link.replace(at, 9, urlEncode(AppPackageName));
    return link;
}

std::string RateAppDialogHandler::progress() const {
    // With no book loaded the number is 0, so chapter 3 gives "book_0_chapter_3".
    int book = GameData::bookMasterData ? GameData::bookMasterData->book_id : 0;
    return fmt::format("book_{}_chapter_{}", book, GameData::selectedChapterID);
}

void RateAppDialogHandler::RateButton() {
    if (auto link = storeLink()) {
        if (Status opened = openURL(*link); !opened)
            logWarning("RateAppDialogHandler: the store page cannot be opened: {}", opened.error());
    } else {
        // A bad link does not stop the method: the press is still counted, the rated flag stored
        // and the prompt closed.
        logError("RateAppDialogHandler: {}", link.error());
    }
    Analytics::send("rate_us_btn", {{"progress", progress()}});
    // The flag is written before closing begins, so it does not depend on the animation finishing.
    if (PreferenceStore* prefs = GamePlayerStore::preferenceStore())
        prefs->setInt(GameDataKeys::GAME_DATA_RATED_APP_KEY, 1);
    CloseDialog([this] { returnHome(); });
}

void RateAppDialogHandler::SkipButton() {
    Analytics::send("rate_us_cancel_btn", {{"progess", progress()}});
    CloseDialog([this] { returnHome(); });
}

void RateAppDialogHandler::returnHome() {
    DialogController* controller = DialogController::instanceOrNull();
    CameraEffect* effect = controller ? controller->Effect() : nullptr;
    // With no dialog controller or no effect there is nothing to fade, so the scene changes at
    // once.
    if (!effect) {
        leaveTo(homeScene);
        return;
    }
    effect->FadeIn(animationDuration, [this] { leaveTo(homeScene); });
}

}  // namespace sl
