/*
 * Drives a chapter from loading to its end. The book's package arrives through a callback, the
 * script and resources are set up, and a routine reveals the screen and starts the interpreter;
 * from then on update() watches for row changes and stores each one it sees. chapterLoaded gates
 * saving and started_ gates row tracking, while isLoading keeps completion and replay requests
 * from overlapping. Both requests change local data only after a "200", then leave for home or
 * reload the chapter.
 */
#include "screens/gameplay/VNManager.h"

#include <charconv>

#include <fmt/format.h>

#include "content/AssetBundleManager.h"
#include "content/ChapterResourcesLoader.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/json/JsonReader.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/AlphaGroup.h"
#include "platform/services/Analytics.h"
#include "screens/LoadingSceneHandler.h"
#include "screens/ScreenNodes.h"
#include "screens/WarningDialogHandler.h"
#include "server/ServerDialogs.h"
#include "server/endpoints/API_UpdateUserAction.h"
#include "state/GameData.h"
#include "story/ChapterScript.h"
#include "story/audio/BGMusicHandler.h"
#include "story/data/GamePlayerStore.h"
#include "story/data/PlayerDataKeys.h"
#include "story/effects/CameraEffect.h"
#include "story/events/EventCenter.h"
#include "story/events/EventNames.h"
#include "story/interpreter/DialogController.h"

namespace sl {
namespace {

// Reads the saved row as a whole number. "12" gives 12, while an empty text, "12a" or a number too
// large for 32 bits gives 0, the chapter's start. The end check is what rejects "12a", since
// from_chars alone would accept its leading digits.
int32_t storedRow(int32_t bookID, int32_t chapterID) {
    const std::string text = GamePlayerStore::loadPlayerData(
        PlayerDataKeys::GAME_DATA_CHAPTER_CURRECT_ROW_KEY, bookID, chapterID);
    int32_t row = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), row);
    return ec == std::errc() && end == text.data() + text.size() ? row : 0;
}

int32_t selectedBook() {
    return GameData::bookMasterData ? GameData::bookMasterData->book_id : 0;
}

void showDisconnect(std::function<void()> retry) {
    ServerFailures::showDisconnected(std::move(retry));
}

}  // namespace

void VNManager::awake() {
    // Registering makes this object the one the singleton accessor returns. The two lookups only
    // fill members the scene left unset.
    registerInstance();
    if (!dialogController) dialogController = node().getComponent<DialogController>();
    if (!resourcesLoader) resourcesLoader = node().getComponent<ChapterResourcesLoader>();
}

void VNManager::start() {
    if (GameData::bookMasterData)
        LoadAssetBundledChapter(GameData::bookMasterData->book_id, GameData::selectedChapterID);
}

void VNManager::onEnable() {
    EventCenter& bus = EventCenter::instance();
    bus.AddObserver(EventNames::GamePaused, EventHandler::method(this, &VNManager::OnGamePaused));
    bus.AddObserver(EventNames::GameUnpaused, EventHandler::method(this, &VNManager::OnGameUnpaused));
    bus.AddObserver(EventNames::BackButtonPressed, EventHandler::method(this, &VNManager::OnBackPressed));
}

// Removes the same three handlers that onEnable() added, so the two lists must be kept in step.
void VNManager::onDisable() {
    EventCenter& bus = EventCenter::instance();
    bus.RemoveObserver(EventNames::GamePaused, EventHandler::method(this, &VNManager::OnGamePaused));
    bus.RemoveObserver(EventNames::GameUnpaused, EventHandler::method(this, &VNManager::OnGameUnpaused));
    bus.RemoveObserver(EventNames::BackButtonPressed,
                       EventHandler::method(this, &VNManager::OnBackPressed));
    // Leaving the scene: the position is saved and sent. A quit already saved and marked it.
    if (!quitting_) {
        saveProgress();
        if (chapterLoaded && GameData::getInstance()) GameData::getInstance()->UnmarkForResume();
    }
}

void VNManager::onApplicationPause(bool paused) {
    // Acts only on going into pause, not on coming back, and only once a chapter is loaded. The
    // progress is marked for resume because the system may end a paused game without any further
    // call.
    if (!paused || !chapterLoaded || !GameData::getInstance()) return;
    saveProgress();
    GameData::getInstance()->MarkForResume();
}

void VNManager::onApplicationQuit() {
    if (!isActiveAndEnabled() || !chapterLoaded || !GameData::getInstance()) return;
    // Set before the work below, so that an onDisable() following the quit skips its branch and
    // does not take the resume mark away again.
    quitting_ = true;
    saveProgress();
    GameData::getInstance()->MarkForResume();
}

