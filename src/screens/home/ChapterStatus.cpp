/*
 * Holds the rules for what a chapter page shows, worked out from the book's current, released and
 * total chapter numbers without touching any node. The results are plain values for the dialog to
 * apply; only chapterHasSavedRow reads stored player data.
 */
#include "screens/home/ChapterStatus.h"

#include <algorithm>

#include "story/data/GamePlayerStore.h"
#include "story/data/PlayerDataKeys.h"

namespace sl {

ChapterView chapterView(const BookShelfData::Book& book, int32_t chapter, int32_t previous,
                        bool currentHasSavedRow) {
    const int32_t current = book.chapter_id;
    if (chapter == current) {
        if (previous == current) return {};
        // Tested before the release check, because a finished book is past its released chapters
        // as well: chapter 11 of 10 is completed, not coming soon.
        if (current > book.total_chapter)
            return {LabelStatus::BookCompleted, ChapterButtons{true, true, false}, std::nullopt};
        // With 4 of 10 chapters released, a player who has reached chapter 5 gets here.
        if (current > book.released_chapter)
            return {LabelStatus::ComingSoon, ChapterButtons{false, book.released_chapter >= 1, false},
                    CoverTint::dim};
        return {currentHasSavedRow ? LabelStatus::ResumeStory : LabelStatus::PlayPrice,
                ChapterButtons{false, true, true}, CoverTint::on};
    }
    ChapterView view;
    // With chapter 3 current and 5 released, page 2 is completed, page 4 locked and page 6 coming
    // soon.
    if (chapter < current)
        view.status = LabelStatus::ChapterCompleted;
    else if (chapter > book.released_chapter)
        view.status = LabelStatus::ComingSoon;
    else
        view.status = LabelStatus::ChapterLocked;
    // Paging away from the current chapter: nothing can be played or reset from here.
    if (previous == current) {
        view.buttons = ChapterButtons{};
        view.tint = CoverTint::dim;
    }
    return view;
}

StoryCompletationStatus storyStatus(const BookShelfData::Book& book) {
    if (book.released_chapter >= book.total_chapter) return StoryCompletationStatus::FullStory;
    if (book.released_chapter >= 1) return StoryCompletationStatus::InProgress;
    return StoryCompletationStatus::ComingSoon;
}

PageArrows pageArrows(const BookShelfData::Book& book, int32_t chapter) {
    // Paging reaches one chapter beyond the released ones: with 4 of 10 released that is page 5.
    // The maximum below extends this to the player's own chapter, so page 11 of a finished
    // ten-chapter book can be reached.
    const int32_t firstUnreleased = std::min(book.total_chapter, book.released_chapter + 1);
    const int32_t lastPage = std::max(book.chapter_id, firstUnreleased);
    return {chapter > 1, chapter < lastPage};
}

bool chapterHasSavedRow(int32_t bookID, int32_t chapterID) {
    const std::string row = GamePlayerStore::loadPlayerData(
        PlayerDataKeys::GAME_DATA_CHAPTER_CURRECT_ROW_KEY, bookID, chapterID);
    return !row.empty() && row != "-1";
}

}  // namespace sl
