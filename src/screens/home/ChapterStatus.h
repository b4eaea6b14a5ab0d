#pragma once
// What the chapter information dialog shows for one chapter: its label, which of its buttons
// work and how the cover is tinted. A plain function of the book, the chapter asked for, the
// one shown before and whether the current chapter has a saved row, so every case of the
// table can be checked without a scene.
#include <cstdint>
#include <optional>

#include "server/records/BookShelfData.h"

namespace sl {

enum class LabelStatus : int32_t {
    None = 0,
    ComingSoon = 1,
    StartNow = 2,
    PlayPrice = 3,
    ResumeStory = 4,
    BookCompleted = 5,
    ChapterCompleted = 6,
    ChapterLocked = 7,
};

enum class StoryCompletationStatus : int32_t { FullStory = 0, InProgress = 1, ComingSoon = 2 };

struct ChapterButtons {
    bool bookCompleteReset = false;
    bool reset = false;
    bool play = false;
    friend bool operator==(const ChapterButtons&, const ChapterButtons&) = default;
};

enum class CoverTint { on, dim };

struct ChapterView {
    LabelStatus status = LabelStatus::None;
    std::optional<ChapterButtons> buttons;  // none: leave them as they are
    std::optional<CoverTint> tint;          // none: leave the cover as it is
};

// Which paging arrows lead to a page. The pages run from chapter 1 to the player's current
// chapter or the first one not yet released, whichever is later: one "coming soon" page says
// more is on its way, and a row of them would lead nowhere. A finished book's last page is its
// "book completed" page.
struct PageArrows {
    bool left = false;
    bool right = false;
    friend bool operator==(const PageArrows&, const PageArrows&) = default;
};

// `chapter` already raised to 1; `previous` is the chapter shown before (0 = none).
ChapterView chapterView(const BookShelfData::Book& book, int32_t chapter, int32_t previous,
                        bool currentHasSavedRow);
StoryCompletationStatus storyStatus(const BookShelfData::Book& book);
PageArrows pageArrows(const BookShelfData::Book& book, int32_t chapter);

}  // namespace sl

namespace sl {

// Whether the player has a saved row in the chapter ("-1" or nothing: never started).
bool chapterHasSavedRow(int32_t bookID, int32_t chapterID);

}  // namespace sl