void VNManager::saveProgress() {
    GameData* data = GameData::getInstance();
    // Without a loaded chapter there is no position worth keeping, and saving one would overwrite
    // the stored progress.
    if (!chapterLoaded || !data || !dialogController) return;
    data->SaveCurrentProgress(selectedBook(), GameData::selectedChapterID, currentRow());
}

int VNManager::currentRow() const {
    // Until startGame() has resumed the interpreter its row is not meaningful, so 0 is reported
    // instead.
    return dialogController && started_ ? dialogController->GetCurrectDesID() : 0;
}

// --- loading ---

void VNManager::LoadAssetBundledChapter(int32_t bookID, int32_t chapterID) {
    // Book 3 with language code "en" loads the bundle "book_3.en", so each language has its own
    // package.
    const std::string bundle = fmt::format("book_{}.{}", bookID, GameData::GameLanguageCode);
    AssetBundleManager::Instance().LoadAssetBundle(
        bundle, 0, [this, bookID, chapterID](const std::shared_ptr<Package>& package) {
            chapterArrived(bookID, chapterID, package);
        });
}

// Takes over the package: parse the script, read the saved row, gather the resources for it, write
// the resume data, then start. The row is read once and passed to every step, so the pictures
// prepared, the position sent and the row started all agree.
void VNManager::chapterArrived(int32_t bookID, int32_t chapterID,
                               const std::shared_ptr<Package>& package) {
    if (!dialogController) return;
    const std::string asset = fmt::format("Chapter {}", chapterID);
    // Chapter 2 is the text asset "Chapter 2". If it is missing or cannot be parsed, the error is
    // logged and the interpreter keeps the script it had.
    if (auto text = package->loadText(asset)) {
        auto script = ChapterScript::parse(*text, package->name() + "/" + asset);
        if (script)
            dialogController->setChapterScript(std::make_shared<ChapterScript>(std::move(*script)));
        else
            logError("VNManager : {} of {} cannot be read: {}", asset, package->name(), script.error());
    } else {
        logError("VNManager : {} has no {}; the script held stays", package->name(), asset);
    }
    const int32_t row = storedRow(bookID, chapterID);
    if (resourcesLoader) {
        // The loader needs the package before the two calls below, which gather from it.
        resourcesLoader->ResourcesBundle = package;
        resourcesLoader->LoadRequiredResources(dialogController->chapterScript(), row);
        // The first row's pictures are ready before the reveal, which then waits for nothing.
        resourcesLoader->PrepareRow(row);
    }
    chapterLoaded = true;
    // From here a killed game comes back into this chapter (each row entered is written too).
    if (PreferenceStore* prefs = GamePlayerStore::preferenceStore()) {
        prefs->setString(GameDataKeys::GAME_DATA_CURRENT_BOOK_KEY, std::to_string(bookID));
        prefs->setString(GameDataKeys::GAME_DATA_CURRENT_CHAPTER_KEY, std::to_string(chapterID));
    }
    // The row is passed directly rather than through saveProgress(), because currentRow() gives 0
    // until the interpreter has started.
    if (GameData* data = GameData::getInstance()) {
        data->MarkForResume();
        // The server learns of the chapter at once, so a resume after a crash finds it there.
        data->SaveCurrentProgress(bookID, chapterID, row);
    }
    StartGame(row);
}

void VNManager::StartGame(int desID) {
    startRoutine(startGame(desID));
}

// Starts the fade-out one frame after loading and resumes the interpreter one frame later. Without
// a camera effect the fade is skipped and the row still starts.
Routine VNManager::startGame(int desID) {
    co_await EndOfFrame{};
    if (CameraEffect* effect = dialogController ? dialogController->Effect() : nullptr)
        effect->FadeOut(revealSeconds);
    co_await EndOfFrame{};
    if (!dialogController) co_return;
    // -1 makes the first row count as new even when a replay begins at the index last seen.
    // started_ follows the resume, so update() does not look at the interpreter before it stands
    // on the wanted row.
    lastIndex_ = -1;
    dialogController->ResumeAtActionByID(desID);
    started_ = true;
}

// --- each row ---

void VNManager::update() {
    if (!started_ || !dialogController) return;
    // Row changes are found by polling: going from index 4 to 5 calls onRowEntered() once, and
    // later frames on 5 return early. The index is stored before the call, so a row is handled
    // once even if the handler returns early.
    const int index = dialogController->CurrentActionIndex();
    if (index == lastIndex_) return;
    lastIndex_ = index;
    onRowEntered();
}

