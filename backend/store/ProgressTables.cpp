/*
 * Stores reading progress in book_status, one row per user, book and chapter, and story keys in
 * book_dependencies. Most writes are upserts, so callers need not know whether a row exists. The
 * fresh_reset column links the methods: resetChapter sets it to 1 and resetBook to 2, while a
 * saved position, a completion or clearFreshReset puts it back to 0. The two freshness checks read
 * it to tell a repeated reset from a new one. Timestamps come from the caller.
 */
#include "backend/store/ProgressTables.h"

namespace sl::backend {
namespace {

// Drops the affected-row count, so a statement that matched nothing still succeeds, such as
// resetBook for a book without rows.
Status changed(Result<std::int64_t> done) {
    if (!done) return Error{done.error()};
    return success();
}

}  // namespace

// In the conflict branch, excluded is the row being sent and book_status the stored one. The
// position is overwritten even when it moves backwards, while the completion flag and both
// counters stay as they are. A stored face id "f2" survives an empty one and is replaced by "f3".
Status BookStatusTable::savePosition(SqlSession& session, const BookStatusRecord& p,
                                     std::int64_t now) {
    return changed(session.execute(
        "INSERT INTO book_status (user_id, book_id, chapter_id, chapter_index, game_name, "
        "game_face_id, game_hair_id, game_outfit_id, updated_at) "
        "VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9) "
        "ON CONFLICT (user_id, book_id, chapter_id) DO UPDATE SET "
        "chapter_index = excluded.chapter_index, "
        "game_name = CASE WHEN excluded.game_name <> '' THEN excluded.game_name "
        "ELSE book_status.game_name END, "
        "game_face_id = CASE WHEN excluded.game_face_id <> '' THEN excluded.game_face_id "
        "ELSE book_status.game_face_id END, "
        "game_hair_id = CASE WHEN excluded.game_hair_id <> '' THEN excluded.game_hair_id "
        "ELSE book_status.game_hair_id END, "
        "game_outfit_id = CASE WHEN excluded.game_outfit_id <> '' THEN excluded.game_outfit_id "
        "ELSE book_status.game_outfit_id END, "
        "fresh_reset = 0, updated_at = excluded.updated_at",
        {p.userId, std::int64_t{p.bookId}, std::int64_t{p.chapterId}, std::int64_t{p.chapterIndex},
         p.gameName, p.gameFaceId, p.gameHairId, p.gameOutfitId, now}));
}

// The first completion stores a count of 1, the next makes it 2. An existing row keeps its reading
// position and character.
Status BookStatusTable::markCompleted(SqlSession& session, const std::string& userId, int bookId,
                                      int chapterId, std::int64_t now) {
    return changed(session.execute(
        "INSERT INTO book_status (user_id, book_id, chapter_id, complete_count, "
        "is_completed_chapter, updated_at) VALUES ($1, $2, $3, 1, 1, $4) "
        "ON CONFLICT (user_id, book_id, chapter_id) DO UPDATE SET "
        "complete_count = book_status.complete_count + 1, is_completed_chapter = 1, "
        "fresh_reset = 0, updated_at = excluded.updated_at",
        {userId, std::int64_t{bookId}, std::int64_t{chapterId}, now}));
}

// A chapter without a row gets one, so that the fresh mark has a place to live. An existing row
// keeps its completion flag and count, so completedChapters still sees a chapter that was
// completed before this reset.
Status BookStatusTable::resetChapter(SqlSession& session, const std::string& userId, int bookId,
                                     int chapterId, std::int64_t now) {
    return changed(session.execute(
        "INSERT INTO book_status (user_id, book_id, chapter_id, chapter_index, reset_count, "
        "fresh_reset, updated_at) VALUES ($1, $2, $3, 0, 1, 1, $4) "
        "ON CONFLICT (user_id, book_id, chapter_id) DO UPDATE SET chapter_index = 0, "
        "reset_count = book_status.reset_count + 1, fresh_reset = 1, "
        "updated_at = excluded.updated_at",
        {userId, std::int64_t{bookId}, std::int64_t{chapterId}, now}));
}

// Touches existing rows only and creates none. With rows for chapters 1, 2 and 3 the positions
// become 0, -1 and -1. Completion flags are cleared, but complete_count and the character fields
// stay. The mark is 2, so that this reset is not mistaken for a chapter's own.
Status BookStatusTable::resetBook(SqlSession& session, const std::string& userId, int bookId,
                                  std::int64_t now) {
    return changed(session.execute(
        "UPDATE book_status SET is_completed_chapter = 0, reset_count = reset_count + 1, "
        "chapter_index = CASE WHEN chapter_id = 1 THEN 0 ELSE -1 END, fresh_reset = 2, "
        "updated_at = $3 WHERE user_id = $1 AND book_id = $2",
        {userId, std::int64_t{bookId}, now}));
}

// Clears either kind of mark on this one chapter. That is also enough to end the freshness of a
// whole book reset, since bookResetIsFresh wants the mark on every row.
Status BookStatusTable::clearFreshReset(SqlSession& session, const std::string& userId,
                                        int bookId, int chapterId) {
    return changed(session.execute(
        "UPDATE book_status SET fresh_reset = 0 "
        "WHERE user_id = $1 AND book_id = $2 AND chapter_id = $3 AND fresh_reset <> 0",
        {userId, std::int64_t{bookId}, std::int64_t{chapterId}}));
}

// Tests for 1 exactly: a chapter last reset along with its book carries 2, so its own reset still
// counts as new.
Result<bool> BookStatusTable::chapterResetIsFresh(SqlSession& session, const std::string& userId,
                                                  int bookId, int chapterId) {
    auto rows = session.query(
        "SELECT 1 FROM book_status WHERE user_id = $1 AND book_id = $2 AND chapter_id = $3 "
        "AND fresh_reset = 1",
        {userId, std::int64_t{bookId}, std::int64_t{chapterId}});
    if (!rows) return Error{rows.error()};
    return !rows->empty();
}

Result<bool> BookStatusTable::bookResetIsFresh(SqlSession& session, const std::string& userId,
                                               int bookId) {
    // SUM over no rows is NULL, which COALESCE turns into 0. For three rows marked 2, 2 and 0 the
    // query gives 3 and 2, so the reset is no longer fresh.
    auto rows = session.query(
        "SELECT COUNT(*), COALESCE(SUM(CASE WHEN fresh_reset = 2 THEN 1 ELSE 0 END), 0) "
        "FROM book_status WHERE user_id = $1 AND book_id = $2",
        {userId, std::int64_t{bookId}});
    if (!rows) return Error{rows.error()};
    if (rows->empty()) return false;
    std::int64_t all = rows->front().integer(0), marked = rows->front().integer(1);
    // Without the first test a book with no rows would compare 0 with 0 and pass as freshly reset.
    return all > 0 && all == marked;
}

// The user id is not selected but copied from the argument, so the indexes below start at book_id.
// Rows come sorted by book and then chapter.
Result<std::vector<BookStatusRecord>> BookStatusTable::forUser(SqlSession& session,
                                                               const std::string& userId) {
    auto rows = session.query(
        "SELECT book_id, chapter_id, chapter_index, complete_count, reset_count, "
        "is_completed_chapter, game_name, game_face_id, game_hair_id, game_outfit_id "
        "FROM book_status WHERE user_id = $1 ORDER BY book_id, chapter_id",
        {userId});
    if (!rows) return Error{rows.error()};
    std::vector<BookStatusRecord> out;
    out.reserve(rows->size());
    for (const SqlRow& r : *rows) {
        BookStatusRecord s;
        s.userId = userId;
        s.bookId = static_cast<int>(r.integer(0));
        s.chapterId = static_cast<int>(r.integer(1));
        s.chapterIndex = static_cast<int>(r.integer(2));
        s.completeCount = static_cast<int>(r.integer(3));
        s.resetCount = static_cast<int>(r.integer(4));
        s.completed = r.integer(5) != 0;
        s.gameName = r.text(6);
        s.gameFaceId = r.text(7);
        s.gameHairId = r.text(8);
        s.gameOutfitId = r.text(9);
        out.push_back(std::move(s));
    }
    return out;
}

// Takes the maximum and does not look for gaps: completed chapters 1, 2 and 4 give 4. A book with
// no completed chapter is absent from the map, not present with 0.
Result<std::map<int, int>> BookStatusTable::completedChapters(SqlSession& session,
                                                              const std::string& userId) {
    auto rows = session.query(
        "SELECT book_id, MAX(chapter_id) FROM book_status "
        "WHERE user_id = $1 AND is_completed_chapter = 1 GROUP BY book_id",
        {userId});
    if (!rows) return Error{rows.error()};
    std::map<int, int> out;
    for (const SqlRow& r : *rows)
        out[static_cast<int>(r.integer(0))] = static_cast<int>(r.integer(1));
    return out;
}

// Each user has one value per key, and the latest save replaces the earlier one.
Status DependencyTable::save(SqlSession& session, const std::string& userId,
                             const DependencyRecord& d, std::int64_t now) {
    return changed(session.execute(
        "INSERT INTO book_dependencies (user_id, dependency_key, dependency_value, updated_at) "
        "VALUES ($1, $2, $3, $4) ON CONFLICT (user_id, dependency_key) DO UPDATE SET "
        "dependency_value = excluded.dependency_value, updated_at = excluded.updated_at",
        {userId, d.key, d.value, now}));
}

Result<std::vector<DependencyRecord>> DependencyTable::forUser(SqlSession& session,
                                                               const std::string& userId) {
    auto rows = session.query(
        "SELECT dependency_key, dependency_value FROM book_dependencies WHERE user_id = $1 "
        "ORDER BY dependency_key",
        {userId});
    if (!rows) return Error{rows.error()};
    std::vector<DependencyRecord> out;
    // Filled by position, so the SELECT must keep the key before the value.
    for (const SqlRow& r : *rows) out.push_back({r.text(0), r.text(1)});
    return out;
}

}  // namespace sl::backend
