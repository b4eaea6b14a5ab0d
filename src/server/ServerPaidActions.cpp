/*
 * Sends a paid choice to the game server and applies the answer to the local game state. doPayGem
 * checks for a purchase in flight, then for a network, and only then posts the action. Either
 * onAnswer or the error callback ends the request, and both clear inFlight_ and the connecting
 * overlay before anything else. onAnswer then picks one outcome by result code.
 */
#include "server/ServerPaidActions.h"

#include "platform/core/Log.h"
#include "platform/json/JsonReader.h"
#include "server/ServerDialogs.h"
#include "server/endpoints/API_UpdateUserAction.h"
#include "state/GameData.h"
#include "story/events/EventCenter.h"
#include "story/events/EventNames.h"

namespace sl {

bool ServerPaidActions::getPaidActionByKey(const PaidActionRequest& action) const {
    GameData* data = GameData::getInstance();
    return data && data->getPaidActionByKey(action.actionType, action.actionContent);
}

void ServerPaidActions::doPayGem(const PaidActionRequest& action, std::function<void()> take) {
    if (inFlight_) {
        logWarning("doPayGem : {} ignored, a purchase is still being sent", action.actionContent);
        return;
    }
    // Holds its own copies of the action and `take`, so a dialog button pressed later can run the
    // whole call again, guard and network check included.
    auto retry = [this, action, take] { doPayGem(action, take); };
    // Must stay ahead of setting inFlight_: a failed check returns with the flag clear, so the
    // retry passes the guard above.
    if (!ServerFailures::isConnectingToInternet(retry)) return;
    inFlight_ = true;
    ServerDialogs::installed().setConnecting(true);
    API_UpdateUserAction::Call(
        action.bookID, action.chapterID, action.actionType, action.actionContent, action.price,
        [this, action, take](const std::string& body) { onAnswer(action, take, body); },
        [this, retry](const std::string&) {
            inFlight_ = false;
            ServerDialogs::installed().setConnecting(false);
            ServerFailures::showDisconnected(retry);
        });
}

void ServerPaidActions::onAnswer(const PaidActionRequest& action,
                                 const std::function<void()>& take, const std::string& body) {
    // Cleared before `take` and the events run, so code they call may start another purchase.
    inFlight_ = false;
    ServerDialogs::installed().setConnecting(false);
    Result<CommonAPI> read = json::read<CommonAPI>(body);
    // An unreadable body gives an empty code, which matches no constant and ends in the last
    // branch.
    const std::string code = read ? read->result_code : std::string();
    GameData* data = GameData::getInstance();
    if (code == ResultCode::ok || code == ResultCode::acceptedWithoutCharge) {
        // With price 30, "200" removes 30 diamonds and "201" removes none. A failed removal is
        // only logged; the choice is still recorded and taken.
        if (data && code == ResultCode::ok && !data->removeUserGemData(action.price))
            logError("doPayGem : the server charged {} diamonds the game did not hold", action.price);
        if (playPurchaseSound) playPurchaseSound();
        if (data) data->addNewActionToAccountData(action.actionType, action.actionContent, action.price);
        if (take) take();
        EventCenter::instance().RaiseEvent(EventNames::CurrencyValueUpdated, this);
    } else if (code == ResultCode::refused) {
        ServerFailures::showWarningText(body, {});
    } else if (code == ResultCode::notEnoughGem) {
        EventCenter::instance().RaiseEvent(EventNames::NotEnoughGem, this);
    } else if (code == ResultCode::notEnoughKey) {
        EventCenter::instance().RaiseEvent(EventNames::NotEnoughKey, this);
    } else {
        logError("doPayGem : unexpected answer {}", redactTokens(body));
        ServerFailures::showDisconnected({});
    }
}

}  // namespace sl
