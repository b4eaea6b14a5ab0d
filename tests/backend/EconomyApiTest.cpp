/*
 * Plays a reader's purchases, chapter starts, resets and rewards through the API and checks what
 * they do to keys, diamonds and the ledger. A test makes a player with 10 diamonds and 5 keys,
 * posts actions, then reads the account back, so it judges stored balances and not just answer
 * codes. Free retries depend on what was recorded before, which makes the order of posts part of
 * each case. Time passes only through the server's advance call, so regeneration and daily limits
 * give exact numbers.
 */
#include "ApiTest.h"
#include "backend/game/TimeText.h"

namespace sl::backend::test {
namespace {

using EconomyApi = ApiTest;

// The price is what the client claims, and the server compares it with its own. Numbers travel as
// text like the other form fields, and the defaults point at chapter 1 of book 1.
Fields action(const std::string& type, const std::string& content, int price, int book = 1,
              int chapter = 1) {
    return {{"book_id", std::to_string(book)},
            {"chapter_id", std::to_string(chapter)},
            {"action_type", type},
            {"action_content", content},
            {"price", std::to_string(price)}};
}

// Balances are text in the JSON. A missing field gives "?", which matches no expected count, so
// the comparison fails with a readable message.
std::string count(const nlohmann::json& account, const char* field) {
    return account.value(field, std::string("?"));
}

TEST_P(EconomyApi, ChapterActionsCostTheConfiguredKeysWithALedgerRow) {
    Player p = server.newPlayer();
    // All three actions name the same chapter or book but are of different kinds, so none counts
    // as a retry of the one before and each costs a key: 5 - 3 = 2.
    for (const auto& [type, content] :
         {std::pair{"book_start", ""}, std::pair{"chapter_reset", "book_1_chapter_1"},
          std::pair{"book_reset", "reset_book_1"}}) {
        Reply r =
            server.post("update_user_action_api", TestServer::as(p, action(type, content, 1)));
        EXPECT_EQ(r.code(), "200") << type << ": " << r.body;
    }
    EXPECT_EQ(count(server.account(p), "key_count"), "2");
    auto ledger = server.ledger(p.userId);
    ASSERT_EQ(ledger.size(), 5u);  // two new-account grants, three charges
    // Rows come back oldest first. Index 0 and 1 are the starting grants, so the first charge is
    // at 2 and the last at 4.
    EXPECT_EQ(ledger[2].action, "book_start");
    EXPECT_EQ(ledger[2].currency, "key");
    EXPECT_EQ(ledger[2].amount, -1);
    // The row keeps the balance after the charge: 5 - 1 = 4 here, and 2 after the third.
    EXPECT_EQ(ledger[2].balanceAfter, 4);
    EXPECT_EQ(ledger[4].balanceAfter, 2);
    // The clock has not been advanced, so the ledger time must equal the test's start time, not
    // the machine's.
    EXPECT_EQ(ledger[4].createdAt, kStartTime);
}

// The position the game saves when a chapter (re)starts.
Fields position(int chapter, int row = 0) {
    return {{"book_id", "1"}, {"chapter_id", std::to_string(chapter)},
            {"chapter_index", std::to_string(row)}};
}

TEST_P(EconomyApi, ShortOfKeysAnswers104AndTakesNothing) {
    Player p = server.newPlayer();
    const Fields reset = action("chapter_reset", "book_1_chapter_1", 1);
    // Saving the position between two resets is what makes the next one chargeable. Without it,
    // the four later resets would be free retries and the keys would stay at 4.
    for (int i = 0; i < 5; ++i) {
        ASSERT_EQ(server.post("update_user_action_api", TestServer::as(p, reset)).code(), "200");
        ASSERT_EQ(server.post("update_book_status_api", TestServer::as(p, position(1))).code(),
                  "200");
    }
    Reply r = server.post("update_user_action_api", TestServer::as(p, action("book_start", "", 1)));
    EXPECT_EQ(r.code(), "104");
    EXPECT_EQ(count(server.account(p), "key_count"), "0");
    // Two grants and five charges make seven rows. The refused start must not add one.
    EXPECT_EQ(server.ledger(p.userId).size(), 7u);
    // A start that was refused did not start the chapter: with keys again it is charged.
    server.advance(100);
    // One regeneration period has brought back one key, and this start takes it. If the refused
    // attempt had marked the chapter as started, this call would be free and leave the count at 1.
    EXPECT_EQ(server.post("update_user_action_api", TestServer::as(p, action("book_start", "", 1)))
                  .code(),
              "200");
    EXPECT_EQ(count(server.account(p), "key_count"), "0");
}

// The game retries a start whose "200" was lost; a started chapter resumes for free until it
// or its book is reset.
TEST_P(EconomyApi, AStartRetriedAfterALostAnswerIsNotChargedTwice) {
    Player p = server.newPlayer();
    // Keys are compared as text, the way the API sends them. The label in what tells which step
    // failed, since the steps share one loop.
    struct Step {
        const char* what;
        Fields action;
        const char* code;
        const char* keysAfter;
    };
    // The steps build on each other and cannot be reordered. Resetting chapter 1 forgets that
    // chapter alone, so chapter 2 still starts for free. Resetting the book forgets chapter 2 as
    // well, so its next start costs a key again and, with none left, is refused with 104.
    const Step steps[] = {
        {"first start", action("book_start", "", 1), "200", "4"},
        {"the same start again", action("book_start", "", 1), "200", "4"},
        {"another chapter", action("book_start", "", 1, 1, 2), "200", "3"},
        {"chapter reset", action("chapter_reset", "book_1_chapter_1", 1), "200", "2"},
        {"start after the chapter reset", action("book_start", "", 1), "200", "1"},
        {"other chapter still started", action("book_start", "", 1, 1, 2), "200", "1"},
        {"book reset", action("book_reset", "reset_book_1", 1), "200", "0"},
        {"start after the book reset", action("book_start", "", 1, 1, 2), "104", "0"},
    };
    for (const Step& step : steps) {
        Reply r = server.post("update_user_action_api", TestServer::as(p, step.action));
        EXPECT_EQ(r.code(), step.code) << step.what << ": " << r.body;
        // The balance is checked twice, in the stored account and in the action's own answer,
        // because the game may use either. They must agree on a refusal too.
        EXPECT_EQ(count(server.account(p), "key_count"), step.keysAfter) << step.what;
        EXPECT_EQ(count(r.json, "key_count"), step.keysAfter) << "the answer's count: " << step.what;
    }
    EXPECT_EQ(server.ledger(p.userId).size(), 7u);  // two grants, five charges
}

// A reset whose "200" was lost comes again with the same fields: until anything else is
// recorded on the chapter (the position the restarted chapter saves, a start) it costs nothing.
TEST_P(EconomyApi, AResetRetriedAfterALostAnswerIsNotChargedTwice) {
    Player p = server.newPlayer();
    const Fields chapterReset = action("chapter_reset", "", 1);
    const Fields bookReset = action("book_reset", "", 1);
    struct Step {
        const char* what;
        const char* endpoint;
        Fields fields;
        const char* keysAfter;
    };
    // The free retry belongs to one chapter: resetting chapter 2 does not end it for chapter 1,
    // but saving a position in chapter 1 does. A chapter reset after a book reset is a new request
    // and is charged, although the book reset already covered that chapter. The paid steps take
    // the count from 5 down to 0.
    const Step steps[] = {
        {"chapter reset", "update_user_action_api", chapterReset, "4"},
        {"the same reset again", "update_user_action_api", chapterReset, "4"},
        {"another chapter's reset", "update_user_action_api", action("chapter_reset", "", 1, 1, 2),
         "3"},
        {"the first again: still nothing since", "update_user_action_api", chapterReset, "3"},
        {"the chapter restarts and saves its place", "update_book_status_api", position(1), "3"},
        {"a new reset of it", "update_user_action_api", chapterReset, "2"},
        {"book reset", "update_user_action_api", bookReset, "1"},
        {"the same book reset again", "update_user_action_api", bookReset, "1"},
        {"a chapter reset after it", "update_user_action_api", chapterReset, "0"},
    };
    for (const Step& step : steps) {
        Reply r = server.post(step.endpoint, TestServer::as(p, step.fields));
        EXPECT_EQ(r.code(), "200") << step.what << ": " << r.body;
        EXPECT_EQ(count(server.account(p), "key_count"), step.keysAfter) << step.what;
        // Answers to a saved position are not checked for a key count; the account check above
        // covers those steps.
        if (std::string_view(step.endpoint) == "update_user_action_api") {
            EXPECT_EQ(count(r.json, "key_count"), step.keysAfter) << "the answer's count: " << step.what;
        }
    }
    EXPECT_EQ(server.ledger(p.userId).size(), 7u);  // two grants, five charges
}

TEST_P(EconomyApi, AStartOrACompletionEndsTheResetsFreeRetry) {
    Player p = server.newPlayer();
    const Fields bookReset = action("book_reset", "", 1);
    // Sends to the action endpoint and returns just the answer code. The key counts beside the
    // calls below follow the balance.
    auto post = [&](const Fields& f) {
        return server.post("update_user_action_api", TestServer::as(p, f)).code();
    };
    ASSERT_EQ(post(action("book_start", "", 1)), "200");             // 4 keys
    ASSERT_EQ(post(bookReset), "200");                               // 3
    ASSERT_EQ(post(action("book_start", "", 1)), "200");             // 2: forgotten by the reset
    EXPECT_EQ(post(bookReset), "200");                               // 1: the start came between
    ASSERT_EQ(post(action("chapter_reset", "", 1)), "200");          // 0
    // A day holds 864 periods of 100 s, so the balance is back at the maximum of 5 and the next
    // reset can be paid for.
    server.advance(24 * 3600);                                       // keys come back
    ASSERT_EQ(post(action("book_complete", "", 3)), "200");
    // Read after the completion and with the clock standing still from here on, so the difference
    // below is the price of the reset and nothing else.
    const std::string before = count(server.account(p), "key_count");
    // The fields are those of the reset before the completion. It would be a free retry had
    // nothing been recorded on the chapter in between.
    EXPECT_EQ(post(action("chapter_reset", "", 1)), "200");
    EXPECT_EQ(std::stoi(count(server.account(p), "key_count")), std::stoi(before) - 1)
        << "the completion came between: a new reset";
}

// Prices are the server's: a request naming another one is refused with a message.
TEST_P(EconomyApi, ARequestWithAnotherPriceIsRefused) {
    Player p = server.newPlayer();
    // The books, chapters and choices are real ones that other tests use successfully. The price
    // is the one thing wrong, so it must be the reason for the refusal, whether it is too low, too
    // high or an inflated reward.
    const std::vector<Fields> wrong = {
        action("book_start", "", 0),  // the chapter costs 1 key
        action("book_reset", "reset_book_1", 7),
        action("text_choice", "row_5_choice_2", 1),   // the package says 4 diamonds
        action("image_choice", "row_9_choice_1", 4),  // the package says 6
        action("book_complete", "", 99),              // the reward is 3
    };
    for (const auto& fields : wrong) {
        Reply r = server.post("update_user_action_api", TestServer::as(p, fields));
        EXPECT_EQ(r.code(), "102") << r.body;
        // The message has to be present as text in result, because an empty one would leave the
        // player without a reason.
        EXPECT_FALSE(r.json.value("result", "").empty());
    }
    // One look at the balances covers all five requests: if one of them had charged or paid out, a
    // count would differ from its start value.
    auto account = server.account(p);
    EXPECT_EQ(count(account, "gem_count"), "10");
    EXPECT_EQ(count(account, "key_count"), "5");
}

TEST_P(EconomyApi, ActionsOutsideTheShelfAreRefused) {
    Player p = server.newPlayer();
    // The opposite of the price test: the action, book, chapter or choice does not exist or cannot
    // be read. Chapter 2 is used elsewhere, so chapter 3 is the first one past the released ones,
    // and 0 tests the lower end.
    const std::vector<std::pair<std::string, Fields>> cases = {
        {"unknown action", action("free_diamonds", "", 1)},
        {"unknown book", action("book_start", "", 1, 77, 1)},
        {"chapter not released", action("book_start", "", 1, 1, 3)},
        {"chapter zero", action("book_start", "", 1, 1, 0)},
        {"malformed choice", action("text_choice", "row_x_choice_2", 4)},
        {"no such choice", action("text_choice", "row_5_choice_9", 4)},
        {"no package for the language", action("text_choice", "row_5_choice_2", 4, 2, 1)},
    };
    for (const auto& [what, fields] : cases)
        EXPECT_EQ(server.post("update_user_action_api", TestServer::as(p, fields)).code(), "102")
            << what;
    // Just the two starting grants remain, so none of the refusals left a trace in the ledger.
    EXPECT_EQ(server.ledger(p.userId).size(), 2u);
}

TEST_P(EconomyApi, APaidChoiceIsChargedOnceFromThePackagePrice) {
    Player p = server.newPlayer();
    Reply bought = server.post("update_user_action_api",
                               TestServer::as(p, action("text_choice", "row_5_choice_2", 4)));
    EXPECT_EQ(bought.code(), "200") << bought.body;
    Reply again = server.post("update_user_action_api",
                              TestServer::as(p, action("text_choice", "row_5_choice_2", 4)));
    // A repeated purchase gets a code of its own and no second charge, so the client can tell
    // "already yours" from a fresh sale.
    EXPECT_EQ(again.code(), "201");
    // Image and interactive choices are priced from the row's image choices.
    EXPECT_EQ(server
                  .post("update_user_action_api",
                        TestServer::as(p, action("interactive_choice", "row_9_choice_1", 6)))
                  .code(),
              "200");
    auto account = server.account(p);
    // 10 - 4 for the text choice and - 6 for the interactive one leaves 0. A second charge for the
    // repeated request would have left too little for the last purchase.
    EXPECT_EQ(count(account, "gem_count"), "0");
    // Two entries for three requests: the repeat is not stored again.
    ASSERT_EQ(account["actionData"].size(), 2u);
    EXPECT_EQ(account["actionData"][0]["action_content"], "row_5_choice_2");
    // The ids and the price were sent as text but come back as numbers, unlike the balances.
    EXPECT_EQ(account["actionData"][0]["book_id"], 1);
    EXPECT_EQ(account["actionData"][0]["price"], 4);
    // Bought in chapter 1 is not bought in chapter 2.
    Reply chapter2 =
        server.post("update_user_action_api",
                    TestServer::as(p, action("text_choice", "row_5_choice_2", 50, 1, 2)));
    // The code tells the two cases apart. Had the chapter 1 purchase counted here, the answer
    // would be 201; 103 means the server tried to sell it for 50 and found no diamonds.
    EXPECT_EQ(chapter2.code(), "103");
}

TEST_P(EconomyApi, ShortOfDiamondsAnswers103) {
    Player p = server.newPlayer();
    // The price of 50 is the right one for this choice in chapter 2, so the request passes the
    // price check and fails on the balance of 10.
    Reply r = server.post("update_user_action_api",
                          TestServer::as(p, action("text_choice", "row_5_choice_2", 50, 1, 2)));
    EXPECT_EQ(r.code(), "103");
    EXPECT_EQ(count(server.account(p), "gem_count"), "10");
    // A refused purchase must not be recorded, or the next attempt would be taken as already
    // bought.
    EXPECT_TRUE(server.account(p)["actionData"].empty());
}

TEST_P(EconomyApi, ACompletionRewardIsGrantedOncePerChapter) {
    Player p = server.newPlayer();
    EXPECT_EQ(
        server.post("update_user_action_api", TestServer::as(p, action("book_complete", "", 3)))
            .code(),
        "200");
    // The extra reward is a separate action with its own amount, and it is granted although the
    // chapter's normal reward has already been paid.
    EXPECT_EQ(server
                  .post("update_user_action_api",
                        TestServer::as(p, action("book_complete_extra_reward", "", 5)))
                  .code(),
              "200");
    // Completing the same chapter again answers 200 and grants nothing.
    EXPECT_EQ(
        server.post("update_user_action_api", TestServer::as(p, action("book_complete", "", 3)))
            .code(),
        "200");
    auto account = server.account(p);
    // 10 + 3 + 5 = 18. The repeated completion would have made it 21.
    EXPECT_EQ(count(account, "gem_count"), "18");
    ASSERT_EQ(account["bookStatusData"].size(), 1u);
    EXPECT_EQ(account["bookStatusData"][0]["is_completed_chapter"], 1);
    // Both completions are counted, though one was rewarded. The extra reward does not count as a
    // completion, otherwise this would be 3.
    EXPECT_EQ(account["bookStatusData"][0]["complete_count"], 2);
    // Another chapter has its own reward.
    EXPECT_EQ(
        server
            .post("update_user_action_api", TestServer::as(p, action("book_complete", "", 3, 1, 2)))
            .code(),
        "200");
    EXPECT_EQ(count(server.account(p), "gem_count"), "21");
}

// With a period of 100 s and a maximum of 5: spending below the maximum starts the period;
// 3.5 periods later three keys have come back and the next is due half a period ahead.
TEST_P(EconomyApi, FreeKeysRegenerateOnTheServerClock) {
    Player p = server.newPlayer();
    // Four charged resets take the keys from 5 to 1. As in the test for running short of keys, the
    // saved position keeps the later resets from being free retries.
    for (int i = 0; i < 4; ++i) {
        server.post("update_user_action_api",
                    TestServer::as(p, action("chapter_reset", "book_1_chapter_1", 1)));
        server.post("update_book_status_api", TestServer::as(p, position(1)));
    }
    auto account = server.account(p);
    EXPECT_EQ(count(account, "key_count"), "1");
    // The first spend left the maximum at the start time, so the first key is due 100 s later. The
    // later spends must not push that date back.
    EXPECT_EQ(account["free_key_date"], formatUtc(kStartTime + 100));

    // 350 s hold three whole periods: 1 + 3 = 4 keys. The remaining 50 s are kept, so the next key
    // is due at 400 and not at 450.
    server.advance(350);
    account = server.account(p);
    EXPECT_EQ(count(account, "key_count"), "4");
    EXPECT_EQ(account["free_key_date"], formatUtc(kStartTime + 400));
    auto ledger = server.ledger(p.userId);
    // Keys that came back together make one ledger row with amount 3, not three rows.
    EXPECT_EQ(ledger.back().action, "free_key");
    EXPECT_EQ(ledger.back().amount, 3);

    // Never beyond the maximum, however long the player was away.
    server.advance(100000);
    EXPECT_EQ(count(server.account(p), "key_count"), "5");
}

TEST_P(EconomyApi, DailyRewardsFollowTheConfigAndTheServerDay) {
    Player p = server.newPlayer();
    // Dividing by 86400 drops the time of day, and adding 1 moves on to the next UTC midnight. A
    // time of 90000 gives (1 + 1) * 86400 = 172800.
    const std::string tomorrow = formatUtc((kStartTime / 86400 + 1) * 86400);
    for (int claim = 1; claim <= 3; ++claim) {
        Reply r = server.post("update_daily_reward_api", TestServer::as(p));
        EXPECT_EQ(r.code(), "200") << r.body;
        // Each claim adds 2 keys: 7, 9, then 11. Rewards may lift the balance above 5, which
        // limits regeneration alone.
        EXPECT_EQ(r.json["result"]["key"], 5 + 2 * claim);
        EXPECT_EQ(r.json["result"]["daily_refresh_time"], tomorrow);
    }
    Reply none = server.post("update_daily_reward_api", TestServer::as(p));
    EXPECT_EQ(none.code(), "102");
    EXPECT_EQ(none.json["result"]["key"], 11);  // still an object the game can read
    EXPECT_EQ(server.account(p)["daily_reward_times"], 0);

    // A full day ahead falls on the next server day whatever the start time, so the three claims
    // are available again.
    server.advance(86400);
    EXPECT_EQ(server.account(p)["daily_reward_times"], 3);
    EXPECT_EQ(server.post("update_daily_reward_api", TestServer::as(p)).code(), "200");
}

TEST_P(EconomyApi, TheDailyLoginRewardIsPendingOncePerDay) {
    Player p = server.newPlayer();
    EXPECT_EQ(p.account["is_first_login"], true);
    Reply r = server.post("update_daily_login_reward_api", TestServer::as(p));
    EXPECT_EQ(r.code(), "200");
    // The reward is 2 keys on top of the starting 5.
    EXPECT_EQ(r.json["result"]["key"], 7);
    EXPECT_EQ(server.account(p)["is_first_login"], false);
    // The second claim on the same day is refused. is_first_login is the flag that tells the
    // client whether the reward is still open.
    EXPECT_EQ(server.post("update_daily_login_reward_api", TestServer::as(p)).code(), "102");
    server.advance(86400);
    // The new day alone makes the reward pending again, with no claim or new login in between.
    EXPECT_EQ(server.account(p)["is_first_login"], true);
}

STORYLOOM_ON_BOTH_DATABASES(EconomyApi);

}  // namespace
}  // namespace sl::backend::test
