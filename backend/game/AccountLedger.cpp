/*
 * Brings a loaded account up to date in memory and appends ledger rows for balance changes.
 * Neither function saves the account: the caller must update it in the same transaction, or the
 * ledger would show keys that the stored balance lacks.
 */
#include "backend/game/AccountLedger.h"

#include "backend/game/Wallet.h"

namespace sl::backend {

Result<std::optional<AccountRecord>> openAccount(SqlSession& session, const std::string& userId,
                                                 std::int64_t now, const GameConfig& config) {
    auto found = AccountTable::find(session, userId, true);
    // A database error and a missing account both go back as they are, with nothing granted.
    if (!found || !found->has_value()) return found;
    AccountRecord& account = **found;
    if (int granted = grantDueFreeKeys(account, now, config); granted > 0)
        if (auto s = recordChange(session, account, "key", "free_key", "", granted, now); !s)
            return Error{s.error()};
    refreshDailyClaims(account, now, config);
    return found;
}

Status recordChange(SqlSession& session, const AccountRecord& account, std::string_view currency,
                    std::string_view action, std::string detail, std::int64_t amount,
                    std::int64_t now) {
    LedgerEntry entry;
    entry.userId = account.userId;
    entry.currency = std::string(currency);
    entry.action = std::string(action);
    entry.detail = std::move(detail);
    entry.amount = amount;
    // Read from the account as it is now, so the change must be applied first: 3 keys plus 2
    // granted gives amount 2 and balance 5. Any currency other than "gem" records the key balance.
    entry.balanceAfter = currency == "gem" ? account.gems : account.keys;
    entry.createdAt = now;
    return LedgerTable::append(session, entry);
}

}  // namespace sl::backend