void VNManager::onRowEntered() {
    const ActionList* row = dialogController->CurrectAction();
    if (!row) return;
    // Written at once and locally only: the server hears of it on pause, quit or exit.
    GamePlayerStore::savePlayerData(PlayerDataKeys::GAME_DATA_CHAPTER_CURRECT_ROW_KEY,
                                    std::to_string(row->des_id), selectedBook(),
                                    GameData::selectedChapterID);
    if (PreferenceStore* prefs = GamePlayerStore::preferenceStore()) {
        prefs->setString(GameDataKeys::GAME_DATA_CURRENT_DESID_KEY, std::to_string(row->des_id));
        // Newer than what the server holds: the next start sends it before taking the server's.
        prefs->setString(GameDataKeys::GAME_DATA_SEND_ROW_DATA_TO_SERVER_KEY, "false");
        // On disk before the row is on screen, so even a killed game comes back to it.
        prefs->commit();
    }
    // The listener is told last, after the row has been stored.
    if (rowEntered) rowEntered(*row);
}

// --- completing and replaying ---

void VNManager::CompleteChapter(int32_t rewardAmount, bool extra) {
    // The flag is shared with ReplayChapter(), so a double tap, or a replay during completion,
    // sends no second request.
    if (isLoading) return;
    isLoading = true;
    LoadingSceneHandler::ShowConnectingToServer(true);
    const std::string type = extra ? "book_complete_extra_reward" : "book_complete";
    API_UpdateUserAction::Call(
        selectedBook(), GameData::selectedChapterID, type, "", rewardAmount,
        [this, rewardAmount, extra](const std::string& body) {
            completeAnswered(body, rewardAmount, extra);
        },
        [this, rewardAmount, extra](const std::string&) {
            LoadingSceneHandler::ShowConnectingToServer(false);
            // Cleared before the disconnect dialog is shown, since its retry calls
            // CompleteChapter() and would otherwise be turned away by the guard. Amount and kind
            // of reward travel with the retry.
            isLoading = false;
            showDisconnect([this, rewardAmount, extra] { CompleteChapter(rewardAmount, extra); });
        });
}

// An unreadable body or a code other than "200" grants nothing and offers the same request again.
// After "200" the reward is paid and recorded, the chapter's status updated, the book moved on and
// the way home started.
void VNManager::completeAnswered(const std::string& body, int32_t rewardAmount, bool extra) {
    LoadingSceneHandler::ShowConnectingToServer(false);
    isLoading = false;
    auto answer = json::read<CommonAPI>(body);
    if (!answer) {
        showDisconnect([this, rewardAmount, extra] { CompleteChapter(rewardAmount, extra); });
        return;
    }
    if (answer->result_code != "200") {
        showDisconnect([this, rewardAmount, extra] { CompleteChapter(rewardAmount, extra); });
        return;
    }
    const int32_t book = selectedBook();
    const int32_t chapter = GameData::selectedChapterID;
    if (book == 1 && chapter == 1) Analytics::send("bk1_ch1_complete");
    const std::string type = extra ? "book_complete_extra_reward" : "book_complete";
    GameData* data = GameData::getInstance();
    if (data) {
        // The default amount of 0 passes through here as well: the completion is still recorded as
        // an action.
        data->addUserGemData(rewardAmount);
        data->addNewActionToAccountData(type, "", rewardAmount);
    }
    if (GameData::accountData && GameData::bookMasterData) {
        auto& statuses = GameData::accountData->bookStatusData;
        BookStatusData* last = nullptr;
        // There is no break, so with duplicate entries the last match is the one updated.
        for (BookStatusData& status : statuses)
            if (status.book_id == book && status.chapter_id == GameData::bookMasterData->chapter_id)
                last = &status;
        if (!last) {
            statuses.push_back({});
            // The pointer is taken after the insertion, so it refers to the stored entry and not
            // to a temporary.
            last = &statuses.back();
            last->book_id = book;
            last->chapter_id = GameData::bookMasterData->chapter_id;
        }
        last->is_completed_chapter = 1;
        // Counts repeated completions: an entry at 2 goes to 3, while is_completed_chapter just
        // stays 1.
        last->complete_count += 1;
    }
    GameData::isCompleteChapter = true;
    // Must come after the status update, which looks the entry up by this number. Finishing
    // chapter 3 marks the entry for 3 and then moves the book to 4.
    if (GameData::bookMasterData) GameData::bookMasterData->chapter_id += 1;
    PreferenceStore* prefs = GamePlayerStore::preferenceStore();
    // The default of 0 makes a player with no stored value count as not having rated. Without a
    // preference store the prompt is skipped and the game goes straight home.
    if (prefs && prefs->getInt(GameDataKeys::GAME_DATA_RATED_APP_KEY, 0) == 0) {
        EventCenter::instance().RaiseEvent(EventNames::UserNotRatedApp, this);
        // Until a rate prompt takes this event over, the game goes home by itself.
        if (EventCenter::instance().observerCount(EventNames::UserNotRatedApp) > 0) return;
    }
    startRoutine(leaveForHome());
}

