#pragma once
// A storyloom-server on an ephemeral loopback port, with its own data folder, database and a
// clock the test moves. Requests go over real HTTP.
#include "TestDatabase.h"
#include "backend/ServerApp.h"
#include "backend/store/LedgerTable.h"

#include <nlohmann/json.hpp>

#include <atomic>
#include <functional>
#include <thread>
#include <utility>
#include <vector>

namespace sl::backend::test {

using Fields = std::vector<std::pair<std::string, std::string>>;

struct Reply {
    int status = 0;
    std::string body;
    nlohmann::json json;  // null when the body is not JSON
    std::string code() const;
};

struct Player {
    std::string token;
    std::string userId;
    nlohmann::json account;  // the answer of the account call that made it
};

inline constexpr const char* kReceiptSecret = "test-receipt-secret";
inline constexpr const char* kSocialSecret = "test-social-secret";
inline constexpr std::int64_t kStartTime = 1750000000;  // 2025-06-15T15:06:40Z

std::string urlEncode(const Fields& fields);

class TestServer {
  public:
    // `adjust` may change the options (limits, deadlines) before the server starts.
    explicit TestServer(DatabaseKind kind,
                        const std::function<void(ServerOptions&)>& adjust = nullptr);
    ~TestServer();
    TestServer(const TestServer&) = delete;
    TestServer& operator=(const TestServer&) = delete;

    // POST to "/Quoria/<endpoint>.php".
    Reply post(std::string_view endpoint, const Fields& fields);
    Reply postBody(const std::string& path, const std::string& body);
    Reply get(const std::string& path);

    // A fresh token and a new account bound to it.
    Player newPlayer();
    // The common fields of a logged-in request, then `more`.
    static Fields as(const Player& player, Fields more = {});
    nlohmann::json account(const Player& player);
    std::vector<LedgerEntry> ledger(const std::string& userId);

    void advance(std::int64_t seconds) { now_ += seconds; }
    std::int64_t now() const { return now_; }
    int port() const { return port_; }
    const std::filesystem::path& dataDir() const { return data_.path(); }
    // Replaces a file of the data folder; the server sees it on the next request.
    void writeData(const std::string& name, const std::string& text);
    DatabaseKind kind() const { return db_.kind(); }

  private:
    void writeDefaults();
    Reply exchange(const std::string& method, const std::string& path, const std::string& body);

    TestDatabase db_;
    TemporaryFolder data_;
    std::atomic<std::int64_t> now_{kStartTime};
    std::unique_ptr<ServerApp> app_;
    std::thread thread_;
    int port_ = 0;
};

}  // namespace sl::backend::test
