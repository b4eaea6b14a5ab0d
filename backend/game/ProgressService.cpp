/*
 * Stores where a player is in a book and builds the player's shelf from the chapters completed so
 * far.
 */
#include "backend/game/ProgressService.h"

namespace sl::backend {

Status ProgressService::saveStatus(const std::string& userId, BookStatusUpdate update) {
    if (update.position.bookId <= 0 || update.position.chapterId <= 0) return success();
    // The id passed by the caller replaces whatever the update carried, so the position is saved
    // for that user.
    update.position.userId = userId;
    const std::int64_t now = ctx_.clock();
    // Without a load-row key there is a single write; with one, position and key are saved in one
    // transaction.
    if (update.dependency.key.empty())
        return ctx_.db.writeOne([&](SqlSession& session) {
            return BookStatusTable::savePosition(session, update.position, now);
        });
    return ctx_.db.transact([&](SqlSession& session) -> Status {
        if (auto s = BookStatusTable::savePosition(session, update.position, now); !s) return s;
        if (update.dependency.key.empty()) return success();
        return DependencyTable::save(session, userId, update.dependency, now);
    });
}

Result<nlohmann::json> ProgressService::shelfFor(const std::string& userId) {
    // Filled inside the read and used after it, so the catalogue builds its answer outside the
    // database call.
    std::map<int, int> completed;
    Status s = ctx_.db.read([&](SqlSession& session) -> Status {
        auto r = BookStatusTable::completedChapters(session, userId);
        if (!r) return Error{r.error()};
        completed = std::move(*r);
        return success();
    });
    if (!s) return Error{s.error()};
    return ctx_.data.catalog()->forPlayer(completed);
}

}  // namespace sl::backend
