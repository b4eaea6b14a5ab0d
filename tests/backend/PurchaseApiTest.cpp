/*
 * Checks that a purchase receipt is worth something exactly once, to one account, and only when
 * its signature and contents hold up. The helpers build a signed receipt as JSON text and post it
 * as a form field; the tests then compare the result code with the balances and the ledger, since
 * a refusal must also leave the account as it was. A new player starts with 10 diamonds, and the
 * expected totals build on that.
 */
#include "ApiTest.h"
#include "backend/game/PurchaseService.h"

namespace sl::backend::test {
namespace {

using PurchaseApi = ApiTest;

// Signs with the server's own signatureFor, so a change of the signing scheme reaches these tests
// by itself. Passing another secret gives a receipt that is well formed but does not verify.
std::string receipt(const std::string& product, const std::string& transaction, std::int64_t time,
                    const std::string& secret = kReceiptSecret) {
    Receipt r{product, transaction, time, ""};
    r.signature = PurchaseService::signatureFor(secret, r);
    return nlohmann::json{{"product_id", r.productId},
                          {"transaction_id", r.transactionId},
                          {"purchase_time", r.purchaseTime},
                          {"signature", r.signature}}
        .dump();
}

// Takes the receipt as plain text so that input which is not JSON can be sent as well.
Reply send(TestServer& server, const Player& p, const std::string& receiptData) {
    return server.post("send_iap_receipt_api", TestServer::as(p, {{"receipt_data", receiptData}}));
}

TEST_P(PurchaseApi, AVerifiedReceiptGrantsItsProductOnce) {
    Player p = server.newPlayer();
    std::string combo = receipt("combo.test.iap", "T-1", kStartTime - 5);
    EXPECT_EQ(send(server, p, combo).code(), "200");
    auto account = server.account(p);
    // The combo adds 3 keys to the starting 5 and 7 diamonds to the starting 10.
    EXPECT_EQ(account["key_count"], "8");
    EXPECT_EQ(account["gem_count"], "17");
    EXPECT_EQ(account["is_pay_user"], true);
    auto ledger = server.ledger(p.userId);
    // Guards the index size() - 2 below, which would wrap around on a shorter ledger.
    ASSERT_GE(ledger.size(), 2u);
    EXPECT_EQ(ledger[ledger.size() - 2].action, "purchase");
    EXPECT_EQ(ledger.back().balanceAfter, 17);

    // The account it was granted to may have lost the answer: its replay is answered "200"
    // (so the game confirms the purchase) and grants nothing. Another account's is refused.
    const size_t entries = server.ledger(p.userId).size();
    Reply replay = send(server, p, combo);
    EXPECT_EQ(replay.code(), "200") << replay.body;
    Player other = server.newPlayer();
    Reply foreign = send(server, other, combo);
    EXPECT_EQ(foreign.code(), "102");
    EXPECT_FALSE(foreign.json.value("result", "").empty());
    EXPECT_EQ(server.account(p)["gem_count"], "17");
    EXPECT_EQ(server.account(p)["key_count"], "8");
    // Equal balances could hide a grant and its reversal; an unchanged entry count rules that out.
    EXPECT_EQ(server.ledger(p.userId).size(), entries);
    EXPECT_EQ(server.account(other)["gem_count"], "10");
}

// The settings file that held the secrets is deleted while the server runs: nothing falls
// back to a value anybody else could know.
TEST_P(PurchaseApi, ADeletedSettingsFileKeepsTheReceiptSecret) {
    Player p = server.newPlayer();
    std::filesystem::remove(server.dataDir() / "settings.json");
    const std::string formerBuiltIn = "storyloom-sandbox-receipt-secret";
    // Uses a different transaction from the accepted receipt below, so the two results depend on
    // the secret alone. The second one shows that the running server still verifies with the
    // secret it had before the file went.
    EXPECT_EQ(
        send(server, p, receipt("20diamonds.mirel.iap", "T-9", kStartTime, formerBuiltIn)).code(),
        "102");
    EXPECT_EQ(server.account(p)["gem_count"], "10");
    EXPECT_EQ(send(server, p, receipt("20diamonds.mirel.iap", "T-10", kStartTime)).code(), "200");
}

TEST_P(PurchaseApi, ReceiptsThatDoNotVerifyAreRefused) {
    Player p = server.newPlayer();
    std::string good = receipt("20diamonds.mirel.iap", "T-2", kStartTime);
    auto tampered = nlohmann::json::parse(good);
    // The signature is left as it was, so it no longer fits the product.
    tampered["product_id"] = "5keys.mirel.iap";  // signed for another product
    // The unknown product and the future date are signed with the right secret, so these two must
    // be refused for their contents and not their signature.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"another secret", receipt("20diamonds.mirel.iap", "T-3", kStartTime, "guess")},
        {"tampered product", tampered.dump()},
        {"unknown product", receipt("999diamonds.other.iap", "T-4", kStartTime)},
        {"dated in the future", receipt("20diamonds.mirel.iap", "T-5", kStartTime + 3600)},
        {"not JSON", "receipt-from-nowhere"},
        {"missing fields", R"({"product_id": "20diamonds.mirel.iap"})"},
        {"time as text",
         R"({"product_id": "a", "transaction_id": "b", "purchase_time": "1", "signature": "c"})"},
    };
    for (const auto& [what, data] : cases) {
        Reply r = send(server, p, data);
        EXPECT_EQ(r.code(), "102") << what << ": " << r.body;
    }
    auto account = server.account(p);
    EXPECT_EQ(account["gem_count"], "10");
    EXPECT_EQ(account["is_pay_user"], false);
    // The good one still works afterwards.
    EXPECT_EQ(send(server, p, good).code(), "200");
    // The tampered copy carried the same transaction, T-2. The grant from 10 to 30 shows that a
    // refused receipt does not use up its transaction id.
    EXPECT_EQ(server.account(p)["gem_count"], "30");
}

STORYLOOM_ON_BOTH_DATABASES(PurchaseApi);

}  // namespace
}  // namespace sl::backend::test
