// Several storyloom-server processes on one PostgreSQL database behave as one server: paid
// actions of one account split across them stay exact, and an operator's edits to settings,
// configuration, shelf and packages reach every process.
#include "HttpClient.h"
#include "PackageBuilder.h"
#include "ServerProgram.h"
#include "TestDatabase.h"
#include "TestServer.h"
#include "backend/game/Crypto.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <signal.h>

#include <barrier>
#include <chrono>
#include <fstream>
#include <functional>
#include <thread>

namespace sl::backend::test {
namespace {

// Also the modulus in post(), so any request number maps to a process: request 7 goes to process 7
// % 3 = 1. The tests name processes 0 to 2 directly; with fewer processes those numbers would wrap
// and no longer mean different servers.
constexpr int kProcesses = 3;

// All 40 chapters are released because the payment test starts chapters 2 to 31 and must be
// refused there only for lack of keys. The shelf test swaps the first quoted "one" in this text,
// so that string must stay unique to the book name.
const char* kBookList = R"({"banner_list": [], "category_list": [{"category_id": 1,
  "book_list": [{"book_id": 1, "category_id": 1, "chapter_id": 1, "released_chapter": 40,
                 "total_chapter": 40, "book_name": "one"}]}]})";

// The payment test follows these balances exactly: 10 keys and 30 diamonds at the start. A free
// key granted during the run would upset its counts. Only the chapter price varies, so a test can
// raise it and then offer the old one.
std::string config(int chapterPrice) {
    return R"({"patch_version": "1.0.0", "start_key_count": 10, "start_gem_count": 30,
               "max_free_key_count": 5, "each_free_key_time": 100000, "chapter_price": )" +
           std::to_string(chapterPrice) + "}";
}

// Written aside and renamed, so no process reads half a file.
void writeAtomically(const std::filesystem::path& file, const std::string& text) {
    // The temporary stream is closed at the end of this statement, so the text is flushed before
    // the rename. The new name lies in the same folder, which lets the rename replace the old file
    // in one step.
    std::ofstream(file.string() + ".new", std::ios::binary | std::ios::trunc) << text;
    std::filesystem::rename(file.string() + ".new", file);
}

// Each process re-reads edited files within a second; give them a few.
bool eventually(const std::function<bool()>& condition) {
    // 100 tries with 50 ms between them give at least 5 s, plus the time the condition itself
    // takes. The check after the loop covers a change that arrives during the last sleep.
    for (int i = 0; i < 100; ++i) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return condition();
}

