/*
 * Holds a script as plain nested values: MasterData has the rows, each ActionList one Action, and
 * each Action its line, sounds, camera, scene, background and key entries. Every record has a
 * static describe that hands a visitor pairs of JSON name and member pointer, so the names are
 * written in one place for whatever visits them. A field left out there is invisible to visitors,
 * yet the defaulted operator== still compares it. Numbers that stand for enumeration members stay
 * integers, and small helpers cast some of them on reading.
 */
#pragma once
// The records of a chapter script, one per JSON object kind. Member initialisers are the
// format's defaults: scripts rely on them (a row without `next_des_id` links to row 1, a row
// without `dialog` shows one default line). Fields marked "carried" are read and kept but
// nothing in the chapter player acts on them.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/json/JsonRecord.h"
#include "story/script/ScriptEnums.h"

namespace sl {

struct TextChoice {
    int32_t choice_id = 0;
    // A des_id, not an index. A choice written without it links to des_id 10, and where no row has
    // that id ScriptGraph leads it to the first row.
    int32_t choice_next_desc_id = 10;
    std::string choice_dependent_key;
    std::string choice_dependent_value;
    std::string choice_content = "choice_content";
    // Above 0 the choice counts as paid and ScriptGraph::reachable(true) does not take it; 0 or
    // less counts as free.
    int32_t gem = 0;
    // Only values above 0 count as a time limit, so the default -1 and a written 0 both leave the
    // choice untimed. One timed choice is enough for ScriptGraph to add the row's default link.
    int32_t timer = -1;
    float percentage = -1;

    template <class V>
    static void describe(V& v) {
        v("choice_id", &TextChoice::choice_id);
        v("choice_next_desc_id", &TextChoice::choice_next_desc_id);
        v("choice_dependent_key", &TextChoice::choice_dependent_key);
        v("choice_dependent_value", &TextChoice::choice_dependent_value);
        v("choice_content", &TextChoice::choice_content);
        v("gem", &TextChoice::gem);
        v("timer", &TextChoice::timer);
        v("percentage", &TextChoice::percentage);
    }
    bool operator==(const TextChoice&) const = default;
};

// Has no timer field, so a row with image choices alone waits for the player and ScriptGraph gives
// it no default link.
struct ImageChoice {
    int32_t choice_id = 0;
    int32_t choice_next_desc_id = 10;
    std::string choice_dependent_key;
    std::string choice_dependent_value;
    int32_t choice_obj_id = 0;
    int32_t choice_type_id = 0;  // carried
    int32_t choice_data_id = 0;  // carried
    bool is_player = true;
    int32_t gem = 0;
    bool useCustomPosition = false;
    int32_t positionX = 0;
    int32_t positionY = 0;

    template <class V>
    static void describe(V& v) {
        v("choice_id", &ImageChoice::choice_id);
        v("choice_next_desc_id", &ImageChoice::choice_next_desc_id);
        v("choice_dependent_key", &ImageChoice::choice_dependent_key);
        v("choice_dependent_value", &ImageChoice::choice_dependent_value);
        v("choice_obj_id", &ImageChoice::choice_obj_id);
        v("choice_type_id", &ImageChoice::choice_type_id);
        v("choice_data_id", &ImageChoice::choice_data_id);
        v("is_player", &ImageChoice::is_player);
        v("gem", &ImageChoice::gem);
        v("useCustomPosition", &ImageChoice::useCustomPosition);
        v("positionX", &ImageChoice::positionX);
        v("positionY", &ImageChoice::positionY);
    }
    bool operator==(const ImageChoice&) const = default;
};

// Carried.
struct DependentText {
    int32_t text_id = 0;
    // ScriptGraph makes no edge from this link, so a row that only this link names is reported as
    // unreachable.
    int32_t text_next_desc_id = 10;
    std::string dependent_key;
    std::string dependent_value;
    std::string text_content = "choice_content";
    int32_t gem = 0;

