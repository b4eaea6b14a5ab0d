#pragma once
// Login tokens. Only a SHA-256 of each token is stored, so a copy of the database does not
// hand out sessions.
#include "backend/db/Database.h"

#include <optional>

namespace sl::backend {

struct TokenRecord {
    std::string userId;  // "" until an account call binds the token
    std::int64_t expiresAt = 0;
};

struct TokenTable {
    static Status insert(SqlSession& session, const std::string& tokenHash, std::int64_t now,
                         std::int64_t expiresAt);
    static Result<std::optional<TokenRecord>> find(SqlSession& session,
                                                   const std::string& tokenHash);
    static Status bind(SqlSession& session, const std::string& tokenHash,
                       const std::string& userId);
    static Result<std::int64_t> purgeExpired(SqlSession& session, std::int64_t now);
};

}  // namespace sl::backend
