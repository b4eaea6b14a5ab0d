#pragma once
// The game's state signed in to a real storyloom-server: token, account and configuration
// fetched over HTTP as start-up does, with the progress sync connected.
#include <optional>

#include "platform/json/JsonReader.h"
#include "server/ProgressSync.h"
#include "server/URLHandler.h"
#include "server/endpoints/StartupCalls.h"
#include "support/GameServerProcess.h"
#include "support/GameStateFixture.h"

namespace sl::test {

class OnlineFixture : public GameStateFixture {
  protected:
    OnlineFixture() {
        EXPECT_TRUE(server.running());
        data->m_GAME_SERVER_URL = server.address();
        GameData::setServerLink(&sync);
    }

    // Posts with URLHandler and waits for the answer text.
    std::string postAndWait(const APICall& call) {
        std::optional<std::string> got;
        URLHandler::getInstance().postUrlData(call.APIURL, call.PostForm,
                                              [&](const std::string& t) { got = t; });
        EXPECT_TRUE(runUntil([&] { return got.has_value(); })) << call.APIURL;
        return got.value_or("");
    }

    // Token, account and configuration, as start-up stores them.
    void signInOnServer() {
        auto token = json::read<GetTokenAPI>(postAndWait(StartupCalls::getToken()));
        ASSERT_TRUE(token && token->result_code == "200");
        GameData::myToken = token->token;
        auto account = json::read<GetAccountAPI>(postAndWait(StartupCalls::getAccount()));
        ASSERT_TRUE(account);
        GameData::accountData = *account;
        prefs.setString(GameDataKeys::GAME_DATA_USER_ID_KEY, account->user_id);
        GameData::nextFreeKeyTime = parseUtcTime(account->free_key_date).value_or(earliestUtcTime());
        data->initCurrencyData();
        auto config = json::read<GameConfigAPI>(postAndWait(StartupCalls::gameConfig()));
        ASSERT_TRUE(config);
        GameData::gameConfig = *config;
        if (config->chapter_price > 0) GameData::chapterPrice = config->chapter_price;
    }
    std::string userId() const { return GameData::accountData ? GameData::accountData->user_id : ""; }
    // The server's own count of a currency ("gem_count" or "key_count").
    int serverCount(const char* field) {
        auto account = server.account(GameData::myToken, userId());
        return account.is_object() && account.contains(field) ? std::stoi(account[field].get<std::string>()) : -1;
    }
    void selectBook(int book, int chapter) {
        auto b = std::make_shared<BookShelfData::Book>();
        b->book_id = book;
        b->total_chapter = 3;
        b->released_chapter = 3;
        GameData::bookMasterData = b;
        GameData::selectedChapterID = chapter;
    }

    GameServerProcess server;
    ProgressSync sync;
};

}  // namespace sl::test