    template <class V>
    static void describe(V& v) {
        v("text_id", &DependentText::text_id);
        v("text_next_desc_id", &DependentText::text_next_desc_id);
        v("dependent_key", &DependentText::dependent_key);
        v("dependent_value", &DependentText::dependent_value);
        v("text_content", &DependentText::text_content);
        v("gem", &DependentText::gem);
    }
    bool operator==(const DependentText&) const = default;
};

// The dialog line of a row.
struct DialogActionType {
    // The default 0 is left_dialog, so a line that names no type is one of those.
    int32_t type_id = 0;  // a Utils::DIALOG_TYPE value
    std::string title = "name";
    std::string content = "content";
    int32_t char_id = 0;
    bool is_my_char = false;
    int32_t start_emotion_id = 0;
    int32_t end_emotion_id = 0;
    int32_t start_char_bg_id = 0;
    int32_t end_char_bg_id = 0;
    int32_t dialog_effect_id = 0;
    int32_t text_effect_id = 0;           // carried
    int32_t text_effect_start_index = 0;  // carried
    int32_t text_effect_end_index = 0;    // carried
    // Separate from TextChoice::timer: ScriptGraph does not look at this one when it decides
    // whether a row waits.
    float timer = -1;
    // -1 is no_choice. ScriptGraph tells whether a row offers choices from the two lists below,
    // not from this.
    int32_t choiceType = -1;  // a Utils::CHOICE_TYPE value; carried
    // Both lists may be filled: ScriptGraph then adds the edges of the text choices before those
    // of the image choices. With both empty, a row that is not the chapter's end has only its
    // default link and jumps.
    std::vector<TextChoice> text_choice;
    std::vector<ImageChoice> image_choice;
    std::vector<DependentText> dependent_text;  // carried

    // The enum's underlying type is int32_t, so the cast keeps any integer: 14 stays 14 and
    // matches no member.
    Utils::DIALOG_TYPE dialogType() const { return static_cast<Utils::DIALOG_TYPE>(type_id); }

