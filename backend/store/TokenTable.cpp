/*
 * Stores login tokens by their hash; the hashing is left to the caller. A token begins without a
 * user, bind() attaches one, and find() returns the user with the expiry time.
 */
#include "backend/store/TokenTable.h"

namespace sl::backend {

Status TokenTable::insert(SqlSession& session, const std::string& tokenHash, std::int64_t now,
                          std::int64_t expiresAt) {
    auto done = session.execute(
        "INSERT INTO tokens (token_hash, user_id, created_at, expires_at) VALUES ($1, NULL, $2, "
        "$3)",
        {tokenHash, now, expiresAt});
    if (!done) return Error{done.error()};
    return success();
}

// Expiry is not checked here: an expired token is still returned until it is purged, so the caller
// must compare expiresAt.
Result<std::optional<TokenRecord>> TokenTable::find(SqlSession& session,
                                                    const std::string& tokenHash) {
    auto rows =
        session.query("SELECT user_id, expires_at FROM tokens WHERE token_hash = $1", {tokenHash});
    if (!rows) return Error{rows.error()};
    if (rows->empty()) return std::optional<TokenRecord>{};
    return std::optional<TokenRecord>{TokenRecord{rows->front().text(0), rows->front().integer(1)}};
}

// Replaces any user bound earlier and leaves the expiry unchanged.
Status TokenTable::bind(SqlSession& session, const std::string& tokenHash,
                        const std::string& userId) {
    auto done = session.execute("UPDATE tokens SET user_id = $2 WHERE token_hash = $1",
                                {tokenHash, userId});
    if (!done) return Error{done.error()};
    return success();
}

// The limit is inclusive: a token expiring at 100 is kept at 99 and deleted at 100. Returns the
// number deleted.
Result<std::int64_t> TokenTable::purgeExpired(SqlSession& session, std::int64_t now) {
    return session.execute("DELETE FROM tokens WHERE expires_at <= $1", {now});
}

}  // namespace sl::backend
