/*
 * Adds balance changes to the ledger table and reads a user's entries back in entry_id order.
 * Entries are only added here, never changed or removed, and the amounts are stored as the caller
 * computed them.
 */
#include "backend/store/LedgerTable.h"

namespace sl::backend {

Status LedgerTable::append(SqlSession& session, const LedgerEntry& e) {
    auto done = session.execute(
        "INSERT INTO ledger (user_id, currency, action, detail, amount, balance_after, created_at) "
        "VALUES ($1, $2, $3, $4, $5, $6, $7)",
        {e.userId, e.currency, e.action, e.detail, e.amount, e.balanceAfter, e.createdAt});
    if (!done) return Error{done.error()};
    return success();
}

Result<std::vector<LedgerEntry>> LedgerTable::forUser(SqlSession& session,
                                                      const std::string& userId) {
    // The selected columns follow LedgerEntry's field order because each entry is filled by
    // position. A user without entries gets an empty vector.
    auto rows = session.query(
        "SELECT user_id, currency, action, detail, amount, balance_after, created_at FROM ledger "
        "WHERE user_id = $1 ORDER BY entry_id",
        {userId});
    if (!rows) return Error{rows.error()};
    std::vector<LedgerEntry> out;
    for (const SqlRow& r : *rows)
        out.push_back(
            {r.text(0), r.text(1), r.text(2), r.text(3), r.integer(4), r.integer(5), r.integer(6)});
    return out;
}

}  // namespace sl::backend
