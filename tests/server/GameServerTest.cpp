// The game's side of the protocol against a real storyloom-server: both sides checked.
#include <gtest/gtest.h>

#include "server/GamePlayController.h"
#include "server/ServerPaidActions.h"
#include "server/endpoints/API_UpdateUserAction.h"
#include "story/data/PlayerDataKeys.h"
#include "story/events/EventCenter.h"
#include "story/events/EventNames.h"
#include "support/OnlineFixture.h"

namespace sl {
namespace {

// Records the names of the two shortage events in the order they are raised. Tests compare the
// whole list, which also catches an event raised twice or the wrong one.
class GameServerTest : public test::OnlineFixture {
  protected:
    GameServerTest() {
        for (auto name : {EventNames::NotEnoughGem, EventNames::NotEnoughKey})
            EventCenter::instance().AddObserver(
                name, EventHandler::bind(this, 1, [this, name](const void*, const std::any&) {
                    events.push_back(std::string(name));
                }));
    }
    ~GameServerTest() override {
        // Removal goes by the owner and number given to bind, so an empty callable is enough here.
        // EventCenter outlives the fixture, and an observer left behind would call into a
        // destroyed object.
        for (auto name : {EventNames::NotEnoughGem, EventNames::NotEnoughKey})
            EventCenter::instance().RemoveObserver(name, EventHandler::bind(this, 1, [](const void*, const std::any&) {}));
    }
    // Book, action type and content are fixed, so two requests with the same chapter name the same
    // purchase. The price is left open so that a test can send a wrong one.
    PaidActionRequest choice(int chapter, int price) {
        return {1, chapter, "text_choice", "row_5_choice_2", price};
    }
    std::vector<std::string> events;
};

TEST_F(GameServerTest, APaidChoiceIsChargedOnTheServerThenLocallyOnlyAfter200) {
    signInOnServer();
    selectBook(1, 1);
    // The later figures rest on this starting balance: 10 less the choice's price leaves 6.
    ASSERT_EQ(data->getUserGem(), 10);
    ServerPaidActions paid;
    int taken = 0, chimes = 0;
    paid.playPurchaseSound = [&] { ++chimes; };
    // The callback is the point where the story may go on. It runs after the server's answer, not
    // during this call.
    paid.doPayGem(choice(1, test::kPaidChoiceGems), [&] { ++taken; });
    paid.doPayGem(choice(1, test::kPaidChoiceGems), [&] { ++taken; });  // a second tap
    EXPECT_EQ(data->getUserGem(), 10) << "nothing taken before the answer";
    // The purchase counts as in flight until the answer has been handled, so waiting for its end
    // makes the checks below reliable. The second tap was dropped while the first was pending,
    // which leaves taken at 1.
    ASSERT_TRUE(runUntil([&] { return !paid.purchaseInFlight(); }));
    EXPECT_EQ(taken, 1);
    EXPECT_EQ(chimes, 1);
    EXPECT_EQ(data->getUserGem(), 6);
    // The balance in memory and the stored one are checked separately, because both have to follow
    // the charge.
    EXPECT_EQ(data->loadUserGemData(), 6);
    EXPECT_TRUE(paid.getPaidActionByKey(choice(1, test::kPaidChoiceGems)));
    EXPECT_EQ(serverCount("gem_count"), 6);
    auto ledger = server.ledger(userId());
    ASSERT_FALSE(ledger.empty());
    EXPECT_EQ(ledger.back().currency, "gem");
    EXPECT_EQ(ledger.back().action, "text_choice");
    EXPECT_EQ(ledger.back().amount, -test::kPaidChoiceGems);
    // The last row alone would not reveal a double charge, so the rows of this action are counted
    // as well.
    EXPECT_EQ(std::count_if(ledger.begin(), ledger.end(), [](auto& r) { return r.action == "text_choice"; }), 1);

    // Bought already: the server answers "201", the choice is taken free.
    paid.doPayGem(choice(1, test::kPaidChoiceGems), [&] { ++taken; });
    ASSERT_TRUE(runUntil([&] { return !paid.purchaseInFlight(); }));
    EXPECT_EQ(taken, 2);
    EXPECT_EQ(data->getUserGem(), 6);
    EXPECT_EQ(serverCount("gem_count"), 6);
}

TEST_F(GameServerTest, TooFewGemsRaisesNotEnoughGemAndTakesNothing) {
    signInOnServer();
    selectBook(1, 2);
    ServerPaidActions paid;
    int taken = 0;
    // The price is more than the 10 gems held. The refusal has to come through the event alone: no
    // callback, no change on either side, and no local record that would make the choice look
    // bought.
    paid.doPayGem(choice(2, test::kDearChoiceGems), [&] { ++taken; });
    ASSERT_TRUE(runUntil([&] { return !paid.purchaseInFlight(); }));
    EXPECT_EQ(events, std::vector<std::string>{std::string(EventNames::NotEnoughGem)});
    EXPECT_EQ(taken, 0);
    EXPECT_EQ(data->getUserGem(), 10);
    EXPECT_EQ(serverCount("gem_count"), 10);
    EXPECT_FALSE(paid.getPaidActionByKey(choice(2, test::kDearChoiceGems)));
}

TEST_F(GameServerTest, AWrongPriceIsRefusedWithTheServersMessage) {
    signInOnServer();
    selectBook(1, 1);
    ServerPaidActions paid;
    int taken = 0;
    // The price of 1 is well within the 10 gems held, so the refusal can only be about the price
    // itself.
    paid.doPayGem(choice(1, 1), [&] { ++taken; });
    ASSERT_TRUE(runUntil([&] { return !paid.purchaseInFlight(); }));
    EXPECT_EQ(taken, 0);
    ASSERT_EQ(dialogs.warnings().size(), 1u);
    EXPECT_NE(dialogs.warnings()[0].text.find("The price has changed"), std::string::npos);
    EXPECT_EQ(serverCount("gem_count"), 10);
}

TEST_F(GameServerTest, TheReporterChargesABookStartOnceAndAnswersTheCode) {
    signInOnServer();
    selectBook(1, 1);
    auto& reporter = GamePlayController::getInstance();
    std::vector<std::string> answers;
    auto answer = [&](const std::string& code) { answers.push_back(code); };
    // Unlike doPayGem, the reporter passes the result code to its callback. The second call is
    // ignored while the first is in flight, so answers holds a single "200".
    reporter.updateUserActionAPI("book_start", "", GameData::chapterPrice, answer);
    reporter.updateUserActionAPI("book_start", "", GameData::chapterPrice, answer);  // second tap
    ASSERT_TRUE(runUntil([&] { return !reporter.requestInFlight(); }));
    EXPECT_EQ(answers, std::vector<std::string>{"200"});
    EXPECT_EQ(serverCount("key_count"), 4);
    auto ledger = server.ledger(userId());
    EXPECT_EQ(std::count_if(ledger.begin(), ledger.end(), [](auto& r) { return r.action == "book_start"; }), 1);

    // Out of keys: "104" raises NotEnoughKey and the caller hears "104".
    auto spend = [&](const char* type, int chapter) {
        GameData::selectedChapterID = chapter;
        reporter.updateUserActionAPI(type, "", GameData::chapterPrice, answer);
        ASSERT_TRUE(runUntil([&] { return !reporter.requestInFlight(); }));
    };
    // Each call is a new pair of type and chapter, so each is charged one key. The four of them
    // take the remaining 4 keys to 0, and the fifth below is the first that cannot be paid.
    spend("book_start", 2);
    spend("book_start", 3);
    spend("chapter_reset", 1);
    spend("chapter_reset", 2);
    EXPECT_EQ(serverCount("key_count"), 0);
    spend("chapter_reset", 3);
    EXPECT_EQ(answers.back(), "104");
    EXPECT_EQ(events, std::vector<std::string>{std::string(EventNames::NotEnoughKey)});
    EXPECT_EQ(serverCount("key_count"), 0);
}

TEST_F(GameServerTest, TheReporterInEditorModeSendsNothing) {
    data->isEditorMode = true;
    // With the server stopped, a request that was sent after all could not produce the "200"
    // expected below. The code is checked without running the loop, so the answer must come within
    // the call itself.
    server.stop();
    std::string code;
    GamePlayController::getInstance().updateUserActionAPI("book_start", "", 1,
                                                          [&](const std::string& c) { code = c; });
    EXPECT_EQ(code, "200");
    EXPECT_FALSE(GamePlayController::getInstance().requestInFlight());
}

TEST_F(GameServerTest, ReporterFailuresReachTheCallerAsTheRightFailure) {
    signInOnServer();
    selectBook(1, 1);
    auto& reporter = GamePlayController::getInstance();
    std::vector<std::string> answers;
    auto send = [&] {
        reporter.updateUserActionAPI("book_start", "", GameData::chapterPrice,
                                     [&](const std::string& c) { answers.push_back(c); });
        ASSERT_TRUE(runUntil([&] { return !reporter.requestInFlight(); }));
    };

    // A bad token: the restart dialog, the caller is not answered.
    std::string token = GameData::myToken;
    GameData::myToken = "forged";
    send();
    EXPECT_TRUE(answers.empty());
    ASSERT_EQ(dialogs.warnings().size(), 1u);
    // Pressing the button also takes the warning off the list, so the next size check of 1 counts
    // only the maintenance dialog. That dialog is not pressed, which is why clear() follows it.
    dialogs.pressLatest();
    EXPECT_EQ(dialogs.restarts(), 1);
    GameData::myToken = token;

    // Maintenance: the maintenance dialog, not answered.
    server.setMaintenance(true);
    // The dialog takes its text from this record, so it is filled before the request goes out.
    GameData::forceUpgradeData = ForceUpgradeAPI{};
    GameData::forceUpgradeData->maintenance_message = "Back soon";
    send();
    EXPECT_TRUE(answers.empty());
    ASSERT_EQ(dialogs.warnings().size(), 1u);
    EXPECT_EQ(dialogs.warnings()[0].text, "Back soon");
    dialogs.clear();
    server.setMaintenance(false);

    // Server down: "error", and the warning's button sends the same request again.
    server.stop();
    send();
    EXPECT_EQ(answers, std::vector<std::string>{"error"});
    // The server has to be back before the button is pressed, since pressing sends the request at
    // once.
    server.start();
    ASSERT_EQ(dialogs.warnings().size(), 1u);
    dialogs.pressLatest();
    ASSERT_TRUE(runUntil([&] { return !reporter.requestInFlight(); }));
    EXPECT_EQ(answers.back(), "200");
    // The forged token, the maintenance and the stopped server cost nothing. Only the repeated
    // request took a key, leaving 4 as after a single book start.
    EXPECT_EQ(serverCount("key_count"), 4) << "charged once";
}

TEST_F(GameServerTest, ProgressReachesTheServerAndComesBackWithTheAccount) {
    signInOnServer();
    // The name is saved before the progress, because the progress sent to the server carries it as
    // game_name.
    GamePlayerStore::savePlayerData(PlayerDataKeys::GET_PLAYER_NAME_KEY, "Ana", 1, 0);
    data->SaveCurrentProgress(1, 1, 40);
    // The preference turns "true" once the server has taken the progress, so it tells the test
    // when the account can be read.
    ASSERT_TRUE(runUntil([&] { return prefs.getString("GAME_DATA_SEND_ROW_DATA_TO_SERVER_KEY") == "true"; }));
    // The server's answer goes through the game's own reader, so a field name on which the two
    // sides disagree would show up here.
    auto account = json::read<GetAccountAPI>(server.account(GameData::myToken, userId()).dump());
    ASSERT_TRUE(account);
    ASSERT_EQ(account->bookStatusData.size(), 1u);
    EXPECT_EQ(account->bookStatusData[0].chapter_index, 40);
    EXPECT_EQ(account->bookStatusData[0].game_name, "Ana");
}

TEST_F(GameServerTest, ASyncWhileTheServerIsDownWarnsAndRetriesWhenItIsBack) {
    signInOnServer();
    server.stop();
    data->SaveCurrentProgress(1, 1, 12);
    ASSERT_TRUE(runUntil([&] { return !dialogs.warnings().empty(); }));
    // The flag stays "false" while progress is still unsent. The retry below has to turn it to
    // "true" without another SaveCurrentProgress.
    EXPECT_EQ(prefs.getString("GAME_DATA_SEND_ROW_DATA_TO_SERVER_KEY"), "false");
    server.start();
    dialogs.pressLatest();
    ASSERT_TRUE(runUntil([&] { return prefs.getString("GAME_DATA_SEND_ROW_DATA_TO_SERVER_KEY") == "true"; }));
}

}  // namespace
}  // namespace sl
