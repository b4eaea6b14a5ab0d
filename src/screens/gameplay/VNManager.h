#pragma once
// The chapter controller of "GamePlayScene": loads the selected chapter from its book's
// package, gathers its resources, starts the interpreter at the row where the player left
// off, and keeps the position: the row shown is written locally as soon as it is entered (so
// a killed game resumes there), and the position is saved and sent on pause, quit and when
// the scene is left. It answers the back button and the pause events, and carries out the
// two server-confirmed endings: completing the chapter (with a diamond reward) and replaying
// it (for a key). Nothing is granted or taken before the server's "200".
#include <functional>
#include <memory>
#include <string>

#include "platform/core/Singleton.h"

namespace sl {

class AlphaGroup;
class ChapterResourcesLoader;
class DialogController;
class Package;
struct ActionList;

class VNManager : public SceneSingleton<VNManager> {
  public:
    static constexpr std::string_view singletonName = "VNManager";
    static constexpr double revealSeconds = 0.25;
    static constexpr double coverSeconds = 0.35;

    // Scene settings.
    AlphaGroup* DialogPanel = nullptr;
    DialogController* dialogController = nullptr;
    ChapterResourcesLoader* resourcesLoader = nullptr;
    // Told of every row entered (the game's --transcript).
    std::function<void(const ActionList&)> rowEntered;

    bool chapterLoaded = false;
    bool isPaused = false;
    bool isLoading = false;
    bool isShowBackBtnDialog = false;

    void LoadAssetBundledChapter(int32_t bookID, int32_t chapterID);
    void StartGame(int desID = 0);
    void ReplayChapter();
    void CompleteChapter(int32_t rewardAmount = 0, bool extra = false);

    // The row the player sees (its des_id), 0 before the first.
    int currentRow() const;

  protected:
    void awake() override;
    void start() override;
    void update() override;
    void onEnable() override;
    void onDisable() override;
    void onApplicationPause(bool paused) override;
    void onApplicationQuit() override;

  private:
    void chapterArrived(int32_t bookID, int32_t chapterID, const std::shared_ptr<Package>& package);
    Routine startGame(int desID);
    void onRowEntered();
    void completeAnswered(const std::string& body, int32_t rewardAmount, bool extra);
    void replayAnswered(const std::string& body, int32_t bookID, int32_t chapterID);
    Routine coverScreen();
    Routine leaveForHome();
    Routine restartChapter(int32_t bookID, int32_t chapterID);
    void OnBackPressed();
    void OnGamePaused();
    void OnGameUnpaused();
    void saveProgress();

    int lastIndex_ = -1;
    bool started_ = false;
    bool quitting_ = false;
};

}  // namespace sl
