/*
 * Posts form fields to a test server and checks how versions, tokens and accounts behave as a
 * client sees them. A login takes two calls: get_token_api hands out a token that belongs to
 * nobody, then get_account_api ties it to a new, named or socially proven account. After that the
 * same token and user id open the other endpoints. The server's clock, settings and database last
 * for one test, so a case depends on the order of its own calls and not on other cases.
 */
#include "ApiTest.h"
#include "backend/game/AccountService.h"

namespace sl::backend::test {
namespace {

using AccountApi = ApiTest;

// Builds a complete get_account_api request. An empty userId asks for an account without naming
// one. The social_proof field is left out when proof is empty, so that case tests a missing field
// and not a blank one.
Fields accountFields(const std::string& token, const std::string& userId,
                     const std::string& facebookId = "", const std::string& proof = "") {
    Fields f = {{"user_id", userId},    {"device_id", ""},      {"facebook_id", facebookId},
                {"twitter_id", ""},     {"token", token},       {"app_version", "0.1.0"},
                {"platform_type", "a"}, {"language_code", "en"}};
    if (!proof.empty()) f.emplace_back("social_proof", proof);
    return f;
}

// Falls back to an empty string when the answer has no token field, so a failed call shows up
// later as a token error in the test that uses it.
std::string freshToken(TestServer& server) {
    return server.post("get_token_api", {{"device_id", ""}}).json.value("token", "");
}

TEST_P(AccountApi, VersionAnswerCarriesTheStoreVersionsAndTheMaintenanceSwitch) {
    Reply r =
        server.post("force_upgrade_api",
                    {{"language_code", "pt"}, {"platform_type", "a"}, {"app_version", "0.1.0"}});
    ASSERT_EQ(r.status, 200);
    EXPECT_EQ(r.json["aos_version"], "0.1.0");
    EXPECT_EQ(r.json["language_code"], "pt");
    EXPECT_EQ(r.json["is_maintenance"], false);

    // The operator switches maintenance on while the server runs.
    server.writeData("settings.json",
                     std::string(R"({"maintenance": true, "maintenance_message":)") +
                         R"( "Back at noon", "receipt_secret": ")" + kReceiptSecret +
                         R"(", "social_login_secret": ")" + kSocialSecret + R"("})");
    // The same server object answers here, so the new settings must take effect without a restart.
    // Version and platform are left out of this request, and the maintenance answer must not
    // depend on them.
    r = server.post("force_upgrade_api", {{"language_code", "en"}});
    EXPECT_EQ(r.json["is_maintenance"], true);
    EXPECT_EQ(r.json["maintenance_message"], "Back at noon");
    // Everything else says so too, and changes nothing.
    Reply token = server.post("get_token_api", {});
    EXPECT_NE(token.body.find("maintenance"), std::string::npos) << token.body;
    EXPECT_NE(token.code(), "200");
}

TEST_P(AccountApi, TokensAreRandomAndUnbound) {
    // The clock does not move between the two calls, so a token made from the time alone would
    // repeat here.
    std::string a = freshToken(server), b = freshToken(server);
    EXPECT_EQ(a.size(), 32u);
    EXPECT_NE(a, b);
    // An unbound token is no login yet.
    Reply r = server.post("game_config_api", {{"user_id", ""}, {"token", a}});
    // The refusal is recognised by its text in the body, as in the other token checks of these
    // tests.
    EXPECT_NE(r.body.find("token error"), std::string::npos);
}

TEST_P(AccountApi, AnEmptyUserIdMakesAnAccountWithTheConfiguredBalances) {
    Player p = server.newPlayer();
    ASSERT_EQ(p.userId.size(), 32u);
    EXPECT_EQ(p.account["gem_count"], "10");  // text on the wire
    EXPECT_EQ(p.account["key_count"], "5");
    EXPECT_EQ(p.account["is_pay_user"], false);
    EXPECT_EQ(p.account["is_first_login"], true);
    EXPECT_EQ(p.account["daily_reward_times"], 3);
    // An account with no history must still send these lists as empty arrays. A field that is
    // missing or null fails the check too, because indexing the JSON then yields null.
    for (const char* list : {"actionData", "bookStatusData", "bookDependencyData", "cardData"})
        EXPECT_TRUE(p.account[list].is_array()) << list;
    EXPECT_NE(server.newPlayer().userId, p.userId);
    // The grants of a new account are in the ledger.
    auto ledger = server.ledger(p.userId);
    // Two rows stand for the starting grants. Tests that count later charges start from this
    // number.
    ASSERT_EQ(ledger.size(), 2u);
    EXPECT_EQ(ledger[0].action, "new_account");
}

TEST_P(AccountApi, AUserIdBindsANewTokenToThatAccount) {
    Player p = server.newPlayer();
    std::string token = freshToken(server);
    Reply r = server.post("get_account_api", accountFields(token, p.userId));
    ASSERT_EQ(r.status, 200);
    EXPECT_EQ(r.json["user_id"], p.userId);
    // The game_config_api call is the real proof of the binding: it refuses an unbound token, so a
    // "200" means the token now acts for this user id.
    Reply config = server.post("game_config_api", {{"user_id", p.userId}, {"token", token}});
    EXPECT_EQ(config.code(), "200");
}

