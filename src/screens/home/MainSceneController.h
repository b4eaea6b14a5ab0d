#pragma once
// The home scene's controller: plays the chapter the dialog asks for, resets a book or a
// chapter, and asks before the back key quits. Every start of a chapter never started, and
// every reset, is charged by the server first; only on its "200" does the local count follow
// what the server took.
// A started chapter resumes for free. Then the book's package is fetched and the chapter
// scene loads.
#include <any>
#include <functional>
#include <memory>

#include "platform/core/Component.h"
#include "server/records/BookShelfData.h"

namespace sl {

class GameData;

class MainSceneController : public Component {
  public:
    static MainSceneController* getInstance();

    bool isLoading = false;
    bool isShowBackBtnDialog = false;
    bool isPaused = false;

    void PlaySelectedChapter();
    void ResetSelectedBook();
    void ResetSelectedChapter();
    void SelectBook(const std::shared_ptr<BookShelfData::Book>& book);
    void OpenNextChapterDialog();
    void showQuitDialog();

  protected:
    void awake() override;
    void start() override;
    void update() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

  private:
    void onBookSelected(const void* sender, const std::any& parameter);
    void onPlayRequested(const void* sender, const std::any& parameter);
    void onGamePaused() { isPaused = true; }
    void onGameUnpaused() { isPaused = false; }
    void onLoadingEntered() { isLoading = true; }
    void onLoadingExited() { isLoading = false; }
    void onModalOpened() { ++openModals_; }
    void onModalClosed() { openModals_ = std::max(0, openModals_ - 1); }
    void onAssetBundleDownloading(const void* sender, const std::any& parameter);
    void onAssetBundleDownloaded(const void* sender, const std::any& parameter);
    void onAssetBundleDownloadError(const void* sender, const std::any& parameter);

    using ResetSteps = std::function<void(GameData& data, BookShelfData::Book& book)>;
    void startAnswered(const std::string& code);
    bool takeChargedKeys(GameData& data);
    void sendReset(const std::string& type, const std::string& content, void (MainSceneController::*retry)(),
                   ResetSteps steps);
    void downloadSelectedBook();
    void listenToDownload(bool on);
    void listen(bool on);
    bool online(void (MainSceneController::*retry)());

    bool downloadListening_ = false;
    int openModals_ = 0;  // popups open (they do not pause the screen): the back key is theirs
};

}  // namespace sl
