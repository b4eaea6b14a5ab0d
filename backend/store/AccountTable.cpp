/*
 * Maps AccountRecord to rows of the accounts table, inside whatever transaction the caller's
 * SqlSession carries. Inserts and reads share one column list, and values are matched by position
 * on both sides. A change is a read, an edit of the record and an update() of the whole row, so
 * the read should take the lock when others may write the same account. Database failures come
 * back as Error, while a missing account is an empty optional.
 */
#include "backend/store/AccountTable.h"

#include <fmt/format.h>

namespace sl::backend {
namespace {

// The order is a contract: column n, counted from 0, is index n in fromRow and placeholder n+1 in
// insert. gem_count, for example, is index 6 and $7. A new column must be added in all three
// places, and in update() if it can change.
constexpr std::string_view kColumns =
    "user_id, device_id, facebook_id, facebook_verified, twitter_id, language_code, gem_count, "
    "key_count, free_key_due, is_pay_user, daily_reward_times, daily_reward_period, "
    "login_reward_period, created_at, login_at";

AccountRecord fromRow(const SqlRow& row) {
    AccountRecord a;
    a.userId = row.text(0);
    a.deviceId = row.text(1);
    a.facebookId = row.text(2);
    a.facebookVerified = row.integer(3) != 0;
    a.twitterId = row.text(4);
    a.languageCode = row.text(5);
    a.gems = row.integer(6);
    a.keys = row.integer(7);
    a.freeKeyDue = row.integer(8);
    a.isPayUser = row.integer(9) != 0;
    a.dailyRewardTimes = static_cast<int>(row.integer(10));
    a.dailyRewardPeriod = row.integer(11);
    a.loginRewardPeriod = row.integer(12);
    a.createdAt = row.integer(13);
    a.loginAt = row.integer(14);
    return a;
}

// Keeps three outcomes apart: a failed query, no such account, and the account from the first row.
Result<std::optional<AccountRecord>> firstAccount(Result<SqlRows> rows) {
    if (!rows) return Error{rows.error()};
    if (rows->empty()) return std::optional<AccountRecord>{};
    return std::optional<AccountRecord>{fromRow(rows->front())};
}

// Booleans are stored as 1 or 0, which is what fromRow and the facebook_verified = 1 condition
// expect.
std::int64_t flag(bool b) {
    return b ? 1 : 0;
}

}  // namespace

Status AccountTable::insert(SqlSession& session, const AccountRecord& a) {
    static const std::string sql = fmt::format(
        "INSERT INTO accounts ({}) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, "
        "$14, $15)",
        kColumns);
    auto done =
        session.execute(sql, {a.userId, a.deviceId, a.facebookId, flag(a.facebookVerified),
                              a.twitterId, a.languageCode, a.gems, a.keys, a.freeKeyDue,
                              flag(a.isPayUser), std::int64_t{a.dailyRewardTimes},
                              a.dailyRewardPeriod, a.loginRewardPeriod, a.createdAt, a.loginAt});
    if (!done) return Error{done.error()};
    return success();
}

Result<std::optional<AccountRecord>> AccountTable::find(SqlSession& session,
                                                        const std::string& userId, bool lock) {
    static const std::string plain =
        fmt::format("SELECT {} FROM accounts WHERE user_id = $1", kColumns);
    // Built on each call because the locking suffix comes from the session, unlike the shared
    // plain text.
    const std::string locked = plain + std::string(session.forUpdate());
    return firstAccount(session.query(lock ? locked : plain, {userId}));
}

// An account that merely carries the id without verification is not matched. The session's locking
// suffix is always added here.
Result<std::optional<AccountRecord>> AccountTable::findByVerifiedFacebook(
    SqlSession& session, const std::string& facebookId) {
    static const std::string sql = fmt::format(
        "SELECT {} FROM accounts WHERE facebook_id = $1 AND facebook_verified = 1", kColumns);
    return firstAccount(session.query(sql + std::string(session.forUpdate()), {facebookId}));
}

// created_at is left out, so the numbering differs from insert: login_at is $14 here and $15
// there.
Status AccountTable::update(SqlSession& session, const AccountRecord& a) {
    auto done = session.execute(
        "UPDATE accounts SET device_id = $2, facebook_id = $3, facebook_verified = $4, "
        "twitter_id = $5, language_code = $6, gem_count = $7, key_count = $8, free_key_due = $9, "
        "is_pay_user = $10, daily_reward_times = $11, daily_reward_period = $12, "
        "login_reward_period = $13, login_at = $14 WHERE user_id = $1",
        {a.userId, a.deviceId, a.facebookId, flag(a.facebookVerified), a.twitterId, a.languageCode,
         a.gems, a.keys, a.freeKeyDue, flag(a.isPayUser), std::int64_t{a.dailyRewardTimes},
         a.dailyRewardPeriod, a.loginRewardPeriod, a.loginAt});
    if (!done) return Error{done.error()};
    // Zero affected rows means no account has this id, which is reported instead of losing the
    // change silently.
    if (*done != 1) return Error{"account " + a.userId + " vanished during an update"};
    return success();
}

}  // namespace sl::backend
