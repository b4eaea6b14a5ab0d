/*
 * Keeps the session, the two currencies and the reading position in memory, and mirrors the counts
 * and the position to preferences. Currency changes update both copies before raising the event,
 * so listeners find them in agreement. Account data and configuration must be loaded before the
 * free-key timer can grant anything. Progress is stored locally first and sent from those stored
 * values, which lets a failed send be repeated without its original arguments. Session data is
 * static and outlives the instance, while the counts belong to the instance.
 */
#include "state/GameData.h"

#include <charconv>

#include "platform/core/Log.h"
#include "platform/json/JsonReader.h"
#include "platform/prefs/PreferenceStore.h"
#include "state/ProgressServerLink.h"
#include "story/data/GamePlayerStore.h"
#include "story/data/PlayerDataKeys.h"
#include "story/events/EventCenter.h"
#include "story/events/EventNames.h"

namespace sl {
namespace {

// Decimal text as an int32; none when it does not parse whole.
std::optional<int32_t> parseDecimal(std::string_view text) {
    int32_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The error code covers text without leading digits and values outside int32; the end check
    // rejects leftovers, so "12" gives 12 but "12a" gives none.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::string rowKeyValue(int32_t value) {
    return std::to_string(value);
}

void setRowKey(int32_t bookID, int32_t chapterID, std::string_view value) {
    GamePlayerStore::savePlayerData(PlayerDataKeys::GAME_DATA_CHAPTER_CURRECT_ROW_KEY, value,
                                    bookID, chapterID);
}

}  // namespace

PreferenceStore* GameData::prefs() {
    return GamePlayerStore::preferenceStore();
}

std::string GameData::GAME_SERVER_URL() {
    GameData* data = instance();
    return data ? data->m_GAME_SERVER_URL : "NotInit";
}

// Static, so it works without an instance; for the same reason it leaves the instance's gem and
// key counts, and their stored mirrors, as they are.
void GameData::clearSession() {
    myToken.clear();
    accountData.reset();
    gameConfig.reset();
    bookMasterData.reset();
    forceUpgradeData.reset();
    userBookListData.clear();
    selectedChapterID = 0;
    selectedCategoryID = 0;
    isCompleteChapter = false;
    keyCountDownTimeInSecond = 9999999.0;
    nextFreeKeyTime = earliestUtcTime();
}

std::string GameData::selectedBundleName() {
    return bookMasterData ? bookMasterData->bundle_name(GameLanguageCode) : std::string();
}

void GameData::awake() {
    claimInstance();
}

// Logged at start rather than on creation: the runtime sets the address after it adds us.
void GameData::start() {
    if (instance() == this) logInfo("Server URL:{}", GAME_SERVER_URL());
}

int32_t GameData::loadUserGemData() const {
    return prefs() ? static_cast<int32_t>(prefs()->getInt(GameDataKeys::GAME_DATA_GEM_KEY, 0)) : 0;
}

int32_t GameData::loadUserKeyData() const {
    return prefs() ? static_cast<int32_t>(prefs()->getInt(GameDataKeys::GAME_DATA_KEY_KEY, 0)) : 0;
}

void GameData::initCurrencyData() {
    // In editor mode the counts set on the scene stay in force.
    if (isEditorMode || !accountData) return;
    // Counts that are not numbers keep the ones held, so a bad answer never zeroes a wallet.
    if (auto g = parseDecimal(accountData->gem_count)) gem = *g;
    else logWarning("GameData : gem_count is not a number: '{}'", accountData->gem_count);
    if (auto k = parseDecimal(accountData->key_count)) key = *k;
    else logWarning("GameData : key_count is not a number: '{}'", accountData->key_count);
    // Written even when a count did not parse; the mirror then receives the value still held.
    storeCount(GameDataKeys::GAME_DATA_GEM_KEY, gem);
    storeCount(GameDataKeys::GAME_DATA_KEY_KEY, key);
    // The server's next free key, so the local timer counts to the same moment (the epoch: none due).
    if (auto due = parseUtcTime(accountData->free_key_date); due && *due > UtcTime{}) nextFreeKeyTime = *due;
    EventCenter::instance().RaiseEvent(EventNames::CurrencyValueUpdated, this);
}

// Without a store the count changes in memory alone, and callers are not told.
void GameData::storeCount(std::string_view prefKey, int32_t value) {
    if (prefs()) prefs()->setInt(prefKey, value);
}

void GameData::addUserGemData(int32_t amount) {
    storeCount(GameDataKeys::GAME_DATA_GEM_KEY, gem + amount);
    gem += amount;
    EventCenter::instance().RaiseEvent(EventNames::CurrencyValueUpdated, this);
}

void GameData::addUserKeyData(int32_t amount) {
    storeCount(GameDataKeys::GAME_DATA_KEY_KEY, key + amount);
    key += amount;
    EventCenter::instance().RaiseEvent(EventNames::CurrencyValueUpdated, this);
}

// Unlike keys, gems are really spent in editor mode too. Spending the exact balance is allowed and
// leaves 0.
bool GameData::removeUserGemData(int32_t amount) {
    if (gem - amount < 0) {
        logError("no more gem");
        return false;
    }
    storeCount(GameDataKeys::GAME_DATA_GEM_KEY, gem - amount);
    gem -= amount;
    EventCenter::instance().RaiseEvent(EventNames::CurrencyValueUpdated, this);
    return true;
}

bool GameData::removeUserKeyData(int32_t amount) {
    // Reports success without deducting, so chapters can be opened freely in editor mode.
    if (isEditorMode) return true;
    if (key < amount) {
        logError("no more key");
        return false;
    }
    // Without a configuration the maximum is 0, which a permitted spend cannot go below, so the
    // timer is left alone.
    int32_t maxKeys = gameConfig ? gameConfig->max_free_key_count : 0;
    // The free-key clock starts only when a spend crosses from full to below full. With a maximum
    // of 5, going from 5 to 4 starts a new period; going from 4 to 3 must not, or every spend
    // would push back the key already on its way; going from 7 to 6 is still full.
    if (key >= maxKeys && key - amount < maxKeys) {
        int32_t period = gameConfig ? gameConfig->each_free_key_time : 0;
        nextFreeKeyTime = utcNow() + std::chrono::seconds(period);
    }
    key -= amount;
    storeCount(GameDataKeys::GAME_DATA_KEY_KEY, key);
    EventCenter::instance().RaiseEvent(EventNames::CurrencyValueUpdated, this);
    return true;
}

// Works by difference so that a drop can start the free-key clock in removeUserKeyData: holding 5
// with an answer of "3" spends 2, and "8" grants 3. An equal count returns true without raising an
// event.
bool GameData::followServerKeyCount(std::string_view keyCount) {
    const std::optional<int32_t> count = parseDecimal(keyCount);
    if (!count || *count < 0) return false;
    if (*count < key) return removeUserKeyData(key - *count);
    if (*count > key) addUserKeyData(*count - key);
    return true;
}

void GameData::UpdateTimer() {
    if (!accountData || !gameConfig) return;
    const std::chrono::seconds period{gameConfig->each_free_key_time};
    if (period.count() <= 0) {
        // A period of zero would grant keys for ever in one call.
        logWarning("GameData : each_free_key_time is {}, no free keys", period.count());
        return;
    }
    // Read once, so every pass of the loop measures against the same moment.
    const UtcTime now = utcNow();
    auto countdown = [&] {
        return std::chrono::duration<double>(nextFreeKeyTime - now).count();
    };
    keyCountDownTimeInSecond = countdown();
    // Catches up on time spent away. With a period of 600 and a key due 1300 seconds ago, the
    // countdown goes -1300, -700, -100, 500, granting three keys. Each grant raises its own
    // currency event.
    while (keyCountDownTimeInSecond <= 0) {
        // At the maximum the due time is not moved on, and the countdown stays at or below zero
        // until a spend below the maximum starts a new period.
        if (key >= gameConfig->max_free_key_count) break;
        addUserKeyData(1);
        // Advances from the previous due time rather than from now, so the part of a period
        // already waited counts towards the next key.
        nextFreeKeyTime += period;
        keyCountDownTimeInSecond = countdown();
    }
}

void GameData::setAllowSoundEffect(std::string_view value) {
    if (prefs()) prefs()->setString(GameDataKeys::GAME_DATA_PLAY_SOUND_KEY, value);
}

// An empty result means either that nothing was stored or that there is no store; the caller picks
// the default.
std::string GameData::getAllowSoundEffect() const {
    return prefs() ? prefs()->getString(GameDataKeys::GAME_DATA_PLAY_SOUND_KEY, "") : "";
}

void GameData::setAllowBGEffect(std::string_view value) {
    if (prefs()) prefs()->setString(GameDataKeys::GAME_DATA_PLAY_MUSIC_KEY, value);
}

std::string GameData::getAllowBGEffect() const {
    return prefs() ? prefs()->getString(GameDataKeys::GAME_DATA_PLAY_MUSIC_KEY, "") : "";
}

void GameData::startChapter(int32_t bookID, int32_t chapterID) {
    logInfo("Starting Chapter : {} - {}", bookID, chapterID);
    setRowKey(bookID, chapterID, "0");
}

void GameData::resetChapterData(int32_t bookID, int32_t chapterID) {
    logInfo("Reseting Chapter : {} - {}", bookID, chapterID);
    setRowKey(bookID, chapterID, "0");
}

void GameData::resetChapterData() {
    if (!bookMasterData) {
        logError("GameData : no book selected, nothing to reset");
        return;
    }
    resetChapterData(bookMasterData->book_id, selectedChapterID);
}

void GameData::resetBookData() {
    if (!bookMasterData) {
        logError("GameData : no book selected, nothing to reset");
        return;
    }
    const int32_t book = bookMasterData->book_id;
    // Chapters are numbered from 1. For a book of three the rows become -1, -1, -1, and the last
    // call of this method then turns the first into 0; running that call before the loop would
    // lose it.
    for (int32_t i = 1; i <= bookMasterData->total_chapter; ++i) setRowKey(book, i, "-1");
    // The outfit choice is stored per book, under chapter 0.
    GamePlayerStore::savePlayerData(PlayerDataKeys::CHOOSE_CHAR_EVENT_OUTFIT_KEY, "", book, 0);
    // Updates the account copy in memory to match; nothing is sent to the server from here.
    if (accountData)
        for (BookStatusData& s : accountData->bookStatusData)
            if (s.book_id == book) {
                s.is_completed_chapter = 0;
                s.reset_count += 1;
            }
    isCompleteChapter = false;
    setRowKey(book, 1, "0");
}

void GameData::addNewActionToAccountData(std::string_view actionType,
                                         std::string_view actionContent, int32_t price) {
    if (isEditorMode) return;
    if (!accountData) {
        logError("GameData : no account, the paid action is not recorded");
        return;
    }
    // The values follow the field order of UserActionData. With no book selected the action is
    // filed under book 0, the same fallback getPaidActionByKey uses, so the two still match.
    accountData->actionData.push_back({accountData->user_id, std::string(actionType),
                                       std::string(actionContent),
                                       bookMasterData ? bookMasterData->book_id : 0,
                                       selectedChapterID, price});
}

// An action counts as paid only within the same book and chapter; the price plays no part in the
// match.
bool GameData::getPaidActionByKey(std::string_view actionType,
                                  std::string_view actionContent) const {
    if (!accountData) return false;
    const int32_t book = bookMasterData ? bookMasterData->book_id : 0;
    for (const UserActionData& a : accountData->actionData)
        if (a.book_id == book && a.chapter_id == selectedChapterID &&
            a.action_type == actionType && a.action_content == actionContent)
            return true;
    return false;
}

void GameData::SaveCurrentProgress(int32_t bookID, int32_t chapterID, int32_t desID) {
    if (PreferenceStore* p = prefs()) {
        p->setString(GameDataKeys::GAME_DATA_CURRENT_BOOK_KEY, rowKeyValue(bookID));
        p->setString(GameDataKeys::GAME_DATA_CURRENT_CHAPTER_KEY, rowKeyValue(chapterID));
        p->setString(GameDataKeys::GAME_DATA_CURRENT_DESID_KEY, rowKeyValue(desID));
        // Marks the position as unsent before the attempt. It turns "true" only after an ok
        // answer, so an interrupted send leaves "false" behind.
        p->setString(GameDataKeys::GAME_DATA_SEND_ROW_DATA_TO_SERVER_KEY, "false");
    }
    setRowKey(bookID, chapterID, rowKeyValue(desID));
    SyncCurrentProgressToServer();
}

// Sends whatever position is stored at the time of the call. Missing or unreadable values become 0
// and are still sent, whereas a negative one stops the send silently.
void GameData::SyncCurrentProgressToServer(std::function<void(const CommonAPI&)> callback) {
    auto stored = [](std::string_view k) {
        std::string text = prefs() ? prefs()->getString(k, "") : "";
        return parseDecimal(text).value_or(0);
    };
    const int32_t book = stored(GameDataKeys::GAME_DATA_CURRENT_BOOK_KEY);
    const int32_t chapter = stored(GameDataKeys::GAME_DATA_CURRENT_CHAPTER_KEY);
    const int32_t row = stored(GameDataKeys::GAME_DATA_CURRENT_DESID_KEY);
    if (book < 0 || chapter < 0 || row < 0) return;
    if (!serverLink_) {
        logError("GameData : no server link, the position is not sent");
        return;
    }
    // Holds its own copy of the callback, since it may run long after this call returns. It reads
    // the preferences again, so a retry sends the newest saved position rather than the one that
    // failed.
    auto retry = [this, callback] { SyncCurrentProgressToServer(callback); };
    serverLink_->sendBookStatus(
        book, chapter, row,
        [retry, callback](const std::string& body) {
            Result<CommonAPI> read = json::read<CommonAPI>(body);
            CommonAPI response = read ? *read : CommonAPI{};
            logInfo("postUrlData =={}", response.result_code);
            if (response.result_code != ResultCode::ok) {
                // The link is tested again because it can be replaced or cleared while the request
                // is under way.
                if (serverLink_) serverLink_->showDisconnectWarning(retry);
                return;
            }
            if (prefs()) prefs()->setString(GameDataKeys::GAME_DATA_SEND_ROW_DATA_TO_SERVER_KEY, "true");
            // Runs after an ok answer only; failures go to the disconnect warning, and the
            // callback waits for a retry that succeeds.
            if (callback) callback(response);
        },
        [retry](const std::string&) {
            logInfo("postUrlData ==false");
            if (serverLink_) serverLink_->showDisconnectWarning(retry);
        });
}

void GameData::MarkForResume() {
    if (prefs()) prefs()->setString(GameDataKeys::RESUME, "true");
}

void GameData::UnmarkForResume() {
    if (prefs()) prefs()->setString(GameDataKeys::RESUME, "false");
}

// Without a store, or before any mark was written, there is nothing to resume.
bool GameData::NeedToResume() const {
    return prefs() && prefs()->getString(GameDataKeys::RESUME, "false") == "true";
}

void GameData::onApplicationPause(bool paused) {
    if (instance() != this) return;
    // Handled before the book check, so returning to the app cancels notifications even with no
    // book selected.
    if (!paused) {
        if (pauseServices_.cancelNotifications) pauseServices_.cancelNotifications();
        return;
    }
    if (!bookMasterData) return;
    if (PreferenceStore* p = prefs()) {
        p->setString(GameDataKeys::GAME_DATA_CURRENT_BOOK_KEY,
                     rowKeyValue(bookMasterData->book_id));
        p->setString(GameDataKeys::GAME_DATA_CURRENT_CHAPTER_KEY, rowKeyValue(selectedChapterID));
        const int32_t maxKeys = gameConfig ? gameConfig->max_free_key_count : 0;
        // The countdown is stored only while keys are below the maximum and the service gives a
        // value; otherwise the earlier entry stays. Any negative value is written as -1, so -30
        // becomes "-1" while 45 stays "45".
        if (key < maxKeys && pauseServices_.dailyRewardCountdown)
            if (std::optional<int64_t> countdown = pauseServices_.dailyRewardCountdown())
                p->setString(GameDataKeys::GAME_DATA_FREE_KEY_PUSH_TIMER_KEY,
                             std::to_string(*countdown < 0 ? -1 : *countdown));
    }
    // Comes after the writes, so a scheduler that reads these preferences finds the current
    // values.
    if (pauseServices_.scheduleNotifications) pauseServices_.scheduleNotifications();
}

// Schedules as a pause does, but writes no preferences.
void GameData::onApplicationQuit() {
    if (instance() != this || !bookMasterData) return;
    if (pauseServices_.scheduleNotifications) pauseServices_.scheduleNotifications();
}

}  // namespace sl
