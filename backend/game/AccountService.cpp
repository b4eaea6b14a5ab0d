/*
 * Issues random tokens and exchanges them for accounts at login. A new token is stored as a hash
 * with no user; login looks it up, opens or creates an account, applies the social ids, saves the
 * account and binds the token to it. From then on authenticate accepts that token. A login is one
 * transaction, so a failure leaves neither a half-made account nor a binding behind.
 */
#include "backend/game/AccountService.h"

#include "backend/content/ServerSecrets.h"

#include "backend/game/AccountLedger.h"
#include "backend/game/Crypto.h"
#include "backend/game/Wallet.h"
#include "backend/store/TokenTable.h"
#include "platform/core/Log.h"

namespace sl::backend {
namespace {

constexpr size_t kIdBytes = 16;  // 128-bit tokens and user ids

}  // namespace

// The id is part of the hashed input, so a proof made for one id does not fit another.
// applySocialIds computes it again to compare.
std::string AccountService::socialProofFor(std::string_view secret, std::string_view facebookId) {
    return hmacSha256Hex(secret, facebookId);
}

// The caller gets the only plain copy of the token: the table holds its hash, from which the token
// cannot be read back.
Result<std::string> AccountService::issueToken() {
    std::string token = randomHex(kIdBytes);
    std::int64_t now = ctx_.clock();
    // With now at 1000 and a lifetime of 3600 the token expires at 4600, and at 4600 exactly it is
    // already refused.
    std::int64_t expires = now + ctx_.data.settings()->tokenLifetimeSeconds;
    Status s = ctx_.db.transact([&](SqlSession& session) -> Status {
        // Expired tokens are cleared whenever a new one is issued. A failure here also stops the
        // issue.
        if (auto purged = TokenTable::purgeExpired(session, now); !purged)
            return Error{purged.error()};
        return TokenTable::insert(session, sha256Hex(token), now, expires);
    });
    if (!s) return Error{s.error()};
    return token;
}

// An Error means the database failed; an empty optional means the token was not accepted. With an
// empty userId the token alone decides who the user is, otherwise both must agree.
Result<std::optional<std::string>> AccountService::authenticate(std::string_view userId,
                                                                std::string_view token) {
    if (token.empty()) return std::optional<std::string>{};
    std::optional<TokenRecord> found;
    Status s = ctx_.db.read([&](SqlSession& session) -> Status {
        auto r = TokenTable::find(session, sha256Hex(token));
        if (!r) return Error{r.error()};
        found = std::move(*r);
        return success();
    });
    if (!s) return Error{s.error()};
    // A token that was issued but not yet used for a login has no user and is refused here.
    if (!found || found->userId.empty() || found->expiresAt <= ctx_.clock())
        return std::optional<std::string>{};
    if (!userId.empty() && userId != found->userId) return std::optional<std::string>{};
    return std::optional<std::string>{found->userId};
}

Result<std::optional<AccountSnapshot>> AccountService::login(const LoginRequest& request) {
    if (request.token.empty()) return std::optional<AccountSnapshot>{};
    const std::int64_t now = ctx_.clock();
    const std::string tokenHash = sha256Hex(request.token);
    std::optional<AccountSnapshot> answer;
    Status s = ctx_.db.transact([&](SqlSession& session) -> Status {
        auto token = TokenTable::find(session, tokenHash);
        if (!token) return Error{token.error()};
        // Returning success with answer still empty tells the caller that the token is unknown or
        // expired, as opposed to a database error.
        if (!*token || (*token)->expiresAt <= now) return success();
        auto account = chooseAccount(session, request, (*token)->userId, now);
        if (!account) return Error{account.error()};
        // May replace *account with a different one, so the device, language and login time are
        // set after it and land on the account the player ends up with.
        if (auto st = applySocialIds(session, *account, request, now); !st) return st;
        if (!request.deviceId.empty()) account->deviceId = request.deviceId;
        if (!request.languageCode.empty()) account->languageCode = request.languageCode;
        account->loginAt = now;
        // Stores everything changed in memory so far, including free keys whose ledger row
        // openAccount has already written.
        if (auto st = AccountTable::update(session, *account); !st) return st;
        // Follows the possible switch of accounts, so the token points to the final one.
        if (auto st = TokenTable::bind(session, tokenHash, account->userId); !st) return st;
        auto snap = snapshot(session, *account, (*token)->expiresAt, now);
        if (!snap) return Error{snap.error()};
        answer = std::move(*snap);
        return success();
    });
    if (!s) return Error{s.error()};
    return answer;
}

// Opens the account named by the request, or else the one the token is bound to. If neither names
// one, or no such account exists, a new account is made.
Result<AccountRecord> AccountService::chooseAccount(SqlSession& session,
                                                    const LoginRequest& request,
                                                    const std::string& boundUserId,
                                                    std::int64_t now) {
    // Kept in a local variable so that one config serves the whole call.
    auto config = ctx_.data.config();
    // A retried call with the same fresh token finds the account the first call made.
    const std::string& wanted = request.userId.empty() ? boundUserId : request.userId;
    if (!wanted.empty()) {
        auto found = openAccount(session, wanted, now, *config);
        if (!found) return Error{found.error()};
        if (found->has_value()) return std::move(**found);
        logWarning("Account call names an unknown user id; a new account is made");
    }
    return createAccount(session, request, now);
}

Result<AccountRecord> AccountService::createAccount(SqlSession& session,
                                                    const LoginRequest& request, std::int64_t now) {
    auto config = ctx_.data.config();
    AccountRecord a;
    a.userId = randomHex(kIdBytes);
    a.deviceId = request.deviceId;
    a.languageCode = request.languageCode;
    a.gems = config->startGemCount;
    a.keys = config->startKeyCount;
    a.createdAt = now;
    a.loginAt = now;
    grantDueFreeKeys(a, now, *config);  // starts the timer when below the maximum
    refreshDailyClaims(a, now, *config);
    if (auto s = AccountTable::insert(session, a); !s) return Error{s.error()};
    // A start balance of zero gets no ledger row.
    if (a.gems > 0)
        if (auto s = recordChange(session, a, "gem", "new_account", "", a.gems, now); !s)
            return Error{s.error()};
    // Read after grantDueFreeKeys, so keys granted there are part of this row and the amount
    // equals the balance after it.
    if (a.keys > 0)
        if (auto s = recordChange(session, a, "key", "new_account", "", a.keys, now); !s)
            return Error{s.error()};
    logInfo("New account created");
    return a;
}

// Changes the account in memory and leaves saving to the caller, except when it switches accounts.
// A social id without a valid proof is recorded but does not lead to another account.
Status AccountService::applySocialIds(SqlSession& session, AccountRecord& account,
                                      const LoginRequest& request, std::int64_t now) {
    if (!request.twitterId.empty()) account.twitterId = request.twitterId;
    if (request.facebookId.empty()) return success();
    auto settings = ctx_.data.settings();
    // The checks run from left to right: a proof must be present, secretProblem must have no
    // objection to the configured secret, and only then is the proof compared, in a time that does
    // not depend on where it differs.
    bool proven =
        !request.socialProof.empty() && secretProblem("", settings->socialLoginSecret).empty() &&
        constantTimeEquals(request.socialProof,
                           socialProofFor(settings->socialLoginSecret, request.facebookId));
    if (!request.socialProof.empty() && !proven)
        logWarning("Social login proof did not verify; the social id is only recorded");
    if (!proven) {
        // The same id sent again without a proof keeps an earlier verification; a different id
        // starts as unverified.
        if (account.facebookId != request.facebookId) {
            account.facebookId = request.facebookId;
            account.facebookVerified = false;
        }
        return success();
    }
    // Looked up before the id is marked as verified below, so that one id does not end up verified
    // on two accounts.
    auto owner = AccountTable::findByVerifiedFacebook(session, request.facebookId);
    if (!owner) return Error{owner.error()};
    if (owner->has_value() && (*owner)->userId != account.userId) {
        // The proven social id belongs to another account: the player switches to it.
        auto switched = openAccount(session, (*owner)->userId, now, *ctx_.data.config());
        if (!switched) return Error{switched.error()};
        // The owner was found a moment ago in this same transaction, so its absence is an error
        // and not a reason to create an account.
        if (!switched->has_value()) return Error{"the social login account vanished"};
        // The account being left may hold new free keys that already have a ledger row. It is
        // saved here because the next line overwrites it and login updates just the account it
        // ends up with.
        if (auto s = AccountTable::update(session, account); !s) return s;
        account = std::move(**switched);
        // Set again, because the assignment at the top went to the account that was just left.
        if (!request.twitterId.empty()) account.twitterId = request.twitterId;
        logInfo("Social login switched to the account bound to that social id");
        return success();
    }
    account.facebookId = request.facebookId;
    account.facebookVerified = true;
    return success();
}

// Collects the account and its per-user rows inside the login's transaction, so they all show the
// same state. The first failing lookup ends it.
Result<AccountSnapshot> AccountService::snapshot(SqlSession& session, AccountRecord account,
                                                 std::int64_t tokenExpiresAt, std::int64_t now) {
    AccountSnapshot snap;
    auto choices = PaidChoiceTable::forUser(session, account.userId);
    if (!choices) return Error{choices.error()};
    auto status = BookStatusTable::forUser(session, account.userId);
    if (!status) return Error{status.error()};
    auto deps = DependencyTable::forUser(session, account.userId);
    if (!deps) return Error{deps.error()};
    // Has to be worked out before the next line moves the account away.
    snap.firstLogin = loginRewardPending(account, now, *ctx_.data.config());
    snap.account = std::move(account);
    snap.paidChoices = std::move(*choices);
    snap.bookStatus = std::move(*status);
    snap.dependencies = std::move(*deps);
    snap.tokenExpiresAt = tokenExpiresAt;
    return snap;
}

}  // namespace sl::backend