class ScaleOut : public ::testing::TestWithParam<DatabaseKind> {
  protected:
    // The data files must be in place before the first process starts, since every process reads
    // the same folder. The processes also share one database, and each start waits until the
    // previous server has reported its port.
    void SetUp() override {
        writeAtomically(data_.path() / "settings.json",
                        std::string(R"({"receipt_secret": ")") + kReceiptSecret +
                            R"(", "social_login_secret": ")" + kSocialSecret + R"("})");
        writeAtomically(data_.path() / "game_config.json", config(1));
        writeAtomically(data_.path() / "book_list.json", kBookList);
        writeBook(4);
        for (int i = 0; i < kProcesses; ++i) {
            auto log = data_.path() / ("server" + std::to_string(i) + ".log");
            // The pid is stored before waiting for the port, so TearDown still stops a process
            // that never reports one. Port 0 lets the system choose a free port, which is why it
            // has to be read back from that process's own log.
            pids_.push_back(
                startServer({"--data", data_.path().string(), "--port", "0", "--database",
                             db_.location(), "--db-connections", "4", "--access-log", ""},
                            log));
            ports_.push_back(waitForPort(log));
        }
    }
    // Waits for the processes to end before the fixture's members are destroyed, so the schema is
    // dropped and the folder removed only when no server uses them. It also checks that each
    // server leaves with 0 after SIGTERM.
    void TearDown() override {
        for (pid_t pid : pids_) {
            // startServer gives -1 when the program cannot run, and kill(-1, ...) would signal
            // every process this user may signal.
            if (pid <= 0) continue;
            kill(pid, SIGTERM);
            EXPECT_EQ(exitCode(pid), 0);
        }
    }

    // Row 5's second text choice of chapter 1 costs `textGem` diamonds.
    void writeBook(int textGem) {
        // The new package is built beside the old one and renamed over it, as in writeAtomically.
        // The name stored inside stays "book_1.en"; only the file on disk carries ".new" for a
        // moment.
        auto file = data_.path() / "content/common/1.0.0/book_1.en";
        writePackage(file.string() + ".new", "book_1.en",
                     {{"text", "Chapter 1", "text/Chapter 1.json",
                       pricedChapterScript(1, 1, textGem, 1), ""}});
        std::filesystem::rename(file.string() + ".new", file);
    }

    // Gives a null value when no answer comes and a discarded one when the body is not JSON;
    // parsing itself does not throw. The 60 s limit leaves room for requests that queue behind
    // others for the same account.
    nlohmann::json post(int process, const std::string& endpoint, const Fields& fields) {
        auto answer = httpExchange(ports_[static_cast<size_t>(process % kProcesses)], "POST",
                                   "/Quoria/" + endpoint + ".php", urlEncode(fields),
                                   std::chrono::seconds(60));
        return answer ? nlohmann::json::parse(answer->body, nullptr, false) : nlohmann::json();
    }

    // Token from one process, account from another.
    Player newPlayer() {
        // Works only if process 1 accepts a token issued by process 0. The account kept in the
        // player is a snapshot from this moment; later balances have to be read with account().
        Player p;
        p.token = post(0, "get_token_api", {}).value("token", "");
        p.account = post(1, "get_account_api", {{"user_id", ""}, {"token", p.token}});
        p.userId = p.account.value("user_id", "");
        return p;
    }

    // The tests pass different process numbers here, so a balance is also read through servers
    // other than the one that created the account.
    nlohmann::json account(int process, const Player& p) {
        return post(process, "get_account_api", {{"user_id", p.userId}, {"token", p.token}});
    }

    // `count` copies of one request at once, spread over the processes; the result codes.
    std::vector<std::string> atOnce(int count, const std::string& endpoint, const Fields& fields) {
        return atOnce(count, endpoint, [&](int) { return fields; });
    }
    // Request i made by `fields(i)`.
    std::vector<std::string> atOnce(int count, const std::string& endpoint,
                                    const std::function<Fields(int)>& fields) {
        // Sized up front so that each thread writes only its own slot; no lock is needed and code
        // i belongs to request i.
        std::vector<std::string> codes(static_cast<size_t>(count));
        // Holds the threads until all `count` of them have arrived, so the requests leave together
        // instead of in the order the threads were started.
        std::barrier start(count);
        std::vector<std::thread> threads;
        for (int i = 0; i < count; ++i)
            threads.emplace_back([&, i] {
                // Built before the barrier, so the work of making the fields does not spread out
                // the sending.
                Fields request = fields(i);
                start.arrive_and_wait();
                // The thread's index doubles as the process number: with 12 requests and 3
                // processes, each process gets 4. An answer without a result code is recorded as
                // "?", which matches none of the expected codes.
                codes[static_cast<size_t>(i)] = post(i, endpoint, request).value("result_code", "?");
            });
        // The threads hold references to the barrier, the codes and `fields`, so they must end
        // before this function returns.
        for (auto& t : threads) t.join();
        return codes;
    }

    // Created with the fixture, so its location is ready when SetUp builds the command lines, and
    // destroyed after TearDown has waited for the servers.
    TestDatabase db_{GetParam()};
    TemporaryFolder data_;
    std::vector<pid_t> pids_;
    std::vector<int> ports_;
};

// The price is what the client believes it will pay. A price that differs from the server's own is
// answered with 102, which the edit test uses to see which price a process is applying.
Fields action(const Player& p, const std::string& type, const std::string& content, int price,
              int chapter = 1) {
    return TestServer::as(p, {{"book_id", "1"},
                              {"chapter_id", std::to_string(chapter)},
                              {"action_type", type},
                              {"action_content", content},
                              {"price", std::to_string(price)}});
}

