/*
 * Records what an account bought, was granted or has started, so that the same thing is not
 * charged or granted twice. Rewards, receipts and chapter starts use an insert that does nothing
 * on conflict, and the affected-row count tells whether this call was the first. That makes the
 * check and the write a single step. Bought choices instead have a separate lookup and insert.
 * Everything runs in the caller's session, so a claim can share a transaction with the balance
 * change it guards.
 */
#include "backend/store/PurchaseTables.h"

namespace sl::backend {

// The action type is not compared: the same content in the same chapter counts as bought whatever
// type it was stored with.
Result<bool> PaidChoiceTable::exists(SqlSession& session, const std::string& userId, int bookId,
                                     int chapterId, const std::string& actionContent) {
    auto rows = session.query(
        "SELECT 1 FROM paid_choices WHERE user_id = $1 AND book_id = $2 AND chapter_id = $3 "
        "AND action_content = $4",
        {userId, std::int64_t{bookId}, std::int64_t{chapterId}, actionContent});
    if (!rows) return Error{rows.error()};
    return !rows->empty();
}

// There is no conflict clause here, so a row the table's constraints refuse comes back as an Error
// and not as a quiet "already bought".
Status PaidChoiceTable::insert(SqlSession& session, const PaidChoiceRecord& c, std::int64_t now) {
    auto done = session.execute(
        "INSERT INTO paid_choices (user_id, book_id, chapter_id, action_type, action_content, "
        "price, created_at) VALUES ($1, $2, $3, $4, $5, $6, $7)",
        {c.userId, std::int64_t{c.bookId}, std::int64_t{c.chapterId}, c.actionType, c.actionContent,
         std::int64_t{c.price}, now});
    if (!done) return Error{done.error()};
    return success();
}

Result<std::vector<PaidChoiceRecord>> PaidChoiceTable::forUser(SqlSession& session,
                                                               const std::string& userId) {
    auto rows = session.query(
        "SELECT book_id, chapter_id, action_type, action_content, price FROM paid_choices "
        "WHERE user_id = $1 ORDER BY created_at, book_id, chapter_id, action_content",
        {userId});
    if (!rows) return Error{rows.error()};
    std::vector<PaidChoiceRecord> out;
    for (const SqlRow& r : *rows)
        out.push_back({userId, static_cast<int>(r.integer(0)), static_cast<int>(r.integer(1)),
                       r.text(2), r.text(3), static_cast<int>(r.integer(4))});
    return out;
}

// A repeated claim leaves the first row as it was, so a different amount sent the second time is
// not recorded.
Result<bool> ChapterRewardTable::claim(SqlSession& session, const std::string& userId, int bookId,
                                       int chapterId, const std::string& reward, int amount,
                                       std::int64_t now) {
    auto done = session.execute(
        "INSERT INTO chapter_rewards (user_id, book_id, chapter_id, reward, amount, created_at) "
        "VALUES ($1, $2, $3, $4, $5, $6) ON CONFLICT DO NOTHING",
        {userId, std::int64_t{bookId}, std::int64_t{chapterId}, reward, std::int64_t{amount}, now});
    if (!done) return Error{done.error()};
    // One inserted row means the reward is new; zero means the conflict clause skipped it. A
    // caller should grant only on true, and an Error is neither answer.
    return *done == 1;
}

// When the transaction is already known, the stored user and product stay unchanged. The caller
// can then ask owner() whether the repeat comes from the same account or another one.
Result<bool> ReceiptTable::claim(SqlSession& session, const std::string& transactionId,
                                 const std::string& userId, const std::string& productId,
                                 std::int64_t purchaseTime, std::int64_t now) {
    auto done = session.execute(
        "INSERT INTO receipts (transaction_id, user_id, product_id, purchase_time, created_at) "
        "VALUES ($1, $2, $3, $4, $5) ON CONFLICT DO NOTHING",
        {transactionId, userId, productId, purchaseTime, now});
    if (!done) return Error{done.error()};
    return *done == 1;
}

// A transaction without a receipt is a normal result, the empty string, and only a failed query is
// an Error.
Result<std::string> ReceiptTable::owner(SqlSession& session, const std::string& transactionId) {
    auto rows =
        session.query("SELECT user_id FROM receipts WHERE transaction_id = $1", {transactionId});
    if (!rows) return Error{rows.error()};
    return rows->empty() ? std::string() : rows->front().text(0);
}

// Starting again keeps the original started_at. After forgetChapter or forgetBook has removed the
// row, the next start returns true again.
Result<bool> ChapterStartTable::start(SqlSession& session, const std::string& userId, int bookId,
                                      int chapterId, std::int64_t now) {
    auto done = session.execute(
        "INSERT INTO chapter_starts (user_id, book_id, chapter_id, started_at) "
        "VALUES ($1, $2, $3, $4) ON CONFLICT DO NOTHING",
        {userId, std::int64_t{bookId}, std::int64_t{chapterId}, now});
    if (!done) return Error{done.error()};
    return *done == 1;
}

Result<bool> ChapterStartTable::started(SqlSession& session, const std::string& userId, int bookId,
                                        int chapterId) {
    auto rows = session.query(
        "SELECT 1 FROM chapter_starts WHERE user_id = $1 AND book_id = $2 AND chapter_id = $3",
        {userId, std::int64_t{bookId}, std::int64_t{chapterId}});
    if (!rows) return Error{rows.error()};
    return !rows->empty();
}

// Deleting nothing is a success, so this may be called for a chapter that was never started.
Status ChapterStartTable::forgetChapter(SqlSession& session, const std::string& userId, int bookId,
                                        int chapterId) {
    auto done = session.execute(
        "DELETE FROM chapter_starts WHERE user_id = $1 AND book_id = $2 AND chapter_id = $3",
        {userId, std::int64_t{bookId}, std::int64_t{chapterId}});
    if (!done) return Error{done.error()};
    return success();
}

// Removes the starts of all the book's chapters for this user, while other users and books keep
// theirs.
Status ChapterStartTable::forgetBook(SqlSession& session, const std::string& userId, int bookId) {
    auto done = session.execute("DELETE FROM chapter_starts WHERE user_id = $1 AND book_id = $2",
                                {userId, std::int64_t{bookId}});
    if (!done) return Error{done.error()};
    return success();
}

}  // namespace sl::backend
