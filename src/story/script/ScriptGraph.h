#pragma once
// Where each row of a script can lead, as the interpreter moves: the default link (followed
// only to a later row), text and image choices (to any row; a link to no row lands on the
// first), and load-row jumps. Values stored by `SAVE_` entries are constants in the script,
// so each jump's targets are known: every value the script saves under the key it reads.
// The checks, the branch graph and the explorer all walk these edges.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace sl {

class ChapterScript;
struct ActionList;

struct ScriptEdge {
    enum class Kind { next, textChoice, imageChoice, jump };

    Kind kind = Kind::next;
    int to = -1;         // row index; -1 only for a default link that ends the advance
    int32_t target = 0;  // the des_id the link names
    int choiceIndex = -1;  // choices: the place in the row's list
    int32_t choiceID = 0;
    int32_t gem = 0;     // choices: the price in diamonds
    std::string key;     // jumps: the key read
    int savedAt = -1;    // jumps: the row whose `SAVE_` entry stores the target
    bool resolved = true;  // false: the link names no row
};

// One value stored under a custom key by a row's `SAVE_` entry.
struct SavedValue {
    int row = -1;
    std::string value;
};

class ScriptGraph {
  public:
    explicit ScriptGraph(const ChapterScript& script);

    int rowCount() const { return static_cast<int>(edges_.size()); }
    // Edges in the order the interpreter would consider them: jumps, default link, choices.
    const std::vector<ScriptEdge>& edgesFrom(int row) const { return edges_[row]; }
    // The row ends the chapter (its line is `chapter_complete_dialog`).
    bool isEnd(int row) const { return ends_[row]; }
    // The row's line offers choices that do not run out: its default link is never followed.
    bool waitsForChoice(int row) const { return waitsForChoice_[row]; }
    // The key the row's load-row entry reads, or "" when it has none.
    const std::string& jumpKey(int row) const { return jumpKeys_[row]; }
    const std::map<std::string, std::vector<SavedValue>>& savedValues() const { return saved_; }

    // Rows reachable from the first row; with `freeOnly` paid choices are not taken.
    std::vector<bool> reachable(bool freeOnly = false) const;

  private:
    void addJumps(const ChapterScript& script, int row);
    void addLine(const ChapterScript& script, int row, const ActionList& list);

    std::vector<std::vector<ScriptEdge>> edges_;
    std::vector<bool> ends_;
    std::vector<bool> waitsForChoice_;
    std::vector<std::string> jumpKeys_;
    std::map<std::string, std::vector<SavedValue>> saved_;
};

}  // namespace sl