TEST_P(AccountApi, ARetriedAccountCallWithTheSameTokenFindsTheSameAccount) {
    std::string token = freshToken(server);
    Reply first = server.post("get_account_api", accountFields(token, ""));
    // Neither request names a user, so the token is the sole link between them. The first call
    // binds it, and the second must return that account and not create another with a second set
    // of starting grants.
    Reply again = server.post("get_account_api", accountFields(token, ""));
    EXPECT_EQ(first.json["user_id"], again.json["user_id"]);
}

TEST_P(AccountApi, AnUnknownUserIdGetsAFreshAccountRatherThanADeadEnd) {
    std::string token = freshToken(server);
    // The id has the usual 32 characters but belongs to no account. The server must choose an id
    // of its own and not adopt the one sent, and the key count of 5 shows that the normal starting
    // balance was given.
    Reply r =
        server.post("get_account_api", accountFields(token, "00000000000000000000000000000000"));
    ASSERT_EQ(r.status, 200);
    EXPECT_NE(r.json["user_id"], "00000000000000000000000000000000");
    EXPECT_EQ(r.json["key_count"], "5");
}

TEST_P(AccountApi, AProvenSocialIdSwitchesAccountsAndAnUnprovenOneIsOnlyRecorded) {
    const std::string social = "desktop-friend-42";
    // The proof is computed from the same secret the test server is configured with, taking the
    // place of the social login provider.
    const std::string proof = AccountService::socialProofFor(kSocialSecret, social);
    Player owner = server.newPlayer();
    Reply bound =
        server.post("get_account_api", accountFields(owner.token, owner.userId, social, proof));
    EXPECT_EQ(bound.json["facebook_id"], social);

    // Another device logs in with the same social id and the provider's proof: same account.
    std::string token = freshToken(server);
    // The user id is empty and the token is new, so the proven social id is the one thing that can
    // lead to the owner's account.
    Reply proven = server.post("get_account_api", accountFields(token, "", social, proof));
    EXPECT_EQ(proven.json["user_id"], owner.userId);

    // Without proof, or with a forged one, the id is only written on the caller's own account.
    for (const std::string& badProof : {std::string(), std::string(64, 'a')}) {
        Player other = server.newPlayer();
        Reply unproven = server.post("get_account_api",
                                     accountFields(other.token, other.userId, social, badProof));
        EXPECT_EQ(unproven.json["user_id"], other.userId);
        EXPECT_EQ(unproven.json["facebook_id"], social);
    }
    // The owner keeps the binding: a proven login still lands there.
    Reply again =
        server.post("get_account_api", accountFields(freshToken(server), "", social, proof));
    // By now two other accounts carry the same facebook_id. A lookup by that column alone could
    // land on one of them, so the recorded id and the proven binding must be kept apart.
    EXPECT_EQ(again.json["user_id"], owner.userId);
}

// Every endpoint that acts for a player refuses a token it cannot trust.
TEST_P(AccountApi, UntrustedTokensAnswerTokenErrorOnEveryEndpoint) {
    Player p = server.newPlayer();
    Player other = server.newPlayer();
    const std::vector<std::string> endpoints = {
        "game_config_api",        "get_book_list_api",       "update_book_status_api",
        "update_user_action_api", "update_daily_reward_api", "update_daily_login_reward_api",
        "send_iap_receipt_api"};
    // The user id is a real one in all four cases, so the token alone decides. The last case uses
    // a token that is valid for someone else, which catches a check that tests existence but not
    // ownership.
    const std::vector<std::pair<std::string, Fields>> cases = {
        {"missing", {{"user_id", p.userId}}},
        {"empty", {{"user_id", p.userId}, {"token", ""}}},
        {"unknown", {{"user_id", p.userId}, {"token", std::string(32, 'f')}}},
        {"another player's", {{"user_id", p.userId}, {"token", other.token}}},
    };
    for (const auto& endpoint : endpoints)
        for (const auto& [what, fields] : cases) {
            Reply r = server.post(endpoint, fields);
            EXPECT_NE(r.body.find("token error"), std::string::npos)
                << endpoint << " with a " << what << " token: " << r.body;
        }
    // get_account_api is tested apart because it accepts an unbound token and an empty user id. It
    // still needs a token the server issued: an unknown one and a missing one are both refused.
    for (const Fields& fields :
         {accountFields(std::string(32, 'f'), ""), Fields{{"user_id", p.userId}}}) {
        Reply account = server.post("get_account_api", fields);
        EXPECT_NE(account.body.find("token error"), std::string::npos) << account.body;
    }
}

TEST_P(AccountApi, TokensExpire) {
    Player p = server.newPlayer();
    // This is 604801 seconds, one second past seven days, on the test server's clock, so nothing
    // really waits.
    server.advance(7 * 24 * 3600 + 1);
    Reply r = server.post("game_config_api", TestServer::as(p));
    EXPECT_NE(r.body.find("token error"), std::string::npos);
    // Naming the right user id does not revive an expired token. The client has to fetch a new one
    // first.
    Reply account = server.post("get_account_api", accountFields(p.token, p.userId));
    EXPECT_NE(account.body.find("token error"), std::string::npos);
}

STORYLOOM_ON_BOTH_DATABASES(AccountApi);

}  // namespace
}  // namespace sl::backend::test
