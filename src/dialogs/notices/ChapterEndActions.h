#pragma once
// Where the chapter's end leads: the seam between the complete dialog and the game around the
// story (the chapter controller, the account, the adverts and the reward dialog). The game
// installs its own; until then the stand-in replays the chapter from its first row and
// continues to the home scene when there is one, else ends the run.
#include <functional>

#include "platform/core/Engine.h"

namespace sl {

class ChapterEndActions {
  public:
    virtual ~ChapterEndActions() = default;
    // True when the device is online; otherwise the game shows its warning with `retry`.
    virtual bool isConnectingToInternet(std::function<void()> retry) = 0;
    // Whether an account is known; without one, continue does nothing.
    virtual bool hasAccount() const = 0;
    virtual bool isPayUser() const = 0;
    // How often the account finished this chapter before (its last book status record; 0 when
    // none).
    virtual int completeCount(int bookID, int chapterID) const = 0;
    virtual void PlayInterstitial() = 0;
    virtual void ReplayChapter() = 0;
    virtual void CompleteChapter(int rewardAmount, bool extra) = 0;
    // Opens the reward dialog, which completes the chapter with its reward.
    virtual void OpenRewardDialog() = 0;
};

// Without the game around the story: no account, no adverts, no rewards.
class StandaloneChapterEnd final : public ChapterEndActions {
  public:
    static constexpr const char* homeScene = "MainScene";

    bool isConnectingToInternet(std::function<void()>) override { return true; }
    bool hasAccount() const override { return true; }
    bool isPayUser() const override { return true; }
    int completeCount(int, int) const override { return 0; }
    void PlayInterstitial() override {}
    void ReplayChapter() override;
    void CompleteChapter(int rewardAmount, bool extra) override;
    void OpenRewardDialog() override { CompleteChapter(0, false); }
};

// The actions the complete dialog uses: the stand-in unless the game installs its own.
class ChapterEnd : public EngineService {
  public:
    ChapterEndActions& actions() { return installed_ ? *installed_ : standalone_; }
    // Null goes back to the stand-in. The caller keeps the actions alive.
    void install(ChapterEndActions* actions) { installed_ = actions; }

  private:
    StandaloneChapterEnd standalone_;
    ChapterEndActions* installed_ = nullptr;
};

}  // namespace sl
