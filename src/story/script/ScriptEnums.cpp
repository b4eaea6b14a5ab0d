/*
 * Maps dialog type values to their member names for log lines, and any other integer to an empty
 * view.
 */
#include "story/script/ScriptEnums.h"

namespace sl::Utils {

// The views point at string literals, so they stay valid for the whole run.
std::string_view dialogTypeName(DIALOG_TYPE type) {
    // No default case, so a compiler can warn when a new member is missing here.
    switch (type) {
        case DIALOG_TYPE::unused:
            return "unused";
        case DIALOG_TYPE::left_dialog:
            return "left_dialog";
        case DIALOG_TYPE::right_dialog:
            return "right_dialog";
        case DIALOG_TYPE::aside_dialog:
            return "aside_dialog";
        case DIALOG_TYPE::title_dialog:
            return "title_dialog";
        case DIALOG_TYPE::image_choice_dialog:
            return "image_choice_dialog";
        case DIALOG_TYPE::relationship_dialog:
            return "relationship_dialog";
        case DIALOG_TYPE::enter_name_dialog:
            return "enter_name_dialog";
        case DIALOG_TYPE::tutorial_message_dialog:
            return "tutorial_message_dialog";
        case DIALOG_TYPE::chapter_complete_dialog:
            return "chapter_complete_dialog";
        case DIALOG_TYPE::dependent_key_dialog:
            return "dependent_key_dialog";
        case DIALOG_TYPE::IM_left_dialog:
            return "IM_left_dialog";
        case DIALOG_TYPE::IM_right_dialog:
            return "IM_right_dialog";
        case DIALOG_TYPE::interactive_dialog:
            return "interactive_dialog";
        case DIALOG_TYPE::background_dialog:
            return "background_dialog";
    }
    // Reached for integers cast from a script that match no member: type_id 14 ends here, while -1
    // gives "unused".
    return "";
}

}  // namespace sl::Utils
