#pragma once
// Plays a chapter headless as the interpreter would move through it — key data (saves and
// load-row jumps) on entering each row, then the line's choices or its default link — first
// along every choice combination (up to a bound on the number of paths), then along seeded
// random walks. Nothing is drawn and no time passes: a chapter is explored in milliseconds.
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace sl {
class ChapterScript;
}

namespace sl::tools {

// The custom keys saved so far and their values: what the story remembers of a player.
using SavedData = std::map<std::string, std::string>;

struct ExploreOptions {
    int maxPaths = 100000;  // every combination up to this many paths
    int runs = 200;         // random walks after that
    std::uint64_t seed = 1;
    // What the player may arrive with, one entry per way through the earlier chapters (see
    // outcomesOf); the chapter is played from each. None: from nothing saved.
    std::vector<SavedData> arrivals{};
};

struct DeadEnd {
    int row = 0;               // where the story stops
    std::vector<int> choices;  // the choices taken on the way (1-based; 0 = let it run out)
};

struct ExploreReport {
    int rowCount = 0;
    int paths = 0;            // of the combinations
    bool exhaustive = false;  // every combination was played
    int walks = 0;
    int completed = 0;                           // paths and walks that reached the end row
    int loops = 0;                               // stopped after going round for too long
    std::vector<bool> reached;                   // per row
    std::set<std::pair<int, int>> choicesTaken;  // (row, choice index)
    std::vector<DeadEnd> deadEnds;               // one per row, the first way there found
    std::optional<int> leastGems, mostGems;      // over the paths that reach the end
    std::set<SavedData> outcomes;                // what the paths that reach the end saved

    int rowsReached() const;
};

ExploreReport explore(const ChapterScript& script, const ExploreOptions& options);

// What a player may arrive with after the chapters before this one, played in order: each
// explored from the outcomes of the one before, the first from nothing saved. A chapter no
// path of which reaches its end passes on what it was given.
std::vector<SavedData> outcomesOf(const std::vector<const ChapterScript*>& earlier,
                                  const ExploreOptions& options);

// The report as the tool prints it, one finding per line.
std::string describe(const ChapterScript& script, const ExploreReport& report);

}  // namespace sl::tools
