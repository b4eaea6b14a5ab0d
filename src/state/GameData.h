#pragma once
// The one process-wide holder of game state: what start-up fetched from the game server
// (token, account, configuration, version data, per-book progress), the player's selection,
// the two currencies and the free-key timer, the game's constants, progress save and sync,
// and the resume mark. Lives on a node that survives scene changes; a second instance
// destroys its own node. Main thread only.
//
//     GameData* data = GameData::getInstance();
//     if (data && data->removeUserKeyData(GameData::chapterPrice)) ...
//
// Every currency change writes its preference mirror and raises "Currency.Updated".
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Singleton.h"
#include "server/records/BookShelfData.h"
#include "server/records/ServerRecords.h"
#include "state/GameDataKeys.h"
#include "state/UtcTime.h"

namespace sl {

class PreferenceStore;
class ProgressServerLink;

// What later parts add to pause and quit (come-back notifications, the daily gift's clock);
// each part fills its own member, any may be left empty.
struct AppPauseServices {
    std::function<void()> scheduleNotifications;
    std::function<void()> cancelNotifications;
    // Seconds until the daily reward can be claimed, -1 when it can be now; none when there is
    // no daily reward component.
    std::function<std::optional<int64_t>()> dailyRewardCountdown;
};

class GameData : public PersistentSingleton<GameData> {
  public:
    using Book = BookShelfData::Book;

    // Instance fields (scene settings).
    bool isEditorMode = false;
    int32_t gem = 0;
    int32_t key = 0;
    std::string m_GAME_SERVER_URL = "127.0.0.1:8080";

    // Process-wide state.
    static inline std::string GameLanguageCode = "en";
    static inline std::string myToken;
    static inline std::optional<GetAccountAPI> accountData;
    static inline std::optional<GameConfigAPI> gameConfig;
    static inline std::shared_ptr<Book> bookMasterData;
    static inline std::optional<ForceUpgradeAPI> forceUpgradeData;
    static inline std::vector<BookListData> userBookListData;
    static inline int32_t selectedChapterID = 0;
    static inline int32_t selectedCategoryID = 0;
    static inline bool isCompleteChapter = false;
    static inline double keyCountDownTimeInSecond = 9999999.0;
    static inline UtcTime nextFreeKeyTime = earliestUtcTime();
    static inline int32_t chapterPrice = 1;
    static inline int32_t chapterCompleteReward = 1;
    static inline int32_t chapterCompleteExtraReward = 2;
    static inline int32_t localPushTimer = 86400;
    static inline int32_t localPushMaxTime = 2;
    static inline std::string ASSETBUNDLE_SERVER_URL = "http://127.0.0.1:8080/content/";

    // The instance, or null.
    static GameData* getInstance() { return instance(); }
    // The game-server address of the instance; "NotInit" without one.
    static std::string GAME_SERVER_URL();
    // Forgets everything fetched from the server and selected (a new session).
    static void clearSession();

    // Where the sync sends the position; null: the sync only logs.
    static void setServerLink(ProgressServerLink* link) { serverLink_ = link; }
    static AppPauseServices& pauseServices() { return pauseServices_; }

    bool getIsEditorMode() const { return isEditorMode; }
    int32_t getUserGem() const { return gem; }
    int32_t getUserKey() const { return key; }
    int32_t loadUserGemData() const;
    int32_t loadUserKeyData() const;
    // The counts from the account (decimal text), unless in editor mode.
    void initCurrencyData();
    void addUserGemData(int32_t amount);
    void addUserKeyData(int32_t amount);
    // False (and nothing changed) when there is not enough.
    bool removeUserGemData(int32_t amount);
    bool removeUserKeyData(int32_t amount);
    // Moves the key count to the one the server answered (decimal text), through the same
    // steps as a spend or a grant; false, and nothing changed, when the text is not a count.
    bool followServerKeyCount(std::string_view keyCount);
    // Grants the free keys that fell due, one per elapsed period, never beyond the maximum.
    void UpdateTimer();

    void setAllowSoundEffect(std::string_view value);
    std::string getAllowSoundEffect() const;
    void setAllowBGEffect(std::string_view value);
    std::string getAllowBGEffect() const;

    void startChapter(int32_t bookID, int32_t chapterID);
    void resetChapterData(int32_t bookID, int32_t chapterID);
    void resetChapterData();
    // Every chapter of the selected book back to "not started", the first to "from its start".
    void resetBookData();

    void addNewActionToAccountData(std::string_view actionType, std::string_view actionContent,
                                   int32_t price);
    bool getPaidActionByKey(std::string_view actionType, std::string_view actionContent) const;

    // Saves the position locally, then sends it.
    void SaveCurrentProgress(int32_t bookID, int32_t chapterID, int32_t desID);
    void SyncCurrentProgressToServer(std::function<void(const CommonAPI&)> callback = {});

    void MarkForResume();
    void UnmarkForResume();
    bool NeedToResume() const;

    // The selected book's package name in the current language; "" without a selected book.
    static std::string selectedBundleName();

  protected:
    void awake() override;
    void start() override;
    void onApplicationPause(bool paused) override;
    void onApplicationQuit() override;

  private:
    void storeCount(std::string_view prefKey, int32_t value);
    static PreferenceStore* prefs();

    static inline ProgressServerLink* serverLink_ = nullptr;
    static inline AppPauseServices pauseServices_;
};

}  // namespace sl
