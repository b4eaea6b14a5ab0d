/*
 * Generates a chapter script of linked rows and its JSON text, as input for the benchmarks. One
 * generator with a fixed seed is passed by reference through all the helpers, so every run gets
 * the same rows. Adding, removing or reordering a draw changes everything generated after it.
 */
#include "SyntheticChapter.h"

#include <random>

#include "platform/json/JsonWriter.h"

namespace sl::storybench {
namespace {

std::string words(std::mt19937& rng, int count) {
    static const char* pool[] = {"the", "night", "was",    "quiet",     "and",    "Mira", "looked",
                                 "at",  "him",   "before", "answering", "softly", "door", "rain"};
    std::string out;
    for (int i = 0; i < count; ++i) {
        if (i) out += ' ';
        out += pool[rng() % std::size(pool)];
    }
    return out;
}

DialogActionType line(std::mt19937& rng, int32_t id) {
    DialogActionType d;
    d.type_id = static_cast<int32_t>(rng() % 3);
    // Type 2 leaves the title empty and skips the draw, so the type also shifts the random
    // sequence that follows.
    d.title = d.type_id == 2 ? "" : "Speaker " + std::to_string(rng() % 12);
    d.content = words(rng, 3 + static_cast<int>(rng() % 12));
    d.char_id = static_cast<int32_t>(rng() % 20);
    d.start_emotion_id = static_cast<int32_t>(rng() % 6);
    d.end_emotion_id = static_cast<int32_t>(rng() % 6);
    // About one line in eight offers three choices, all leading to the next row; only the third
    // has a non-zero gem value, 15.
    if (rng() % 8 == 0) {
        for (int c = 0; c < 3; ++c) {
            TextChoice choice;
            choice.choice_id = c + 1;
            choice.choice_next_desc_id = id + 1;
            choice.choice_content = words(rng, 5);
            choice.gem = c == 2 ? 15 : 0;
            d.text_choice.push_back(choice);
        }
    }
    return d;
}

}  // namespace

MasterData syntheticChapter(int rows) {
    std::mt19937 rng(11);
    MasterData script;
    script.book_id = 3;
    script.chapter_id = 5;
    for (int32_t id = 1; id <= rows; ++id) {
        ActionList row;
        row.des_id = id;
        // Ids start at 1, so the row at index 0 has id 1 and points to 2.
        row.next_des_id = id + 1;
        row.action.dialog = {line(rng, id)};
        if (rng() % 10 == 0) row.action.background.bg_image = "bg_" + std::to_string(rng() % 30);
        row.action.music.music_id = static_cast<int32_t>(rng() % 4);
        if (rng() % 6 == 0) row.action.audio.audio_name = "sfx_" + std::to_string(rng() % 9);
        if (rng() % 20 == 0) {
            row.action.camera.cameraMovement = true;
            row.action.camera.pixelPositionX = 400 + static_cast<int32_t>(rng() % 200);
            row.action.camera.zoomRate = 1.5f;
        }
        if (rng() % 5 == 0) row.action.key_data.push_back({"CHOOSE_route", std::to_string(id)});
        script.actionList.push_back(std::move(row));
    }
    // Overwrites the last row's random type so that the chapter ends in a completion dialog. This
    // needs at least one row.
    script.actionList.back().action.dialog[0].type_id =
        static_cast<int32_t>(Utils::DIALOG_TYPE::chapter_complete_dialog);
    return script;
}

// Serialised on the first call and then shared, so callers can hold the reference.
const std::string& syntheticChapterText() {
    static const std::string text = json::write(syntheticChapter());
    return text;
}

}  // namespace sl::storybench
