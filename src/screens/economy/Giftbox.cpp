/*
 * Opens the store from a button that is visible only while a daily gift is obtainable and chapter
 * 1 has been completed at least once. The gift is polled in update, but the chapter flag is
 * refreshed only in onEnable.
 */
#include "screens/economy/Giftbox.h"

#include "monetization/DailyReward.h"
#include "platform/core/Node.h"
#include "platform/input/Button.h"
#include "platform/services/Analytics.h"
#include "screens/economy/IAPDialogHandler.h"
#include "state/GameData.h"

namespace sl {

void Giftbox::awake() {
    if (!giftboxButton) giftboxButton = node().find("giftboxButton");
    if (!giftboxButton) return;
    if (auto* button = giftboxButton->getComponent<Button>()) button->onClick.add([this] { btnOnPress(); });
}

void Giftbox::onEnable() {
    isFinishedChapter1 = false;
    if (!GameData::accountData) return;
    for (const BookStatusData& status : GameData::accountData->bookStatusData)
        if (status.chapter_id == 1 && status.complete_count > 0) isFinishedChapter1 = true;
}

void Giftbox::update() {
    const DailyReward* gift = DailyReward::instance();
    const bool show = gift && gift->RewardObtainable && isFinishedChapter1;
    // Compared first, so that setActive is called only on a change, not on each update.
    if (giftboxButton && giftboxButton->activeSelf() != show) giftboxButton->setActive(show);
}

void Giftbox::btnOnPress() {
    if (IAPDialogHandler* store = IAPDialogHandler::instanceOrNull()) store->ShowIAPDialog();
    Analytics::send("pressed_giftbox");
}

}  // namespace sl
