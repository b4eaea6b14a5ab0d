#pragma once
// A real storyloom-server for tests of the game's side: the program itself on an ephemeral
// loopback port, with a temporary data folder (the sample configuration and known secrets)
// and its SQLite database, serving a small book 1 with priced choices. Problems are printed
// to standard error; running() tells whether it is up. It can be stopped and started again on the same port, switched to
// maintenance, and asked directly what it holds.
#include <nlohmann/json.hpp>

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "support/TempFolder.h"

namespace sl::test {

inline constexpr const char* kTestReceiptSecret = "test-receipt-secret";
inline constexpr const char* kTestSocialSecret = "test-social-secret";
// The served book 1 offers, in row 5 of chapters 1 and 2, a text choice 2 at these prices;
// a new player starts with 10 diamonds and 5 keys (the sample configuration).
inline constexpr int kPaidChoiceGems = 4;
inline constexpr int kDearChoiceGems = 50;
// The sample configuration's first-time combo offer.
inline constexpr const char* kComboProduct = "combo.mirel.iap";
inline constexpr int kComboKeys = 10;
inline constexpr int kComboDiamonds = 30;

struct LedgerRow {
    std::string currency, action, detail;
    std::int64_t amount = 0, balanceAfter = 0;
};

class GameServerProcess {
  public:
    // What the content server serves: a small book 1 with priced choices, or the demo books
    // the build packs (master and book_1 in every language).
    enum class Content { pricedBook, demoBooks };
    explicit GameServerProcess(Content content = Content::pricedBook);
    ~GameServerProcess();
    GameServerProcess(const GameServerProcess&) = delete;
    GameServerProcess& operator=(const GameServerProcess&) = delete;

    // "http://127.0.0.1:PORT"; the content base is address() + "/content/".
    std::string address() const;
    int port() const { return port_; }
    const std::filesystem::path& dataDir() const { return data_; }

    // Kills it; start() brings it back on the same port with the same database.
    void stop();
    void start();
    bool running() const { return pid_ > 0; }

    // Adds a package to the served content (content/common/1.0.0/NAME).
    void addPackage(const std::string& name, const std::filesystem::path& file);
    // Rewrites settings.json (the server re-reads it on the next request).
    void setMaintenance(bool on);
    // Changes a value of game_config.json (the server re-reads it on the next request).
    void setConfigValue(const std::string& key, const nlohmann::json& value);

    // A form post to "/Quoria/<endpoint>.php"; the JSON answer (null when not JSON).
    nlohmann::json post(const std::string& endpoint,
                        const std::vector<std::pair<std::string, std::string>>& fields);
    // The account as the server holds it, asked with the player's token and user id.
    nlohmann::json account(const std::string& token, const std::string& userId);
    std::vector<LedgerRow> ledger(const std::string& userId) const;

  private:
    void writeSettings(bool maintenance);
    testing::TempFolder folder_{"sl-server"};
    std::filesystem::path data_;
    Content content_;
    pid_t pid_ = -1;
    int port_ = 0;
};

}  // namespace sl::test
