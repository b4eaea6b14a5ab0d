#pragma once
// Tokens, accounts and social login.
#include "backend/game/ServerContext.h"
#include "backend/store/AccountTable.h"
#include "backend/store/ProgressTables.h"
#include "backend/store/PurchaseTables.h"

#include <optional>
#include <vector>

namespace sl::backend {

struct LoginRequest {
    std::string token;
    std::string userId;  // "" asks for a new account
    std::string deviceId;
    std::string facebookId;   // "" when the player is not logged in to the social provider
    std::string socialProof;  // the provider's signature of facebookId
    std::string twitterId;
    std::string languageCode;
};

// Everything the account answer carries.
struct AccountSnapshot {
    AccountRecord account;
    std::vector<PaidChoiceRecord> paidChoices;
    std::vector<BookStatusRecord> bookStatus;
    std::vector<DependencyRecord> dependencies;
    std::int64_t tokenExpiresAt = 0;
    bool firstLogin = false;
};

class AccountService {
  public:
    explicit AccountService(ServerContext& context) : ctx_(context) {}

    // A new random token, not yet bound to an account.
    Result<std::string> issueToken();

    // The user id the token is bound to; nullopt for a missing, unknown, expired or unbound
    // token, or one bound to another account than `userId` (when `userId` is given).
    Result<std::optional<std::string>> authenticate(std::string_view userId,
                                                    std::string_view token);

    // Binds the token to the account the request names (creating one when it names none) and
    // answers the account; nullopt for a token that is missing, unknown or expired.
    Result<std::optional<AccountSnapshot>> login(const LoginRequest& request);

    // The signature the social-login provider gives for a social id.
    static std::string socialProofFor(std::string_view secret, std::string_view facebookId);

  private:
    Result<AccountRecord> createAccount(SqlSession& session, const LoginRequest& request,
                                        std::int64_t now);
    Result<AccountRecord> chooseAccount(SqlSession& session, const LoginRequest& request,
                                        const std::string& boundUserId, std::int64_t now);
    Status applySocialIds(SqlSession& session, AccountRecord& account, const LoginRequest& request,
                          std::int64_t now);
    Result<AccountSnapshot> snapshot(SqlSession& session, AccountRecord account,
                                     std::int64_t tokenExpiresAt, std::int64_t now);

    ServerContext& ctx_;
};

}  // namespace sl::backend
