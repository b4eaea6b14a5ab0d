/*
 * Answers a paid request before returning: it logs the price, plays the sound if one is connected,
 * then runs `take` if there is one.
 */
#include "dialogs/choices/PaidActionGateway.h"

#include "platform/core/Log.h"

namespace sl {

void AuthoringPaidActions::doPayGem(const PaidActionRequest& action, std::function<void()> take) {
    logInfo(
        "Paid choice taken without charging (authoring): {} \"{}\" of book {} chapter {} "
        "costs {} diamonds",
        action.actionType, action.actionContent, action.bookID, action.chapterID, action.price);
    if (playPurchaseSound) playPurchaseSound();
    if (take) take();
}

}  // namespace sl
