/*
 * Sends one user action at a time and turns the server's answer into a result code for the caller.
 * `updateUserActionAPI` stores the action in the public send fields, `updateUserActionToServer`
 * builds the form from them, and `onAnswer` opens dialogs, raises events and calls back. Because
 * the action stays in those fields, a retry button can simply send again.
 */
#include "server/GamePlayController.h"

#include <memory>

#include "platform/core/Log.h"
#include "platform/json/JsonReader.h"
#include "platform/prefs/PreferenceStore.h"
#include "server/ServerAddress.h"
#include "server/ServerDialogs.h"
#include "server/URLHandler.h"
#include "state/GameData.h"
#include "story/data/GamePlayerStore.h"
#include "story/events/EventCenter.h"
#include "story/events/EventNames.h"

namespace sl {
namespace {

GamePlayController*& registered() {
    // Held inside a function, so it is set up before the first controller that registers, however
    // early that is.
    static GamePlayController* controller = nullptr;
    return controller;
}

}  // namespace

GamePlayController& GamePlayController::getInstance() {
    static std::unique_ptr<GamePlayController> bare;
    // The constructor registers the new object, which is why the next line can dereference
    // `registered()`. If an older bare controller is replaced here, its destructor runs after that
    // and leaves the new registration alone.
    if (!registered()) bare = std::make_unique<GamePlayController>();
    return *registered();
}

GamePlayController::GamePlayController() {
    if (registered()) logError("There are two instance of {}!", singletonName);
    registered() = this;
}

// Only the registered controller clears the pointer, so destroying one that was replaced does not
// unregister its successor.
GamePlayController::~GamePlayController() {
    if (registered() == this) registered() = nullptr;
}

void GamePlayController::updateUserActionAPI(std::string actionType, std::string actionContent,
                                             int32_t gem, StringCallback callBack) {
    // Checked before the send fields are written: they still describe the request in flight, and
    // its answer will use them.
    if (inFlight_) {
        logWarning("updateUserActionAPI : {} refused, {} is still being sent", actionType,
                   sendActionType);
        return;
    }
    sendActionType = std::move(actionType);
    sendActionContent = std::move(actionContent);
    sendGem = gem;
    sendCallBack = std::move(callBack);
    answeredKeyCount_.clear();
    GameData* data = GameData::getInstance();
    // Editor mode sends nothing and reports success at once, so the callback runs before this call
    // returns.
    if (data && data->isEditorMode) {
        if (sendCallBack) sendCallBack(std::string(ResultCode::ok));
        return;
    }
    updateUserActionToServer();
}

void GamePlayController::updateUserActionToServer() {
    // Checked again because a dialog's retry button comes straight here, perhaps while a newer
    // action is being sent. A retry sends whatever the fields hold by then.
    if (inFlight_) return;
    if (!ServerFailures::isConnectingToInternet([this] { updateUserActionToServer(); })) return;
    PreferenceStore* prefs = GamePlayerStore::preferenceStore();
    const ServerCallSettings& s = ServerAddress::settings();
    // `book_id` is 0 when no book is loaded. `language_code` is the device's language name here,
    // while `ServerAddress::commonFields` sends the game's language code.
    HttpFields form = {
        {"user_id", prefs ? prefs->getString(GameDataKeys::GAME_DATA_USER_ID_KEY, "") : ""},
        {"token", GameData::myToken},
        {"action_type", sendActionType},
        {"action_content", sendActionContent},
        {"book_id", std::to_string(GameData::bookMasterData ? GameData::bookMasterData->book_id : 0)},
        {"chapter_id", std::to_string(GameData::selectedChapterID)},
        {"price", std::to_string(sendGem)},
        {"app_version", s.appVersion},
        {"platform_type", ServerAddress::platformType()},
        {"language_code", s.systemLanguageName}};
    // Set before posting, so that the answer, whenever it comes, is what clears it.
    inFlight_ = true;
    URLHandler::getInstance().postUrlData(ServerAddress::url("/Quoria/update_user_action_api.php"),
                                          form, [this](const std::string& answer) { onAnswer(answer); });
}

void GamePlayController::onAnswer(const std::string& answer) {
    // Cleared first, since a retry from the warning below would otherwise be turned away as a
    // second request.
    inFlight_ = false;
    answeredKeyCount_.clear();
    if (answer.empty() || answer.find("error") != std::string::npos ||
        answer.find("maintenance") != std::string::npos) {
        // These two cases return without calling `sendCallBack`; the dialog takes over.
        if (answer.find("token error") != std::string::npos) {
            ServerFailures::showTokenError();
            return;
        }
        if (answer.find("maintenance") != std::string::npos) {
            ServerFailures::showMaintenance();
            return;
        }
        // The caller hears "error" right away, while the dialog still offers a retry. If that
        // succeeds, the same callback runs again with the new code, so it must allow for more than
        // one call.
        ServerFailures::showWarningText(answer, [this] { updateUserActionToServer(); });
        if (sendCallBack) sendCallBack("error");
        return;
    }
    logInfo("updateUserActionAPI postUrlData =={}{}", sendActionType, redactTokens(answer));
    Result<UserActionAPI> read = json::read<UserActionAPI>(answer);
    if (!read) logError("updateUserActionAPI : the answer is not JSON: {}", read.error());
    // An answer that cannot be read goes on as a default `UserActionAPI`, so the caller still gets
    // a callback.
    UserActionAPI response = read ? *read : UserActionAPI{};
    // Stored before the events are raised, so a listener that reads `answeredKeyCount` sees this
    // answer's number.
    answeredKeyCount_ = response.key_count;
    if (response.result_code == ResultCode::refused)
        ServerFailures::showWarningText(response.result, {});
    else if (response.result_code == ResultCode::notEnoughGem)
        EventCenter::instance().RaiseEvent(EventNames::NotEnoughGem, this);
    else if (response.result_code == ResultCode::notEnoughKey)
        EventCenter::instance().RaiseEvent(EventNames::NotEnoughKey, this);
    if (sendCallBack) sendCallBack(response.result_code);
}

}  // namespace sl
