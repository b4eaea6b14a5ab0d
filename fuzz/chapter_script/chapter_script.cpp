// Chapter scripts as a package delivers them: any text. A script that maps must write back to
// text that maps to the same rows, and every lookup by des_id must find what a walk of the
// rows in list order finds.
#include <limits>
#include <vector>

#include "platform/json/JsonWriter.h"
#include "story/script/ChapterScript.h"
#include "support/FuzzCheck.h"

namespace {

int firstRowWith(const sl::MasterData& data, std::int32_t desID) {
    for (std::size_t i = 0; i < data.actionList.size(); ++i)
        if (data.actionList[i].des_id == desID) return static_cast<int>(i);
    return -1;
}

void checkLookup(const sl::ChapterScript& script, std::int32_t desID) {
    const int expected = firstRowWith(script.Script(), desID);
    FUZZ_CHECK(script.GetActionIndexbyDesID(desID) == expected);
    FUZZ_CHECK(script.GetActionWithDesID(desID) == script.GetActionAtIndex(expected));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    sl::fuzz::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto script = sl::ChapterScript::parse(sl::fuzz::textOf({data, size}), "fuzzed");
    if (!script) {
        FUZZ_CHECK(!script.error().empty());
        return 0;
    }
    const sl::MasterData& rows = script->Script();
    FUZZ_CHECK(script->RowCount() == static_cast<int>(rows.actionList.size()));
    FUZZ_CHECK(script->GetActionAtIndex(-1) == nullptr);
    FUZZ_CHECK(script->GetActionAtIndex(script->RowCount()) == nullptr);
    for (const sl::ActionList& row : rows.actionList) {
        checkLookup(*script, row.des_id);
        if (row.des_id > std::numeric_limits<std::int32_t>::min()) checkLookup(*script, row.des_id - 1);
        if (row.des_id < std::numeric_limits<std::int32_t>::max()) checkLookup(*script, row.des_id + 1);
        checkLookup(*script, row.next_des_id);
    }
    for (std::int32_t edge : {std::numeric_limits<std::int32_t>::min(), -1, 0, 1,
                              std::numeric_limits<std::int32_t>::max()})
        checkLookup(*script, edge);

    const std::string written = sl::json::write(rows);
    auto again = sl::ChapterScript::parse(written, "written back");
    FUZZ_CHECK(again.ok());
    FUZZ_CHECK(again->Script() == rows);
    return 0;
}
