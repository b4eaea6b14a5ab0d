#pragma once
// The enumerations of chapter scripts. Rows carry them as plain integers (`type_id`,
// `scene_effect_id`…), so a value the game does not know survives mapping and is simply not
// acted on; these enums name the known values for comparisons.
#include <cstdint>
#include <string_view>

namespace sl::Utils {

// Value of `DialogActionType::type_id`; selects the presenter of a line.
enum class DIALOG_TYPE : int32_t {
    unused = -1,
    left_dialog = 0,
    right_dialog = 1,
    aside_dialog = 2,
    title_dialog = 3,
    image_choice_dialog = 4,
    relationship_dialog = 5,
    enter_name_dialog = 6,
    tutorial_message_dialog = 7,
    chapter_complete_dialog = 8,
    dependent_key_dialog = 9,
    IM_left_dialog = 10,
    IM_right_dialog = 11,
    interactive_dialog = 12,
    background_dialog = 13,
};

enum class CHOICE_TYPE : int32_t { no_choice = -1, text_choice = 0, dependent_choice = 1 };

enum class SCENE_TYPE : int32_t { no_scene = 0, gameplay_scene = 1, main_scene = 2 };

enum class SCENE_EFFECT_TYPE : int32_t { no_effect = 0, fade_in = 1, fade_out = 2, auto_ = 3 };

// The member's name, or "" for a value outside the enumeration (for log lines).
std::string_view dialogTypeName(DIALOG_TYPE type);

}  // namespace sl::Utils
