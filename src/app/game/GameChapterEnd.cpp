/*
 * Answers the questions of a chapter's end from the global GameData and passes its actions on to
 * the game's singletons. It keeps no state of its own: each method looks up its target when
 * called, so it follows the current account, book and scene. Replaying or completing does nothing
 * when there is no VNManager.
 */
#include "app/game/GameChapterEnd.h"

#include "content/LocalizationManager.h"
#include "monetization/RewardedVideoAgent.h"
#include "platform/net/Reachability.h"
#include "screens/WarningDialogHandler.h"
#include "screens/economy/RewardDialogHandler.h"
#include "screens/gameplay/VNManager.h"
#include "state/GameData.h"

namespace sl {

// Returns at once in either case and never calls `retry` itself. Offline, the callback is handed
// to the warning dialog; if the scene has no such dialog it is dropped and the caller only gets
// false.
bool GameChapterEnd::isConnectingToInternet(std::function<void()> retry) {
    if (internetReachability() != NetworkReachability::notReachable) return true;
    if (WarningDialogHandler* dialog = WarningDialogHandler::sceneDialog()) {
        LocalizationManager& texts = LocalizationManager::Instance();
        dialog->warningDialogOpen(texts.GetLocalizedValue("common_warning_title"),
                                  texts.GetLocalizedValue("common_warning_disconServer"),
                                  std::move(retry));
    }
    return false;
}

bool GameChapterEnd::hasAccount() const {
    return GameData::accountData.has_value();
}

bool GameChapterEnd::isPayUser() const {
    return GameData::accountData && GameData::accountData->is_pay_user;
}

// The chapter of the selected book, from its last status record.
int GameChapterEnd::completeCount(int, int) const {
    if (!GameData::accountData || !GameData::bookMasterData) return 0;
    int book = GameData::bookMasterData->book_id;
    int chapter = GameData::selectedChapterID;
    int count = 0;
    // The loop runs on after a match, so a later record replaces an earlier one: matching records
    // with counts 1 and then 3 give 3. No match gives 0.
    for (const BookStatusData& status : GameData::accountData->bookStatusData)
        if (status.book_id == book && status.chapter_id == chapter) count = status.complete_count;
    return count;
}

void GameChapterEnd::PlayInterstitial() {
    RewardedVideoAgent::Instance().PlayInterstitial();
}

void GameChapterEnd::ReplayChapter() {
    if (VNManager* chapter = VNManager::Instance()) chapter->ReplayChapter();
}

void GameChapterEnd::CompleteChapter(int rewardAmount, bool extra) {
    if (VNManager* chapter = VNManager::Instance()) chapter->CompleteChapter(rewardAmount, extra);
}

void GameChapterEnd::OpenRewardDialog() {
    if (RewardDialogHandler* dialog = RewardDialogHandler::getInstance()) dialog->OpenDialog();
    else CompleteChapter(GameData::chapterCompleteReward, false);
}

}  // namespace sl
