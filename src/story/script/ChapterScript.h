#pragma once
// One chapter's script: its rows and the lookups every link goes through.
//
//     sl::Result<sl::ChapterScript> script = sl::ChapterScript::parse(text, "book_3.en/Chapter 5");
//     if (!script) showWarning(script.error());       // not JSON, or no `actionList`
//     const sl::ActionList* row = script->GetActionWithDesID(57);
//
//     sl::Diagnostics found;                          // or: every problem as a value
//     auto checked = sl::ChapterScript::parse(text, "Chapter 5.json", found);
//
// Links name a `des_id`; when several rows share one, every lookup finds the first in list
// order. Lookups go through an index built on first use; `EditScript` drops it, so edits made
// through the returned reference are seen by the next lookup.
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Result.h"
#include "platform/json/Diagnostic.h"
#include "story/script/ScriptRecords.h"

namespace sl {

class ChapterScript {
  public:
    ChapterScript() = default;
    explicit ChapterScript(MasterData script) : script_(std::move(script)) {}

    // Maps a chapter script. Not JSON, a top value that is not an object, or a missing or
    // mistyped `actionList` is an error naming `source`; values that cannot be read and rows
    // that cannot play as written (ScriptCheck.h) are logged as warnings, one line each, with
    // the des_id and line of the row.
    static Result<ChapterScript> parse(std::string_view json,
                                       std::string_view source = "chapter script");
    // The same, every problem (the error too) added to `diagnostics` instead of the log: file
    // `source`, line and column in `json`, and the des_id of the row it is in.
    static Result<ChapterScript> parse(std::string_view json, std::string_view source,
                                       Diagnostics& diagnostics);

    const MasterData& Script() const { return script_; }
    // For changing rows in place (for example recomputed choice percentages).
    MasterData& EditScript() {
        indexBuilt_ = false;
        ++revision_;
        return script_;
    }
    void setScript(MasterData script) {
        script_ = std::move(script);
        indexBuilt_ = false;
        ++revision_;
    }
    // Changes whenever the rows may have changed (setScript, EditScript).
    unsigned revision() const { return revision_; }

    int RowCount() const { return static_cast<int>(script_.actionList.size()); }
    // The row at that index, or null when the index is negative or not below the row count.
    const ActionList* GetActionAtIndex(int rowIndex) const;
    // The first row carrying desID, or null.
    const ActionList* GetActionWithDesID(int32_t desID) const;
    // The index of the first row carrying desID, or -1.
    int GetActionIndexbyDesID(int32_t desID) const;

  private:
    void buildIndex() const;

    MasterData script_;
    // Row ids are usually dense (1, 2, 3…): then the index is a table from des_id - lowest
    // to the first row's index (-1 for none); otherwise (des_id, index) pairs sorted by des_id.
    mutable std::vector<int32_t> dense_;
    mutable int64_t denseBase_ = 0;
    mutable std::vector<std::pair<int32_t, int32_t>> sparse_;
    mutable bool indexBuilt_ = false;
    unsigned revision_ = 0;
};

}  // namespace sl
