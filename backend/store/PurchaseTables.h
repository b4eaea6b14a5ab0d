#pragma once
// What an account has paid for or been granted once: bought choices, chapter completion
// rewards and store receipts.
#include "backend/db/Database.h"

#include <vector>

namespace sl::backend {

struct PaidChoiceRecord {
    std::string userId;
    int bookId = 0;
    int chapterId = 0;
    std::string actionType;
    std::string actionContent;
    int price = 0;
};

struct PaidChoiceTable {
    static Result<bool> exists(SqlSession& session, const std::string& userId, int bookId,
                               int chapterId, const std::string& actionContent);
    static Status insert(SqlSession& session, const PaidChoiceRecord& choice, std::int64_t now);
    static Result<std::vector<PaidChoiceRecord>> forUser(SqlSession& session,
                                                         const std::string& userId);
};

struct ChapterRewardTable {
    // Records the reward; false when this account already had it for that chapter.
    static Result<bool> claim(SqlSession& session, const std::string& userId, int bookId,
                              int chapterId, const std::string& reward, int amount,
                              std::int64_t now);
};

struct ReceiptTable {
    // Records the transaction; false when the transaction id was seen before.
    static Result<bool> claim(SqlSession& session, const std::string& transactionId,
                              const std::string& userId, const std::string& productId,
                              std::int64_t purchaseTime, std::int64_t now);
    // The account a transaction was granted to ("" when none).
    static Result<std::string> owner(SqlSession& session, const std::string& transactionId);
};

// Chapters an account has paid to start since their last reset, so a start whose answer was
// lost is not paid twice.
struct ChapterStartTable {
    // Records the start; false when the chapter was started already.
    static Result<bool> start(SqlSession& session, const std::string& userId, int bookId,
                              int chapterId, std::int64_t now);
    static Result<bool> started(SqlSession& session, const std::string& userId, int bookId,
                                int chapterId);
    static Status forgetChapter(SqlSession& session, const std::string& userId, int bookId,
                                int chapterId);
    static Status forgetBook(SqlSession& session, const std::string& userId, int bookId);
};

}  // namespace sl::backend
