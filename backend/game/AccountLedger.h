#pragma once
// Opening an account inside a transaction and writing its balance changes to the ledger.
#include "backend/content/GameConfig.h"
#include "backend/store/AccountTable.h"
#include "backend/store/LedgerTable.h"

#include <optional>

namespace sl::backend {

// Loads the account locked for the transaction, grants the free keys due by `now` (with their
// ledger row) and restores a new day's daily claims. nullopt when there is no such account.
Result<std::optional<AccountRecord>> openAccount(SqlSession& session, const std::string& userId,
                                                 std::int64_t now, const GameConfig& config);

// One ledger row for a change already applied to `account`.
Status recordChange(SqlSession& session, const AccountRecord& account, std::string_view currency,
                    std::string_view action, std::string detail, std::int64_t amount,
                    std::int64_t now);

}  // namespace sl::backend
