#pragma once
// Reading progress and the player's shelf.
#include "backend/game/ServerContext.h"
#include "backend/store/ProgressTables.h"

#include <nlohmann/json.hpp>

namespace sl::backend {

struct BookStatusUpdate {
    BookStatusRecord position;    // userId is filled in by the service
    DependencyRecord dependency;  // key "" when the chapter has no load-row key
};

class ProgressService {
  public:
    explicit ProgressService(ServerContext& context) : ctx_(context) {}

    // Stores the position, the player character and the load-row key. A position without a
    // book or chapter (a fresh install sends book 0) is accepted and not stored.
    Status saveStatus(const std::string& userId, BookStatusUpdate update);

    // The book list with this player's current chapter of every book.
    Result<nlohmann::json> shelfFor(const std::string& userId);

  private:
    ServerContext& ctx_;
};

}  // namespace sl::backend