// Follows one balance through four bursts: 10 keys, then 9, 8 and 0, and 30 diamonds down to 26.
// Each burst relies on what the one before it left, so the order of the steps matters.
TEST_P(ScaleOut, PaidActionsOfOneAccountSplitAcrossProcessesStayExact) {
    Player p = newPlayer();
    ASSERT_EQ(p.account.value("key_count", ""), "10") << p.account.dump();

    auto starts = atOnce(12, "update_user_action_api", action(p, "book_start", "", 1));
    EXPECT_EQ(std::count(starts.begin(), starts.end(), "200"), 12);  // one charge, the rest free
    EXPECT_EQ(account(2, p)["key_count"], "9");

    // 30 identical resets, 10 per process, may take only one key between them: 9 becomes 8.
    auto resets =
        atOnce(30, "update_user_action_api", action(p, "chapter_reset", "book_1_chapter_1", 1));
    EXPECT_EQ(std::count(resets.begin(), resets.end(), "200"), 30);  // one charge, retries free
    EXPECT_EQ(account(0, p)["key_count"], "8");

    // Here i + 2 makes the chapters differ, 2 to 31, so none is a retry of another and each needs
    // its own key. The 8 keys left pay for 8 starts and the other 22 get 104. Which ones win
    // depends on timing, so only the totals are checked.
    auto others = atOnce(30, "update_user_action_api",
                         [&](int i) { return action(p, "book_start", "", 1, i + 2); });
    EXPECT_EQ(std::count(others.begin(), others.end(), "200"), 8);
    EXPECT_EQ(std::count(others.begin(), others.end(), "104"), 22);
    EXPECT_EQ(account(0, p)["key_count"], "0");

    // Unlike the repeated starts and resets, a repeated choice is answered with its own code: one
    // 200 and eleven 201. The price matches writeBook(4) from SetUp, and a single charge leaves 30
    // - 4 = 26 diamonds.
    auto choices =
        atOnce(12, "update_user_action_api", action(p, "text_choice", "row_5_choice_2", 4));
    EXPECT_EQ(std::count(choices.begin(), choices.end(), "200"), 1);
    EXPECT_EQ(std::count(choices.begin(), choices.end(), "201"), 11);
    EXPECT_EQ(account(1, p)["gem_count"], "26");
}

TEST_P(ScaleOut, AnOperatorsEditsReachEveryProcess) {
    Player p = newPlayer();
    // Passes only when every process satisfies the check within the same attempt; one that lags
    // behind makes the whole round start again from process 0.
    auto everyProcess = [&](const std::function<bool(int)>& check) {
        return eventually([&] {
            for (int i = 0; i < kProcesses; ++i)
                if (!check(i)) return false;
            return true;
        });
    };

    // The 5 is the length of "one" with its two quotes. The offset is found in a separate copy of
    // the same text, so it also fits the copy being changed.
    writeAtomically(
        data_.path() / "book_list.json",
        std::string(kBookList).replace(std::string(kBookList).find("\"one\""), 5, "\"renamed\""));
    EXPECT_TRUE(everyProcess([&](int i) {
        auto shelf = post(i, "get_book_list_api", TestServer::as(p));
        return shelf["category_list"][0]["book_list"][0].value("book_name", "") == "renamed";
    }));

    writeAtomically(data_.path() / "game_config.json", config(2));
    EXPECT_TRUE(everyProcess([&](int i) {
        return post(i, "game_config_api", TestServer::as(p)).value("chapter_price", 0) == 2;
    }));
    // Must follow the wait above: a process still holding the old configuration would accept price
    // 1 instead of answering 102.
    for (int i = 0; i < kProcesses; ++i)
        EXPECT_EQ(post(i, "update_user_action_api",
                       action(p, "chapter_reset", "book_1_chapter_1", 1))["result_code"],
                  "102")
            << "the old price, process " << i;

    writeBook(7);
    EXPECT_TRUE(everyProcess([&](int i) {
        // This local hides the config() helper. The hash is compared with that of the file now on
        // disk, so a process still announcing the old package fails the check.
        auto config = post(i, "game_config_api", TestServer::as(p));
        return config["asset_bundle_data"][0].value("sha256", "") ==
               sha256Hex(readFile(data_.path() / "content/common/1.0.0/book_1.en"));
    }));
    // The refused attempts buy nothing, so the choice is still unbought when it is sent at its new
    // price below.
    for (int i = 0; i < kProcesses; ++i)
        EXPECT_EQ(post(i, "update_user_action_api",
                       action(p, "text_choice", "row_5_choice_2", 4))["result_code"],
                  "102")
            << "the old choice price, process " << i;
    // 7 is the price given to writeBook above, and the starting 30 diamonds cover it. A 200 rather
    // than 201 shows that this is the first purchase of the choice.
    EXPECT_EQ(post(1, "update_user_action_api",
                   action(p, "text_choice", "row_5_choice_2", 7))["result_code"],
              "200");

    // Maintenance comes last because the servers then answer 503, while the earlier steps need
    // normal answers. The file is replaced whole, so both secrets are written again with their old
    // values.
    writeAtomically(data_.path() / "settings.json",
                    std::string(R"({"maintenance": true, "receipt_secret": ")") + kReceiptSecret +
                        R"(", "social_login_secret": ")" + kSocialSecret + R"("})");
    EXPECT_TRUE(everyProcess(
        [&](int i) { return post(i, "get_token_api", {}).value("result_code", "") == "503"; }));
}

// Only PostgreSQL is listed, so the suite does not run on SQLite.
INSTANTIATE_TEST_SUITE_P(PostgreSQL, ScaleOut, ::testing::Values(DatabaseKind::postgresql));

}  // namespace
}  // namespace sl::backend::test
