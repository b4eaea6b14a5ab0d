/*
 * Drives the home scene by events: selecting a book copies it into GameData, and a play request
 * checks the book, selects it and starts its current chapter. A chapter without a saved row goes
 * to the server for charging first, then joins the path of a started one: download the book's
 * package, then load the play scene. A reset is charged the same way, changes the local data and
 * comes back in through the play request event. isLoading is the shared gate that keeps a second
 * play, reset or quit dialog out while one of these is under way. Answers and dialog buttons
 * arrive later, so the retry callbacks first check that this controller is still the registered
 * one.
 */
#include "screens/home/MainSceneController.h"

#include <fmt/format.h>

#include "content/AssetBundleManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/input/Input.h"
#include "platform/services/Analytics.h"
#include "platform/tween/TweenManager.h"
#include "screens/LoadingSceneHandler.h"
#include "screens/ScreenNodes.h"
#include "screens/WarningDialogHandler.h"
#include "screens/home/BookSystemDialog.h"
#include "screens/home/ChapterStatus.h"
#include "server/GamePlayController.h"
#include "server/ServerDialogs.h"
#include "state/GameData.h"
#include "story/events/EventCenter.h"
#include "story/events/EventNames.h"

namespace sl {
namespace {

// Returns a reference to the one static slot, so callers both read and assign it. It holds a plain
// pointer and owns nothing; awake fills it and onDestroy clears it.
MainSceneController*& registered() {
    static MainSceneController* controller = nullptr;
    return controller;
}

// Null when the parameter holds another type. The pointer reaches into the event's parameter, so
// it must not be kept after the handler returns.
const std::string* packageNamed(const std::any& parameter) {
    return std::any_cast<std::string>(&parameter);
}

// One table serves adding and removing, which keeps the two lists from drifting apart. The tables
// are rebuilt on each call, so removal depends on a handler being recognised by its object and
// method.
template <std::size_t N>
void subscribe(const std::pair<std::string_view, EventHandler> (&handlers)[N], bool on) {
    EventCenter& bus = EventCenter::instance();
    for (const auto& [name, handler] : handlers) {
        if (on)
            bus.AddObserver(name, handler);
        else
            bus.RemoveObserver(name, handler);
    }
}

std::string chapterName(int32_t book, int32_t chapter) {
    return fmt::format("book_{}_chapter_{}", book, chapter);
}

}  // namespace

MainSceneController* MainSceneController::getInstance() {
    if (!registered()) logError("MainSceneController instance not instantiate!");
    return registered();
}

// A second controller is logged but still takes over the slot. Tweens left running from the
// previous scene are killed here, before they can touch nodes that are gone.
void MainSceneController::awake() {
    if (registered() && registered() != this) logError("There are two instance of MainSceneController!");
    registered() = this;
    engine().service<TweenManager>().killAll();
}

// Clears the slot only if it is still this controller's: when a newer one has taken over,
// destroying the old one must not unregister it.
void MainSceneController::onDestroy() {
    if (registered() == this) registered() = nullptr;
}

// After a completed chapter the dialog opens by itself. The flag is cleared afterwards so the next
// visit to the home screen does not open it again, and reaching this screen also withdraws the
// mark for resuming a chapter.
void MainSceneController::start() {
    if (GameData::isCompleteChapter) {
        OpenNextChapterDialog();
        GameData::isCompleteChapter = false;
    }
    if (Node* bar = findSceneNode("CurrencyBar"))
        if (Node* chapter = bar->find("chapterText")) setChildText(*chapter, "", "");
    if (GameData* data = GameData::getInstance()) data->UnmarkForResume();
}

// The selection goes out before the dialog is requested, so that GameData and the other listeners
// already hold the book when the dialog opens. This controller hears its own event too, through
// onBookSelected, which needs onEnable to have run.
void MainSceneController::OpenNextChapterDialog() {
    EventCenter& bus = EventCenter::instance();
    bus.RaiseEvent(EventNames::BookShelfBookSelected, this, GameData::bookMasterData);
    bus.RaiseEvent(EventNames::RequestSystemDialog, this, std::string(BookSystemDialog::typeName));
}

// --- events ---

void MainSceneController::onEnable() { listen(true); }

// The download handlers are subscribed separately and may be active or not; listenToDownload copes
// with both.
void MainSceneController::onDisable() {
    listen(false);
    listenToDownload(false);
}

void MainSceneController::listen(bool on) {
    const std::pair<std::string_view, EventHandler> handlers[] = {
        {EventNames::GamePaused, EventHandler::method(this, &MainSceneController::onGamePaused)},
        {EventNames::GameUnpaused, EventHandler::method(this, &MainSceneController::onGameUnpaused)},
        {EventNames::LoadingEntered, EventHandler::method(this, &MainSceneController::onLoadingEntered)},
        {EventNames::LoadingExited, EventHandler::method(this, &MainSceneController::onLoadingExited)},
        {EventNames::BookShelfPlayRequested, EventHandler::method(this, &MainSceneController::onPlayRequested)},
        {EventNames::BookShelfBookSelected, EventHandler::method(this, &MainSceneController::onBookSelected)},
        {EventNames::OpenedPopup, EventHandler::method(this, &MainSceneController::onModalOpened)},
        {EventNames::ClosedPopup, EventHandler::method(this, &MainSceneController::onModalClosed)}};
    subscribe(handlers, on);
}

// The cast needs exactly a shared pointer to a book. Another type or an empty pointer is ignored,
// so the present selection stays.
void MainSceneController::onBookSelected(const void*, const std::any& parameter) {
    if (const auto* book = std::any_cast<std::shared_ptr<BookShelfData::Book>>(&parameter))
        if (*book) SelectBook(*book);
}

// The chapter is taken from the book's own current one: a book with chapter_id 3 selects chapter
// 3, replacing whatever was selected before.
void MainSceneController::SelectBook(const std::shared_ptr<BookShelfData::Book>& book) {
    GameData::selectedChapterID = book->chapter_id;
    GameData::bookMasterData = book;
}

// Refuses what cannot be played before touching the selection. With total_chapter 10, a chapter_id
// of 1 to 10 is played, while 0 or 11 is logged and dropped; 11 is what a finished book would
// have.
void MainSceneController::onPlayRequested(const void*, const std::any& parameter) {
    const auto* held = std::any_cast<std::shared_ptr<BookShelfData::Book>>(&parameter);
    const std::shared_ptr<BookShelfData::Book> book = held ? *held : nullptr;
    if (!book) {
        logError("Book is empty!");
        return;
    }
    if (book->total_chapter <= 0) {
        logError("This book have no chapter!");
        return;
    }
    if (book->chapter_id <= 0 || book->chapter_id > book->total_chapter) {
        logError("This book is not playable!");
        return;
    }
    SelectBook(book);
    PlaySelectedChapter();
}

// --- playing ---

bool MainSceneController::online(void (MainSceneController::*retry)()) {
    // The retry may run long after this call. Comparing the registered pointer with this touches
    // no member, so it holds even when the controller has been destroyed meanwhile.
    return ServerFailures::isConnectingToInternet([this, retry] {
        if (registered() == this) (this->*retry)();
    });
}

// The gate closes at once, so a second press does nothing. On the good path it stays closed
// through the charge and the download until the scene changes.
void MainSceneController::PlaySelectedChapter() {
    if (isLoading) return;
    isLoading = true;
    // Opened again before leaving, because the retry calls this same method and would be turned
    // away by its first line.
    if (!online(&MainSceneController::PlaySelectedChapter)) {
        isLoading = false;
        return;
    }
    const int32_t book = GameData::bookMasterData->book_id;
    const int32_t chapter = GameData::selectedChapterID;
    Analytics::send("book", {{"chapter_start", chapterName(book, chapter)}});
    if (book == 1 && chapter == 1) Analytics::send("bk1_ch1_play");
    // No saved row means the chapter was never started, so the server has to accept the charge
    // first and the download waits for startAnswered.
    if (!chapterHasSavedRow(book, chapter)) {
        LoadingSceneHandler::ShowConnectingToServer(true);
        GamePlayController::getInstance().updateUserActionAPI(
            "book_start", "", GameData::chapterPrice, [this](const std::string& code) { startAnswered(code); });
        return;
    }
    downloadSelectedBook();  // started before: it resumes for free
}

// Only a "200" followed by keys actually taken leads to the download, and that path returns with
// isLoading still set. The other paths fall through to the last line, which frees the screen.
void MainSceneController::startAnswered(const std::string& code) {
    LoadingSceneHandler::ShowConnectingToServer(false);
    GameData* data = GameData::getInstance();
    if (code == "200" && data) {
        data->addNewActionToAccountData("book_start", "", GameData::chapterPrice);
        // The chapter is marked as started only once the keys are gone; from then on
        // chapterHasSavedRow decides whether playing it is charged again.
        if (takeChargedKeys(*data)) {
            Analytics::send("daily_consume_item", {{"key", 1}});
            data->startChapter(GameData::bookMasterData->book_id, GameData::selectedChapterID);
            downloadSelectedBook();
            return;
        }
        // The keys did not suffice: the book is announced again so that listeners refresh, and the
        // player is told why nothing starts.
        EventCenter::instance().RaiseEvent(EventNames::BookShelfBookSelected, this, GameData::bookMasterData);
        if (WarningDialogHandler* dialog = WarningDialogHandler::sceneDialog())
            dialog->warningDialogOpen(localized("main_noHeart_title"), localized("main_noHeart_msg"));
    }
    isLoading = false;
}

// The count the server answered, when it gives one: a start or reset it had taken already (a
// second reset with nothing played between) answers "200" again without taking another key.
bool MainSceneController::takeChargedKeys(GameData& data) {
    // When the server's count was followed, the charge is already in it, and subtracting the price
    // as well would count it twice. Without such a count the chapter price is taken from the local
    // keys, and the result tells whether that worked.
    if (data.followServerKeyCount(GamePlayController::getInstance().answeredKeyCount())) return true;
    return data.removeUserKeyData(GameData::chapterPrice);
}

// The handlers are in place before the request, so a package that is reported at once is not
// missed.
void MainSceneController::downloadSelectedBook() {
    LoadingSceneHandler::ShowConnectingToServer(true);
    listenToDownload(true);
    AssetBundleManager::Instance().LoadAssetBundle(GameData::selectedBundleName());
}

// Here the package name travels as the sender, a pointer to a std::string, and the parameter holds
// the progress. Downloads of other packages share the bus and are filtered out by name; progress
// is accepted as float or double.
void MainSceneController::onAssetBundleDownloading(const void* sender, const std::any& parameter) {
    const auto* name = static_cast<const std::string*>(sender);
    if (!name || *name != GameData::selectedBundleName()) return;
    if (const auto* progress = std::any_cast<float>(&parameter))
        LoadingSceneHandler::SetLoadingPercentage(*progress);
    else if (const auto* wide = std::any_cast<double>(&parameter))
        LoadingSceneHandler::SetLoadingPercentage(static_cast<float>(*wide));
}

// Listening stops first, so a repeated event cannot start the scene load twice. isLoading is left
// set, since the screen is on its way out.
void MainSceneController::onAssetBundleDownloaded(const void*, const std::any& parameter) {
    const std::string* name = packageNamed(parameter);
    if (!name || *name != GameData::selectedBundleName()) return;
    listenToDownload(false);
    LoadingSceneHandler::ShowConnectingToServer(false);
    startRoutine(LoadingSceneHandler::StartLoadingScene("GamePlayScene"));
}

void MainSceneController::onAssetBundleDownloadError(const void*, const std::any& parameter) {
    const std::string* name = packageNamed(parameter);
    if (!name || *name != GameData::selectedBundleName()) return;
    listenToDownload(false);
    LoadingSceneHandler::ShowConnectingToServer(false);
    // Copied because name points into the event's parameter, while the retry callback lives on in
    // the dialog.
    const std::string package = *name;
    // Goes straight back to the download rather than through PlaySelectedChapter, whose gate is
    // still closed and which would report the chapter start a second time.
    auto retry = [this, package] {
        if (registered() != this) return;
        downloadSelectedBook();
    };
    // Besides the retry, a way back to the shelf: a package that cannot be had must not hold
    // the screen. The chapter's keys are already paid, so playing it later resumes for free.
    auto giveUp = [this] {
        if (registered() == this) isLoading = false;
    };
    // With no dialog in the scene there is no cancel button to call giveUp, so the gate is opened
    // here before the plain warning is shown.
    WarningDialogHandler* dialog = WarningDialogHandler::sceneDialog();
    if (!dialog) {
        isLoading = false;
        ServerDialogs::installed().showWarning("Failed to connect server", "Please try again later", {});
        return;
    }
    dialog->createFunctionDialog("Failed to connect server", "Please try again later", giveUp, retry,
                                 localized("common_cancelBtn"), localized("common_retryBtn"));
    logWarning("MainScene : the package {} could not be had", package);
}

// The flag makes repeated calls harmless: a finished download switches listening off, and
// onDisable may then switch it off again without removing anything twice.
void MainSceneController::listenToDownload(bool on) {
    if (on == downloadListening_) return;
    downloadListening_ = on;
    const std::pair<std::string_view, EventHandler> handlers[] = {
        {EventNames::AssetBundleDownloading,
         EventHandler::method(this, &MainSceneController::onAssetBundleDownloading)},
        {EventNames::AssetBundleDownloaded, EventHandler::method(this, &MainSceneController::onAssetBundleDownloaded)},
        {EventNames::AssetBundleDownloadError,
         EventHandler::method(this, &MainSceneController::onAssetBundleDownloadError)}};
    subscribe(handlers, on);
}

// --- resets ---

void MainSceneController::ResetSelectedBook() {
    // For book 5 the server gets "reset_book_5" as content. The steps passed on run only after the
    // server has accepted.
    if (!GameData::bookMasterData) return;
    sendReset("book_reset", fmt::format("reset_book_{}", GameData::bookMasterData->book_id),
              &MainSceneController::ResetSelectedBook, [](GameData& data, BookShelfData::Book& book) {
                  data.resetBookData();
                  Analytics::send("book", {{"reset_book", fmt::format("reset_book_{}", book.book_id)}});
                  // Both places must go back to 1: the replay selects the book again and copies
                  // book.chapter_id over selectedChapterID, so setting the latter alone would be
                  // undone.
                  GameData::selectedChapterID = 1;
                  book.chapter_id = 1;
              });
}

void MainSceneController::ResetSelectedChapter() {
    if (!GameData::bookMasterData) return;
    // The chapter the dialog shows as current, which its selection may have moved on.
    SelectBook(GameData::bookMasterData);
    sendReset("chapter_reset", chapterName(GameData::bookMasterData->book_id, GameData::selectedChapterID),
              &MainSceneController::ResetSelectedChapter, [](GameData& data, BookShelfData::Book& book) {
                  // The selection made before sending still names the chapter being reset, so
                  // server content and analytics carry the same name, such as "book_2_chapter_3".
                  Analytics::send("book", {{"reset_chapter", chapterName(book.book_id, GameData::selectedChapterID)}});
                  Analytics::send("daily_consume_item", {{"key", 1}});
                  data.resetChapterData();
              });
}

// The reset is charged by the server; on its "200" the keys go locally, the rows are reset and
// the chapter plays (resuming for free from the row the reset left).
void MainSceneController::sendReset(const std::string& type, const std::string& content,
                                    void (MainSceneController::*retry)(), ResetSteps steps) {
    // The connection is checked before the gate closes, so a retry that starts again from the
    // calling reset method is not blocked by it.
    if (isLoading || !online(retry)) return;
    isLoading = true;
    LoadingSceneHandler::ShowConnectingToServer(true);
    GamePlayController::getInstance().updateUserActionAPI(
        type, content, GameData::chapterPrice, [this, type, steps = std::move(steps)](const std::string& code) {
            LoadingSceneHandler::ShowConnectingToServer(false);
            // Must come before the play request below: PlaySelectedChapter returns immediately
            // while isLoading is set.
            isLoading = false;
            GameData* data = GameData::getInstance();
            // A shared pointer of its own keeps the book alive through the steps and the event,
            // even if the selection changes meanwhile.
            const auto book = GameData::bookMasterData;
            if (code != "200" || !data || !book) return;
            data->addNewActionToAccountData(type, "", GameData::chapterPrice);
            takeChargedKeys(*data);
            steps(*data, *book);
            // Playing goes through the event, so the reset book passes the same checks and
            // selection as one picked in the dialog.
            EventCenter::instance().RaiseEvent(EventNames::BookShelfPlayRequested, this, book);
        });
}

// --- the back key ---

void MainSceneController::update() {
    // The key is dropped, not saved for later, while the quit dialog, a pause, a load or an open
    // popup has the screen.
    if (!engine().service<Input>().backPressed()) return;
    if (isShowBackBtnDialog || isPaused || isLoading || openModals_ > 0) return;
    showQuitDialog();
}

void MainSceneController::showQuitDialog() {
    WarningDialogHandler* dialog = WarningDialogHandler::sceneDialog();
    if (!dialog) return;
    // Set only once a dialog is known to exist; otherwise no button would clear it and the back
    // key would stay dead. Both buttons reset it.
    isShowBackBtnDialog = true;
    dialog->createFunctionDialog(
        localized("main_back_title"), localized("main_back_msg"),
        [this] { isShowBackBtnDialog = false; },
        [this] {
            isShowBackBtnDialog = false;
            engine().requestQuit();
        },
        localized("common_cancelBtn"), localized("common_yesBtn"));
}

}  // namespace sl
