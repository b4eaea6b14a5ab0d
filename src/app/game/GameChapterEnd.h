#pragma once
// Where the chapter's end leads in the game: the chapter controller replays or completes the
// chapter, the account says whether it was finished before and whether an advert is due (the
// advert agent plays it), the warning dialog asks for a connection, and a first completion
// opens the scene's reward dialog (without one it completes with the standard reward).
#include "dialogs/notices/ChapterEndActions.h"

namespace sl {

class GameChapterEnd final : public ChapterEndActions {
  public:
    bool isConnectingToInternet(std::function<void()> retry) override;
    bool hasAccount() const override;
    bool isPayUser() const override;
    int completeCount(int bookID, int chapterID) const override;
    void PlayInterstitial() override;
    void ReplayChapter() override;
    void CompleteChapter(int rewardAmount, bool extra) override;
    void OpenRewardDialog() override;
};

}  // namespace sl
