/*
 * Turns a chapter's JSON text into rows and answers lookups by des_id or index. Parsing maps the
 * text, tells an absent or mistyped row list from an empty one, names the rows of the mapper's
 * problems and then adds those of the script check; the shorter overload logs what the longer one
 * collects. The des_id lookups share an index kept in mutable members, so a const lookup may
 * write: the first one after an edit rebuilds it.
 */
#include "story/script/ChapterScript.h"

#include <simdjson.h>

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/json/JsonPlaces.h"
#include "platform/json/JsonReader.h"
#include "story/script/RowPlaces.h"
#include "story/script/ScriptCheck.h"

namespace sl {
namespace {

// Past this many, problems are counted rather than logged one by one.
constexpr size_t maxProblemsLogged = 20;

Diagnostic wholeFile(Diagnostic::Kind kind, std::string_view source, std::string message) {
    return problemIn(std::string(source), std::move(message), kind, 1, 1);
}

// Why a mapped script has no rows: a missing or mistyped `actionList` is an error, an empty
// list is not. Only runs when the list came back empty, so the second parse costs nothing on
// the normal path.
Diagnostic emptyRowList(std::string_view json, std::string_view source) {
    simdjson::dom::parser parser;
    // simdjson may read some bytes past the end of its input, so the text is copied into a padded
    // buffer.
    simdjson::padded_string padded(json);
    simdjson::dom::element list;
    auto error = parser.parse(padded)["actionList"].get(list);
    // An explicit null counts as a missing list, not as a mistyped one.
    if (error == simdjson::NO_SUCH_FIELD || (!error && list.is_null()))
        return wholeFile(Diagnostic::Kind::error, source, "the script has no actionList");
    if (error || !list.is_array())
        return wholeFile(Diagnostic::Kind::error, source, "actionList is not a list of rows");
    return wholeFile(Diagnostic::Kind::warning, source, "the script has no rows");
}

// The mapper's problems learn the des_id of the row they are in.
void nameRows(const ChapterScript& script, std::string_view json, Diagnostics& found) {
    // Leaves before RowPlaces has to scan the text for row starts.
    if (found.empty()) return;
    RowPlaces places(json);
    for (Diagnostic& d : found) {
        if (d.offset == Diagnostic::noOffset || d.des_id) continue;
        // An offset before the first row gives index -1, which finds no row and leaves des_id
        // unset. This relies on mapped rows keeping the order of the JSON elements.
        if (const ActionList* row = script.GetActionAtIndex(places.rowAt(d.offset)))
            d.des_id = row->des_id;
    }
}

void logDiagnostics(const Diagnostics& found) {
    size_t shown = std::min(found.size(), maxProblemsLogged);
    for (size_t i = 0; i < shown; ++i) logWarning("{}", found[i].text());
    // With 23 problems, 20 are logged and this line reports 3 more.
    if (found.size() > shown)
        logWarning("{}: {} more problems", found.front().file, found.size() - shown);
}

}  // namespace

Result<ChapterScript> ChapterScript::parse(std::string_view json, std::string_view source) {
    Diagnostics found;
    Result<ChapterScript> script = parse(json, source, found);
    // On failure nothing is logged here; the caller gets the message in the error.
    if (!script) return Error{script.error()};
    logDiagnostics(found);
    return script;
}

Result<ChapterScript> ChapterScript::parse(std::string_view json, std::string_view source,
                                           Diagnostics& diagnostics) {
    // Collected apart from the caller's list, so naming rows cannot touch entries that were
    // already in it.
    Diagnostics found;
    Result<MasterData> mapped = json::read<MasterData>(json, found, source);
    if (!mapped) {
        diagnostics.insert(diagnostics.end(), found.begin(), found.end());
        return Error{fmt::format("{}: {}", source, mapped.error())};
    }
    if (mapped->actionList.empty()) {
        Diagnostic why = emptyRowList(json, source);
        if (why.isError()) {
            // The mapper's note on the same list would only say it again.
            diagnostics.push_back(why);
            return Error{fmt::format("{}: {}", source, why.message)};
        }
        found.push_back(why);
        diagnostics.insert(diagnostics.end(), found.begin(), found.end());
        return ChapterScript(std::move(*mapped));
    }
    ChapterScript script(std::move(*mapped));
    // Runs before the check's problems join the list, so only the mapper's are named here.
    nameRows(script, json, found);
    placeProblems(checkScript(script), json, source, found);
    diagnostics.insert(diagnostics.end(), found.begin(), found.end());
    return script;
}

const ActionList* ChapterScript::GetActionAtIndex(int rowIndex) const {
    if (rowIndex < 0 || rowIndex >= RowCount()) return nullptr;
    // Points into the script's own vector, so the pointer must not be kept once the rows are
    // replaced.
    return &script_.actionList[static_cast<size_t>(rowIndex)];
}

const ActionList* ChapterScript::GetActionWithDesID(int32_t desID) const {
    return GetActionAtIndex(GetActionIndexbyDesID(desID));
}

int ChapterScript::GetActionIndexbyDesID(int32_t desID) const {
    if (!indexBuilt_) buildIndex();
    // With no rows both containers are empty; the table branch then answers -1 through its range
    // check.
    if (!dense_.empty() || sparse_.empty()) {
        // Widened to 64 bits, as the distance between two 32-bit ids can overflow 32.
        int64_t slot = static_cast<int64_t>(desID) - denseBase_;
        if (slot < 0 || slot >= static_cast<int64_t>(dense_.size())) return -1;
        return dense_[static_cast<size_t>(slot)];
    }
    auto it = std::lower_bound(sparse_.begin(), sparse_.end(), desID,
                               [](const auto& entry, int32_t id) { return entry.first < id; });
    if (it == sparse_.end() || it->first != desID) return -1;
    return it->second;
}

void ChapterScript::buildIndex() const {
    const auto& rows = script_.actionList;
    dense_.clear();
    sparse_.clear();
    // Set before the early return, so an empty script is not indexed again at each lookup.
    indexBuilt_ = true;
    if (rows.empty()) return;
    auto [low, high] = std::minmax_element(
        rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.des_id < b.des_id; });
    int64_t span = static_cast<int64_t>(high->des_id) - low->des_id + 1;
    // The table is used while its size stays in proportion to the rows. Ten rows allow a span of
    // 104: ids 1 to 100 get a table, ids 1 to 200 the sorted pairs.
    if (span <= 4 * static_cast<int64_t>(rows.size()) + 64) {
        denseBase_ = low->des_id;
        dense_.assign(static_cast<size_t>(span), -1);
        for (size_t i = 0; i < rows.size(); ++i) {
            int32_t& slot = dense_[static_cast<size_t>(rows[i].des_id - denseBase_)];
            if (slot < 0) slot = static_cast<int32_t>(i);  // the first row wins
        }
        return;
    }
    sparse_.reserve(rows.size());
    for (size_t i = 0; i < rows.size(); ++i)
        sparse_.emplace_back(rows[i].des_id, static_cast<int32_t>(i));
    // Sorting the pairs keeps, for each des_id, its lowest index first: the first row wins.
    std::sort(sparse_.begin(), sparse_.end());
    // Of (7, 2) and (7, 5) only (7, 2) stays.
    sparse_.erase(std::unique(sparse_.begin(), sparse_.end(),
                              [](const auto& a, const auto& b) { return a.first == b.first; }),
                  sparse_.end());
}

}  // namespace sl
