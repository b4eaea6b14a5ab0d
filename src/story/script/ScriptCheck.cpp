#include "story/script/ScriptCheck.h"

#include <fmt/format.h>

#include "story/script/ChapterScript.h"

namespace sl {
namespace {

void checkChoiceLinks(const ChapterScript& script, int index, const DialogActionType& line,
                      std::vector<ScriptProblem>& out) {
    int32_t desID = script.Script().actionList[static_cast<size_t>(index)].des_id;
    for (const TextChoice& c : line.text_choice) {
        if (script.GetActionIndexbyDesID(c.choice_next_desc_id) < 0)
            out.push_back({index, desID,
                           fmt::format("text choice {} leads to des_id {}, which no row carries "
                                       "(taking it enters the first row)",
                                       c.choice_id, c.choice_next_desc_id)});
    }
    for (const ImageChoice& c : line.image_choice) {
        if (script.GetActionIndexbyDesID(c.choice_next_desc_id) < 0)
            out.push_back({index, desID,
                           fmt::format("image choice {} leads to des_id {}, which no row carries "
                                       "(taking it enters the first row)",
                                       c.choice_id, c.choice_next_desc_id)});
    }
}

}  // namespace

std::vector<ScriptProblem> checkScript(const ChapterScript& script) {
    std::vector<ScriptProblem> out;
    const auto& rows = script.Script().actionList;
    for (size_t i = 0; i < rows.size(); ++i) {
        const ActionList& row = rows[i];
        int index = static_cast<int>(i);
        int first = script.GetActionIndexbyDesID(row.des_id);
        if (first != index)
            out.push_back({index, row.des_id,
                           fmt::format("des_id is also carried by row {}, which every link finds "
                                       "first",
                                       first)});
        const DialogActionType* line = row.action.line();
        if (!line) {
            out.push_back({index, row.des_id, "the dialog list is empty: the row shows no line"});
            continue;
        }
        bool ends = line->dialogType() == Utils::DIALOG_TYPE::chapter_complete_dialog;
        if (!ends && script.GetActionIndexbyDesID(row.next_des_id) < 0)
            out.push_back({index, row.des_id,
                           fmt::format("next_des_id {} names no row: the story stops here",
                                       row.next_des_id)});
        checkChoiceLinks(script, index, *line, out);
    }
    return out;
}

}  // namespace sl
