/*
 * Parses a served chapter script and flattens it into a price map, each entry keyed by choice
 * list, row des_id and choice_id and holding the choice's gem cost.
 */
#include "backend/content/ScriptPrices.h"

#include "story/script/ChapterScript.h"

#include <set>

namespace sl::backend {

Result<ChapterPrices> readChapterPrices(std::string_view scriptJson) {
    auto script = sl::ChapterScript::parse(scriptJson, "served chapter script");
    if (!script) return Error{script.error()};
    ChapterPrices prices;
    std::set<int> seenRows;
    for (const sl::ActionList& row : script->Script().actionList) {
        // The id is marked as seen before the line is checked, so a first row without a line still
        // hides later rows sharing its des_id.
        if (!seenRows.insert(row.des_id).second) continue;
        const sl::DialogActionType* line = row.action.line();
        if (!line) continue;
        for (const auto& c : line->text_choice)
            prices.emplace(std::tuple{ChoiceList::text, row.des_id, c.choice_id}, c.gem);
        for (const auto& c : line->image_choice)
            prices.emplace(std::tuple{ChoiceList::image, row.des_id, c.choice_id}, c.gem);
    }
    return prices;
}

}  // namespace sl::backend
