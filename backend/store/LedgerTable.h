#pragma once
// The ledger: one row per change of a balance, written in the same transaction as the change.
#include "backend/db/Database.h"

#include <vector>

namespace sl::backend {

struct LedgerEntry {
    std::string userId;
    std::string currency;     // "gem" or "key"
    std::string action;       // the action type, "purchase", "free_key", "daily_reward", ...
    std::string detail;       // what the action concerned (book, chapter, content, product)
    std::int64_t amount = 0;  // signed: negative for a charge
    std::int64_t balanceAfter = 0;
    std::int64_t createdAt = 0;
};

struct LedgerTable {
    static Status append(SqlSession& session, const LedgerEntry& entry);
    static Result<std::vector<LedgerEntry>> forUser(SqlSession& session, const std::string& userId);
};

}  // namespace sl::backend
