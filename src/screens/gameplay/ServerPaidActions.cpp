/*
 * Buys a paid choice through the server and applies the answer to the local account. doPayGem()
 * checks the connection, raises the overlay and sends the request; answered() lowers the overlay
 * and branches on the result code. inFlight_ spans the time from sending to either callback, so
 * one purchase at a time is under way. The caller's take callback runs only for "200" and "201".
 */
#include "screens/gameplay/ServerPaidActions.h"

#include "content/LocalizationManager.h"
#include "platform/core/Log.h"
#include "platform/json/JsonReader.h"
#include "platform/services/Analytics.h"
#include "screens/LoadingSceneHandler.h"
#include "screens/ScreenNodes.h"
#include "server/ServerDialogs.h"
#include "server/endpoints/API_UpdateUserAction.h"
#include "state/GameData.h"
#include "story/events/EventCenter.h"
#include "story/events/EventNames.h"

namespace sl {

// Asks the local account data, not the server; without GameData the action counts as not bought.
bool ServerPaidActions::getPaidActionByKey(const PaidActionRequest& action) const {
    GameData* data = GameData::getInstance();
    return data && data->getPaidActionByKey(action.actionType, action.actionContent);
}

void ServerPaidActions::doPayGem(const PaidActionRequest& action, std::function<void()> take) {
    // A second tap while the first purchase is with the server buys nothing more.
    if (inFlight_) return;
    // The check comes before inFlight_ is set, so the retry handed to it can call doPayGem() again
    // without being stopped by the guard above. Action and callback are captured by value because
    // the retry may run after this call has returned.
    if (!ServerFailures::isConnectingToInternet([this, action, take] { doPayGem(action, take); }))
        return;
    inFlight_ = true;
    LoadingSceneHandler::ShowConnectingToServer(true);
    API_UpdateUserAction::Call(
        action.bookID, action.chapterID, action.actionType, action.actionContent, action.price,
        [this, action, take](const std::string& body) { answered(body, action, take); },
        [this](const std::string&) {
            // Cleared on failure too, otherwise no further purchase could start. Nothing was
            // charged or taken, so the player can simply tap the choice again.
            inFlight_ = false;
            LoadingSceneHandler::ShowConnectingToServer(false);
            ServerDialogs::installed().showWarning(localized("common_warning_title"),
                                                   localized("common_warning_disconServer"), {});
        });
}

void ServerPaidActions::answered(const std::string& body, const PaidActionRequest& action,
                                 const std::function<void()>& take) {
    // Flag and overlay are reset before the body is read, so every path below, including the early
    // return for an unreadable answer, leaves the next purchase possible.
    inFlight_ = false;
    LoadingSceneHandler::ShowConnectingToServer(false);
    auto answer = json::read<CommonAPI>(body);
    if (!answer) {
        logError("Paid choice : the answer does not map: {}", answer.error());
        return;
    }
    const std::string& code = answer->result_code;
    GameData* data = GameData::getInstance();
    if (code == "102") {
        ServerDialogs::installed().showWarning(localized("common_warning_title"), body, {});
    } else if (code == "103") {
        EventCenter::instance().RaiseEvent(EventNames::NotEnoughGem, this);
    } else if (code == "104") {
        EventCenter::instance().RaiseEvent(EventNames::NotEnoughKey, this);
    } else if (code == "200" || code == "201") {
        // At a price of 20, "200" removes 20 diamonds and reports 20 as consumed, while "201"
        // skips both. Either way the action is recorded below.
        if (code == "200") {
            if (data) data->removeUserGemData(action.price);
            Analytics::send("daily_consume_item", {{"diamond", action.price}});
        }
        if (playPurchaseSound) playPurchaseSound();
        if (data) data->addNewActionToAccountData(action.actionType, action.actionContent, action.price);
        // The choice is taken after the account has been updated, and the currency event comes
        // last, so its observers find the new balance and the recorded action.
        if (take) take();
        EventCenter::instance().RaiseEvent(EventNames::CurrencyValueUpdated, this);
    }
}

}  // namespace sl