Routine VNManager::coverScreen() {
    // Shared with the effect's callback, which may outlive this routine.
    auto covered = std::make_shared<bool>(false);
    // With no effect to call back, the flag is set here, or the wait below would never end.
    if (CameraEffect* effect = dialogController ? dialogController->Effect() : nullptr)
        effect->FadeIn(coverSeconds, [covered] { *covered = true; });
    else
        *covered = true;
    // Named, not a temporary: GCC destroys a co_await temporary's captures twice.
    WaitUntil untilCovered{[covered] { return *covered; }};
    co_await untilCovered;
}

// The scene switch is requested only after the cover is complete, so the player does not see the
// chapter being torn down.
Routine VNManager::leaveForHome() {
    BGMusicHandler::Instance().changeBGMusic(AudioClipRef{});
    co_await coverScreen();
    co_await LoadingSceneHandler::StartLoadingScene("MainScene");
}

void VNManager::ReplayChapter() {
    if (isLoading) return;
    isLoading = true;
    LoadingSceneHandler::ShowConnectingToServer(true);
    // Book and chapter are fixed at the tap and travel with the request, so the answer resets the
    // chapter that was asked for even if the selection changes meanwhile.
    const int32_t book = selectedBook();
    const int32_t chapter = GameData::selectedChapterID;
    API_UpdateUserAction::Call(
        book, chapter, "chapter_reset", "", GameData::chapterPrice,
        [this, book, chapter](const std::string& body) { replayAnswered(body, book, chapter); },
        [this](const std::string&) {
            // Unlike a failed completion, this offers no retry: a warning is shown and the player
            // has to ask for the replay again.
            LoadingSceneHandler::ShowConnectingToServer(false);
            ServerDialogs::installed().showWarning(localized("common_warning_title"),
                                                   localized("common_warning_disconServer"), {});
            isLoading = false;
        });
}

// Flag and overlay are reset first, so every answer leaves the buttons usable. An unreadable body
// or an unlisted code ends there, with no key taken and the chapter unchanged.
void VNManager::replayAnswered(const std::string& body, int32_t bookID, int32_t chapterID) {
    LoadingSceneHandler::ShowConnectingToServer(false);
    isLoading = false;
    auto answer = json::read<CommonAPI>(body);
    if (!answer) return;
    if (answer->result_code == "102") {
        ServerDialogs::installed().showWarning(localized("common_warning_title"), body, {});
    } else if (answer->result_code == "103") {
        EventCenter::instance().RaiseEvent(EventNames::NotEnoughGem, this);
    } else if (answer->result_code == "104") {
        EventCenter::instance().RaiseEvent(EventNames::NotEnoughKey, this);
    } else if (answer->result_code == "200") {
        Analytics::send("book", {{"reset_chapter", fmt::format("book_{}_chapter_{}", bookID, chapterID)}});
        Analytics::send("daily_consume_item", {{"key", 1}});
        if (GameData* data = GameData::getInstance()) {
            data->removeUserKeyData(GameData::chapterPrice);
            data->addNewActionToAccountData("chapter_reset", "", GameData::chapterPrice);
            // Done before the restart is launched, because the reload takes its start row from the
            // stored data.
            data->resetChapterData(bookID, chapterID);
        }
        startRoutine(restartChapter(bookID, chapterID));
    }
}

Routine VNManager::restartChapter(int32_t bookID, int32_t chapterID) {
    co_await coverScreen();
    // Row tracking stops once the screen is covered, so update() stores no row of the old run
    // while the package loads. startGame() turns it on again, and its fade-out lifts the cover.
    started_ = false;
    LoadAssetBundledChapter(bookID, chapterID);
}

// --- back button and pause ---

void VNManager::OnBackPressed() {
    if (isPaused || isShowBackBtnDialog) return;
    WarningDialogHandler* dialog = WarningDialogHandler::sceneDialog();
    if (!dialog) return;
    // Set only once a dialog has been found, because only the dialog's two callbacks clear it.
    // Setting it earlier would leave the back button dead in a scene without a dialog.
    isShowBackBtnDialog = true;
    dialog->createFunctionDialog(
        localized("gameplay_back_title"), localized("gameplay_back_msg"),
        [this] { isShowBackBtnDialog = false; },
        [this] {
            isShowBackBtnDialog = false;
            // If the main scene is already active by the time the player confirms, a second load
            // is not started.
            if (engine().scenes().activeScene().name() == "MainScene") return;
            startRoutine(leaveForHome());
        },
        localized("common_cancelBtn"), localized("common_yesBtn"));
}

void VNManager::OnGamePaused() {
    isPaused = true;
    // The panel is made transparent, not deactivated, so its node stays active during the pause.
    // isPaused also makes OnBackPressed() ignore the back button.
    if (DialogPanel) DialogPanel->setAlpha(0);
}

void VNManager::OnGameUnpaused() {
    isPaused = false;
    if (DialogPanel) DialogPanel->setAlpha(1);
}

}  // namespace sl
