#pragma once
// The accounts table: balances, the free-key timer, daily counters and social ids.
#include "backend/db/Database.h"

#include <optional>

namespace sl::backend {

struct AccountRecord {
    std::string userId;
    std::string deviceId;
    std::string facebookId;
    bool facebookVerified = false;  // bound through a provider's proof, so it can log in
    std::string twitterId;
    std::string languageCode;
    std::int64_t gems = 0;
    std::int64_t keys = 0;
    std::int64_t freeKeyDue = 0;  // when the next free key is due (Unix seconds)
    bool isPayUser = false;
    int dailyRewardTimes = 0;
    std::int64_t dailyRewardPeriod = -1;  // the daily period the counter belongs to
    std::int64_t loginRewardPeriod = -1;  // the daily period whose login reward was claimed
    std::int64_t createdAt = 0;
    std::int64_t loginAt = 0;
};

struct AccountTable {
    static Status insert(SqlSession& session, const AccountRecord& account);
    // With `lock`, the row stays locked until the transaction ends (PostgreSQL).
    static Result<std::optional<AccountRecord>> find(SqlSession& session, const std::string& userId,
                                                     bool lock);
    static Result<std::optional<AccountRecord>> findByVerifiedFacebook(
        SqlSession& session, const std::string& facebookId);
    // Writes every mutable field back.
    static Status update(SqlSession& session, const AccountRecord& account);
};

}  // namespace sl::backend
