#pragma once
// A chapter script of any length, shaped like a real one: runs of lines, a choice every 20
// rows (every third one with a paid option), a saved route and a load-row jump every 100 rows,
// and the end row last. For tests and benchmarks of the authoring tools.
#include <fmt/format.h>

#include <string>

namespace sl::test {

inline std::string generatedChapter(int rowCount) {
    std::string rows;
    auto add = [&](int id, int next, std::string action) {
        if (!rows.empty()) rows += ",\n";
        rows += fmt::format(R"({{"des_id": {}, "next_des_id": {}, "action": {{{}}}}})", id, next,
                            action);
    };
    auto line = [](int type, int character, int id) {
        return fmt::format(R"("dialog": [{{"type_id": {}, "title": "{}", "char_id": {}, )"
                           R"("content": "Line {} of the generated chapter."}}])",
                           type, type == 2 ? "" : "Maya", type == 2 ? 0 : character, id);
    };
    for (int i = 0; i + 1 < rowCount; ++i) {
        int id = (i + 1) * 10, next = id + 10;
        int place = i % 20;
        if (place == 18) {
            int gem = (i / 20) % 3 == 0 ? 5 : 0;
            int skip = i + 2 < rowCount ? next + 10 : next;  // the last choice: both to the end
            add(id, next,
                fmt::format(R"("dialog": [{{"type_id": 1, "char_id": 2, "content": "Choose.", )"
                            R"("text_choice": [{{"choice_id": 1, "choice_next_desc_id": {}, )"
                            R"("choice_content": "Stay"}}, {{"choice_id": 2, )"
                            R"("choice_next_desc_id": {}, "choice_content": "Go", "gem": {}}}]}}])",
                            next, skip, gem));
        } else if (place == 5 && (i / 20) % 5 == 0) {
            add(id, next, line(2, 0, id) + fmt::format(R"(, "key_data": [{{"data_key": )"
                                                       R"("SAVE_generated_route", "data_value": "{}"}}])",
                                                       next + 10));
        } else if (place == 6 && (i / 20) % 5 == 0) {
            add(id, next, line(2, 0, id) + R"(, "key_data": [{"data_key": "ACTION_LOAD_ROW_BY_KEY", )"
                                           R"("data_value": "generated_route"}])");
        } else {
            add(id, next, line(place % 3, 1 + place % 3, id));
        }
    }
    add(rowCount * 10, 0, R"("dialog": [{"type_id": 8, "title": "", "content": "The end."}])");
    return R"({"book_id": 9, "chapter_id": 1, "actionList": [)" + ("\n" + rows) + "]}";
}

}  // namespace sl::test
