#pragma once
// What every service of the server works with.
#include "backend/content/ChoicePriceCatalog.h"
#include "backend/content/DataFolder.h"
#include "backend/db/Database.h"
#include "backend/game/TimeText.h"

#include <optional>
#include <string>

namespace sl::backend {

struct ServerContext {
    Database& db;
    DataFolder& data;
    ChoicePriceCatalog& prices;
    Clock clock;
};

// The answer of an action: a result code as the game reads it and a text for the player.
struct Outcome {
    std::string code;
    std::string message;
    // The player's keys after a key charge, so the game can follow what was really taken: a
    // retried start or reset answers "200" without taking anything.
    std::optional<int> keys = std::nullopt;
};

namespace codes {
inline constexpr const char* done = "200";
inline constexpr const char* alreadyBought = "201";
inline constexpr const char* refused = "102";
inline constexpr const char* notEnoughGems = "103";
inline constexpr const char* notEnoughKeys = "104";
}  // namespace codes

}  // namespace sl::backend
