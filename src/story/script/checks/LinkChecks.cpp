// Checks of the links each row names: default links, choices and load-row jumps.
#include <fmt/format.h>

#include "story/script/ChapterScript.h"
#include "story/script/ScriptCheck.h"
#include "story/script/ScriptGraph.h"

namespace sl::checks {

// A default link ends the advance unless it leads to a later row; on a row that is not the
// chapter's end (and is not waiting for a choice) the story then stops there.
void defaultLinks(const ScriptCheckInput& in, std::vector<ScriptProblem>& out) {
    const auto& rows = in.script.Script().actionList;
    for (int i = 0; i < in.graph.rowCount(); ++i) {
        for (const ScriptEdge& e : in.graph.edgesFrom(i)) {
            // No test for end rows or waiting rows is needed: ScriptGraph gives them no default
            // link, so they have no edge of this kind.
            if (e.kind != ScriptEdge::Kind::next || e.to >= 0) continue;
            int32_t id = rows[i].des_id;
            // All three cases have `to` -1, so the missing row is tested first. For a row with
            // des_id 7, target 99 may name no row, 7 is the row itself and 3 may sit earlier.
            std::string why =
                !e.resolved ? fmt::format("next_des_id {} names no row", e.target)
                : e.target == id
                    ? fmt::format("next_des_id {} is the row itself", e.target)
                    : fmt::format("next_des_id {} leads back to an earlier row (loops need a "
                                  "choice or a load-row jump)",
                                  e.target);
            out.push_back({Diagnostic::Kind::error, i, id, {"next_des_id"},
                           why + ": the story stops here, and this is not the chapter's end"});
        }
    }
}

// Looks only at `resolved`, because a choice may lead to any row, even an earlier one, and an
// unresolved one has `to` 0 just like a link to the first row.
void choiceLinks(const ScriptCheckInput& in, std::vector<ScriptProblem>& out) {
    const auto& rows = in.script.Script().actionList;
    for (int i = 0; i < in.graph.rowCount(); ++i) {
        for (const ScriptEdge& e : in.graph.edgesFrom(i)) {
            bool text = e.kind == ScriptEdge::Kind::textChoice;
            if ((!text && e.kind != ScriptEdge::Kind::imageChoice) || e.resolved) continue;
            // The index counts inside its own list, so it goes with that list's name: the third
            // text choice gives action, dialog, 0, text_choice, 2, choice_next_desc_id.
            json::Path where{"action", "dialog", size_t{0}, text ? "text_choice" : "image_choice",
                             static_cast<size_t>(e.choiceIndex), "choice_next_desc_id"};
            out.push_back({Diagnostic::Kind::error, i, rows[i].des_id, std::move(where),
                           fmt::format("{} choice {} leads to des_id {}, which no row carries "
                                       "(taking it enters the first row)",
                                       text ? "text" : "image", e.choiceID, e.target)});
        }
    }
}

// Gives a jumping row one warning when its key is saved nowhere in the script, or else one error
// per saved row id that names no row.
void loadRowTargets(const ScriptCheckInput& in, std::vector<ScriptProblem>& out) {
    const auto& rows = in.script.Script().actionList;
    for (int i = 0; i < in.graph.rowCount(); ++i) {
        const std::string& key = in.graph.jumpKey(i);
        if (key.empty()) continue;
        if (!in.graph.savedValues().contains(key)) {
            out.push_back({Diagnostic::Kind::warning, i, rows[i].des_id, {"action", "key_data"},
                           fmt::format("the load-row key \"{}\" is saved by no row of this "
                                       "chapter: the jump happens only when an earlier chapter "
                                       "saved it",
                                       key)});
            // Without a saved value ScriptGraph added no jump edge, so the loop below would find
            // nothing.
            continue;
        }
        for (const ScriptEdge& e : in.graph.edgesFrom(i)) {
            if (e.kind != ScriptEdge::Kind::jump || e.resolved) continue;
            // `savedAt` is set on each jump edge, so it is a valid index here, and two rows saving
            // the same unknown id give two errors.
            out.push_back({Diagnostic::Kind::error, i, rows[i].des_id, {"action", "key_data"},
                           fmt::format("the load-row jump on \"{}\" can lead to des_id {} (saved "
                                       "by des_id {}), which no row carries (the jump enters the "
                                       "first row)",
                                       key, e.target, rows[e.savedAt].des_id)});
        }
    }
}

}  // namespace sl::checks