    template <class V>
    static void describe(V& v) {
        v("type_id", &DialogActionType::type_id);
        v("title", &DialogActionType::title);
        v("content", &DialogActionType::content);
        v("char_id", &DialogActionType::char_id);
        v("is_my_char", &DialogActionType::is_my_char);
        v("start_emotion_id", &DialogActionType::start_emotion_id);
        v("end_emotion_id", &DialogActionType::end_emotion_id);
        v("start_char_bg_id", &DialogActionType::start_char_bg_id);
        v("end_char_bg_id", &DialogActionType::end_char_bg_id);
        v("dialog_effect_id", &DialogActionType::dialog_effect_id);
        v("text_effect_id", &DialogActionType::text_effect_id);
        v("text_effect_start_index", &DialogActionType::text_effect_start_index);
        v("text_effect_end_index", &DialogActionType::text_effect_end_index);
        v("timer", &DialogActionType::timer);
        v("choiceType", &DialogActionType::choiceType);
        v("text_choice", &DialogActionType::text_choice);
        v("image_choice", &DialogActionType::image_choice);
        v("dependent_text", &DialogActionType::dependent_text);
    }
    bool operator==(const DialogActionType&) const = default;
};

// Carried.
struct CardActionType {
    int32_t card_id = -1;
    template <class V>
    static void describe(V& v) {
        v("card_id", &CardActionType::card_id);
    }
    bool operator==(const CardActionType&) const = default;
};

// Carried.
struct AnimationActionType {
    int32_t animation_id = 0;
    int32_t animation_speed = 0;
    int32_t animation_duration = 0;
    float animation_position_x = 0;
    float animation_position_y = 0;
    template <class V>
    static void describe(V& v) {
        v("animation_id", &AnimationActionType::animation_id);
        v("animation_speed", &AnimationActionType::animation_speed);
        v("animation_duration", &AnimationActionType::animation_duration);
        v("animation_position_x", &AnimationActionType::animation_position_x);
        v("animation_position_y", &AnimationActionType::animation_position_y);
    }
    bool operator==(const AnimationActionType&) const = default;
};

// A one-shot sound played when the row starts; empty = none.
struct AudioActionType {
    std::string audio_name;
    template <class V>
    static void describe(V& v) {
        v("audio_name", &AudioActionType::audio_name);
    }
    bool operator==(const AudioActionType&) const = default;
};

// The row switches the background music to "bg_music_" + music_id.
struct MusicActionType {
    // Action holds this record by value, so a row without `music` and a row that writes music_id 0
    // look the same after mapping.
    int32_t music_id = 0;
    template <class V>
    static void describe(V& v) {
        v("music_id", &MusicActionType::music_id);
    }
    bool operator==(const MusicActionType&) const = default;
};

// Carried (also the shape of BGEffect).
struct EffectActionType {
    int32_t effect_id = 0;
    std::string effect_name = "effect_name";
    float effect_position_x = 0;
    float effect_position_y = 0;
    template <class V>
    static void describe(V& v) {
        v("effect_id", &EffectActionType::effect_id);
        v("effect_name", &EffectActionType::effect_name);
        v("effect_position_x", &EffectActionType::effect_position_x);
        v("effect_position_y", &EffectActionType::effect_position_y);
    }
    bool operator==(const EffectActionType&) const = default;
};

// Carried.
struct BGEffect {
    int32_t effect_id = 0;
    std::string effect_name = "effect_name";
    float effect_position_x = 0;
    float effect_position_y = 0;
    template <class V>
    static void describe(V& v) {
        // Must point at BGEffect's own members: EffectActionType has the same fields but is an
        // unrelated type, so a change to one shape does not reach the other.
        v("effect_id", &BGEffect::effect_id);
        v("effect_name", &BGEffect::effect_name);
        v("effect_position_x", &BGEffect::effect_position_x);
        v("effect_position_y", &BGEffect::effect_position_y);
    }
    bool operator==(const BGEffect&) const = default;
};

// A camera move; only `cameraMovement` true moves the camera. Positions are background pixels
// (512 = centre), `zoomRate` 1 = no zoom.
struct CameraActionType {
    int32_t camera_id = 0;  // carried
    // False by default, so the values below move nothing on a row that leaves out `camera`.
    bool cameraMovement = false;
    int32_t pixelPositionX = 512;
    int32_t pixelPositionY = 512;
    float cameraAngle = 0;
    float zoomRate = 1;
    // The default is the length itself, while SceneActionType uses a negative number to ask for
    // its standard length.
    float animationDuration = 1;
    template <class V>
    static void describe(V& v) {
        v("camera_id", &CameraActionType::camera_id);
        v("cameraMovement", &CameraActionType::cameraMovement);
        v("pixelPositionX", &CameraActionType::pixelPositionX);
        v("pixelPositionY", &CameraActionType::pixelPositionY);
        v("cameraAngle", &CameraActionType::cameraAngle);
        v("zoomRate", &CameraActionType::zoomRate);
        v("animationDuration", &CameraActionType::animationDuration);
    }
    bool operator==(const CameraActionType&) const = default;
};

// A scene fade or automatic advance.
struct SceneActionType {
    static constexpr float defaultEffectDuration = 0.6f;

    int32_t scene_id = 0;         // a Utils::SCENE_TYPE value; carried
    // The default 0 is no_effect, so a row without `scene` asks for no fade.
    int32_t scene_effect_id = 0;  // a Utils::SCENE_EFFECT_TYPE value
    float scene_effect_duration = -1;

    Utils::SCENE_EFFECT_TYPE effectType() const {
        return static_cast<Utils::SCENE_EFFECT_TYPE>(scene_effect_id);
    }
    // Seconds of the fade: a negative duration means the standard 0.6 s.
    float effectDuration() const {
        // Only negatives are replaced: -1 gives 0.6, 0 stays 0 and 1.5 stays 1.5.
        return scene_effect_duration < 0 ? defaultEffectDuration : scene_effect_duration;
    }
    template <class V>
    static void describe(V& v) {
        v("scene_id", &SceneActionType::scene_id);
        v("scene_effect_id", &SceneActionType::scene_effect_id);
        v("scene_effect_duration", &SceneActionType::scene_effect_duration);
    }
    bool operator==(const SceneActionType&) const = default;
};

// The background picture; "bg_image" and "" both keep the current one.
struct BackgroundActionType {
    static constexpr const char* keepCurrent = "bg_image";

