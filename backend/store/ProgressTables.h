#pragma once
// Reading progress: the position and player character per chapter (book_status) and the
// story's load-row keys (book_dependencies).
#include "backend/db/Database.h"

#include <map>
#include <vector>

namespace sl::backend {

struct BookStatusRecord {
    std::string userId;
    int bookId = 0;
    int chapterId = 0;
    int chapterIndex = 0;  // des_id of the row to resume at
    int completeCount = 0;
    int resetCount = 0;
    bool completed = false;
    std::string gameName, gameFaceId, gameHairId, gameOutfitId;
};

struct DependencyRecord {
    std::string key;
    std::string value;
};

struct BookStatusTable {
    // Stores the position; character fields sent empty keep what was stored before.
    static Status savePosition(SqlSession& session, const BookStatusRecord& position,
                               std::int64_t now);
    static Status markCompleted(SqlSession& session, const std::string& userId, int bookId,
                                int chapterId, std::int64_t now);
    static Status resetChapter(SqlSession& session, const std::string& userId, int bookId,
                               int chapterId, std::int64_t now);
    // Every chapter back to "not started", the first one to its beginning.
    static Status resetBook(SqlSession& session, const std::string& userId, int bookId,
                            std::int64_t now);
    // A reset stays fresh until something else is recorded on its chapter (a position, a
    // start, a completion): a reset that finds itself fresh is a retry of the same reset.
    static Status clearFreshReset(SqlSession& session, const std::string& userId, int bookId,
                                  int chapterId);
    static Result<bool> chapterResetIsFresh(SqlSession& session, const std::string& userId,
                                            int bookId, int chapterId);
    // Every chapter of the book still carries the book's reset (false for a book with none).
    static Result<bool> bookResetIsFresh(SqlSession& session, const std::string& userId,
                                         int bookId);
    static Result<std::vector<BookStatusRecord>> forUser(SqlSession& session,
                                                         const std::string& userId);
    // book id -> the highest completed chapter.
    static Result<std::map<int, int>> completedChapters(SqlSession& session,
                                                        const std::string& userId);
};

struct DependencyTable {
    static Status save(SqlSession& session, const std::string& userId, const DependencyRecord& d,
                       std::int64_t now);
    static Result<std::vector<DependencyRecord>> forUser(SqlSession& session,
                                                         const std::string& userId);
};

}  // namespace sl::backend
