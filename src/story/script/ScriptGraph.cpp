/*
 * Builds the edges of a script in two passes and walks them. The first pass over the rows collects
 * load-row keys and saved values; the second turns these, the default links and the choices into
 * edges. Links name des_ids, which are translated here to row indices once, so a walk follows `to`
 * and needs no lookup. The graph keeps no reference to the script after construction.
 */
#include "story/script/ScriptGraph.h"

#include <optional>

#include "story/data/PlayerDataKeys.h"
#include "story/script/ChapterScript.h"
#include "story/script/KeyDataText.h"

namespace sl {
namespace {

bool isLoadRow(const std::string& key) {
    // Matches the marker anywhere in the key, not only at its start.
    return key.find(PlayerDataKeys::ACTION_LOAD_ROW_BY_KEY) != std::string::npos;
}

}  // namespace

ScriptGraph::ScriptGraph(const ChapterScript& script) {
    const auto& rows = script.Script().actionList;
    int n = static_cast<int>(rows.size());
    edges_.resize(n);
    ends_.assign(n, false);
    waitsForChoice_.assign(n, false);
    jumpKeys_.resize(n);
    for (int i = 0; i < n; ++i) {
        for (const KeyDataActionType& kv : rows[i].action.key_data) {
            if (kv.data_key.empty()) continue;
            // Tested before the save prefix, so a key with both marks counts as a load-row entry.
            // The last such entry of a row wins, and one with an empty value reads its own key.
            if (isLoadRow(kv.data_key))
                jumpKeys_[i] = kv.data_value.empty() ? kv.data_key : kv.data_value;
            else if (kv.data_key.starts_with(PlayerDataKeys::savePrefix) && !kv.data_value.empty())
                if (std::string key = withoutSavePrefixes(kv.data_key); !key.empty())
                    saved_[key].push_back({i, kv.data_value});
        }
    }
    // A separate pass, because a row may jump on a value that a later row saves.
    for (int i = 0; i < n; ++i) {
        addJumps(script, i);
        addLine(script, i, rows[i]);
    }
}

void ScriptGraph::addJumps(const ChapterScript& script, int row) {
    auto found = saved_.find(jumpKeys_[row]);
    if (jumpKeys_[row].empty() || found == saved_.end()) return;
    for (const SavedValue& saved : found->second) {
        ScriptEdge e;
        e.kind = ScriptEdge::Kind::jump;
        e.key = jumpKeys_[row];
        e.savedAt = saved.row;
        std::optional<int32_t> target = parseRowTarget(saved.value);
        if (!target) continue;  // not a row id: no jump
        e.target = *target;
        int to = script.GetActionIndexbyDesID(e.target);
        e.resolved = to >= 0;
        e.to = to >= 0 ? to : 0;  // the interpreter enters the first row then
        edges_[row].push_back(std::move(e));
    }
}

void ScriptGraph::addLine(const ChapterScript& script, int row, const ActionList& list) {
    const DialogActionType* line = list.action.line();
    // A row without a line gets no default link either, only the jumps added before.
    if (!line) return;
    if (line->dialogType() == Utils::DIALOG_TYPE::chapter_complete_dialog) {
        ends_[row] = true;
        return;
    }
    // One choice with a timer above 0 makes the whole row timed, so the default link is added
    // beside the choices.
    bool timed = false;
    for (const TextChoice& c : line->text_choice) timed = timed || c.timer > 0;
    bool choices = !line->text_choice.empty() || !line->image_choice.empty();
    waitsForChoice_[row] = choices && !timed;
    if (!waitsForChoice_[row]) {
        ScriptEdge e;
        e.target = list.next_des_id;
        int to = script.GetActionIndexbyDesID(list.next_des_id);
        e.resolved = to >= 0;
        // `resolved` still tells the two cases apart: from row 4, a link to row 2 gives -1 but
        // resolved, a link to no row gives -1 and unresolved.
        e.to = to > row ? to : -1;
        edges_[row].push_back(e);
    }
    auto addChoice = [&](ScriptEdge::Kind kind, int index, int32_t id, int32_t target, int32_t gem) {
        ScriptEdge e;
        e.kind = kind;
        e.choiceIndex = index;
        e.choiceID = id;
        e.target = target;
        e.gem = gem;
        int to = script.GetActionIndexbyDesID(target);
        e.resolved = to >= 0;
        e.to = to >= 0 ? to : 0;  // an unresolved choice link lands on the first row
        edges_[row].push_back(e);
    };
    for (size_t c = 0; c < line->text_choice.size(); ++c) {
        const TextChoice& choice = line->text_choice[c];
        addChoice(ScriptEdge::Kind::textChoice, static_cast<int>(c), choice.choice_id,
                  choice.choice_next_desc_id, choice.gem);
    }
    for (size_t c = 0; c < line->image_choice.size(); ++c) {
        const ImageChoice& choice = line->image_choice[c];
        addChoice(ScriptEdge::Kind::imageChoice, static_cast<int>(c), choice.choice_id,
                  choice.choice_next_desc_id, choice.gem);
    }
}

std::vector<bool> ScriptGraph::reachable(bool freeOnly) const {
    std::vector<bool> seen(edges_.size(), false);
    if (edges_.empty()) return seen;
    std::vector<int> stack{0};
    seen[0] = true;
    while (!stack.empty()) {
        int row = stack.back();
        stack.pop_back();
        for (const ScriptEdge& e : edges_[row]) {
            // The test for -1 must come first, since it is no valid index into `seen`. Jumps and
            // default links have gem 0, so `freeOnly` drops only choices priced above 0.
            if (e.to < 0 || seen[e.to] || (freeOnly && e.gem > 0)) continue;
            seen[e.to] = true;
            stack.push_back(e.to);
        }
    }
    return seen;
}

}  // namespace sl