    // Starts as the keep value, so a row that leaves out `background` changes nothing.
    std::string bg_image = keepCurrent;
    std::vector<BGEffect> bgEffect;  // carried

    // True when the row names a picture to show.
    bool changesPicture() const { return !bg_image.empty() && bg_image != keepCurrent; }
    template <class V>
    static void describe(V& v) {
        v("bg_image", &BackgroundActionType::bg_image);
        v("bgEffect", &BackgroundActionType::bgEffect);
    }
    bool operator==(const BackgroundActionType&) const = default;
};

// A player-data write or a conditional jump; the key's prefix decides which.
struct KeyDataActionType {
    // ScriptGraph looks for the load-row mark first and then for the save prefix; an entry with an
    // empty key is skipped.
    std::string data_key;
    // For a save entry this is the value to store, and ScriptGraph does not record an empty one.
    // For a load-row entry it is the key to read, with data_key itself used when this is empty.
    std::string data_value;
    template <class V>
    static void describe(V& v) {
        v("data_key", &KeyDataActionType::data_key);
        v("data_value", &KeyDataActionType::data_value);
    }
    bool operator==(const KeyDataActionType&) const = default;
};

// The sub-actions of a row.
struct Action {
    // A row without `dialog` keeps this one default line, while an empty list in the script makes
    // line() null, and ScriptGraph then gives the row no default link.
    std::vector<DialogActionType> dialog =
        std::vector<DialogActionType>(1);        // only [0] is acted on
    std::vector<CardActionType> card;            // carried
    std::vector<AnimationActionType> animation;  // carried
    AudioActionType audio;
    MusicActionType music;
    std::vector<EffectActionType> effect;  // carried
    CameraActionType camera;
    SceneActionType scene;
    BackgroundActionType background;
    // Order counts: of several load-row entries in a row, ScriptGraph keeps the last.
    std::vector<KeyDataActionType> key_data;

    // The line of the row, or null for a row whose `dialog` list is empty.
    const DialogActionType* line() const { return dialog.empty() ? nullptr : &dialog.front(); }

    template <class V>
    static void describe(V& v) {
        v("dialog", &Action::dialog);
        v("card", &Action::card);
        v("animation", &Action::animation);
        v("audio", &Action::audio);
        v("music", &Action::music);
        v("effect", &Action::effect);
        v("camera", &Action::camera);
        v("scene", &Action::scene);
        v("background", &Action::background);
        v("key_data", &Action::key_data);
    }
    bool operator==(const Action&) const = default;
};

// One row of a chapter.
struct ActionList {
    // Links name this id, not the position: the row at index 3 may carry des_id 40. Nothing in the
    // type keeps ids unique.
    int32_t des_id = 0;
    // Also a des_id. With the default 1, the link is followed only when des_id 1 belongs to a
    // later row; otherwise it ends the advance.
    int32_t next_des_id = 1;
    Action action;
    template <class V>
    static void describe(V& v) {
        v("des_id", &ActionList::des_id);
        v("next_des_id", &ActionList::next_des_id);
        v("action", &ActionList::action);
    }
    bool operator==(const ActionList&) const = default;
};

// The document root of a chapter script.
struct MasterData {
    int32_t book_id = 0;
    int32_t chapter_id = 0;
    float min_duration = 0;  // carried
    // Order matters: reachability starts at index 0, and default links lead only to a higher
    // index. The list may be empty.
    std::vector<ActionList> actionList;
    template <class V>
    static void describe(V& v) {
        v("book_id", &MasterData::book_id);
        v("chapter_id", &MasterData::chapter_id);
        v("min_duration", &MasterData::min_duration);
        // From here a visitor can descend: the element type has its own describe, and so on down
        // to the choices.
        v("actionList", &MasterData::actionList);
    }
    bool operator==(const MasterData&) const = default;
};

}  // namespace sl
