// The chapter dialog's decision for a chapter: its label, its buttons and the cover's tint,
// for every row of the table, its paging arrows, and the book's story badge.
#include <gtest/gtest.h>

#include "screens/home/ChapterStatus.h"

namespace sl {
namespace {

// A current chapter past the total stands for a finished book, as in book(4, 3, 3). Fields not set
// here keep the defaults of Book.
BookShelfData::Book book(int current, int released, int total) {
    BookShelfData::Book b;
    b.book_id = 1;
    b.chapter_id = current;
    b.released_chapter = released;
    b.total_chapter = total;
    return b;
}

// All three flags off is still a decision about the buttons. The table keeps it apart from
// std::nullopt, which expects the view to hold no button decision.
constexpr ChapterButtons none{false, false, false};
constexpr ChapterButtons playable{false, true, true};

// The first three numbers build the book, chapter is the page being shown and previous the page
// shown before it. A previous of 0 is used where no page came before.
struct ViewCase {
    const char* name;
    int current, released, total;
    int chapter, previous;
    bool savedRow;
    LabelStatus status;
    std::optional<ChapterButtons> buttons;
    std::optional<CoverTint> tint;
};

class ChapterViews : public ::testing::TestWithParam<ViewCase> {};

// The optionals are compared whole, so a std::nullopt row fails if the view holds a value, even
// one with all flags off.
TEST_P(ChapterViews, FollowTheTable) {
    const ViewCase& c = GetParam();
    ChapterView view = chapterView(book(c.current, c.released, c.total), c.chapter, c.previous, c.savedRow);
    EXPECT_EQ(view.status, c.status);
    EXPECT_EQ(view.buttons, c.buttons);
    EXPECT_EQ(view.tint, c.tint);
}

// Neighbouring rows differ in few inputs, so each pins down one condition. With the reader at
// chapter 1 and paging on to 2, released 3 gives ChapterLocked, while released 1 gives ComingSoon
// because 2 is beyond what is out. The row names become test names, so they must be unique and use
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    EveryCase, ChapterViews,
    ::testing::Values(
        ViewCase{"shown_again", 2, 3, 3, 2, 2, false, LabelStatus::None, std::nullopt, std::nullopt},
        ViewCase{"never_started", 2, 3, 3, 2, 0, false, LabelStatus::PlayPrice, playable, CoverTint::on},
        ViewCase{"started", 2, 3, 3, 2, 0, true, LabelStatus::ResumeStory, playable, CoverTint::on},
        ViewCase{"back_from_earlier", 2, 3, 3, 2, 1, false, LabelStatus::PlayPrice, playable, CoverTint::on},
        ViewCase{"book_finished", 4, 3, 3, 4, 0, false, LabelStatus::BookCompleted,
                 ChapterButtons{true, true, false}, std::nullopt},
        ViewCase{"next_not_released", 3, 2, 5, 3, 0, false, LabelStatus::ComingSoon,
                 ChapterButtons{false, true, false}, CoverTint::dim},
        ViewCase{"nothing_released", 1, 0, 3, 1, 0, false, LabelStatus::ComingSoon, none, CoverTint::dim},
        ViewCase{"paged_back", 2, 3, 3, 1, 2, false, LabelStatus::ChapterCompleted, none, CoverTint::dim},
        ViewCase{"paged_on_locked", 1, 3, 3, 2, 1, false, LabelStatus::ChapterLocked, none, CoverTint::dim},
        ViewCase{"paged_on_unreleased", 1, 1, 3, 2, 1, false, LabelStatus::ComingSoon, none, CoverTint::dim},
        ViewCase{"paging_further", 1, 3, 3, 3, 2, false, LabelStatus::ChapterLocked, std::nullopt, std::nullopt}),
    [](const auto& tested) { return std::string(tested.param.name); });

// In arrows the first flag leads back and the second leads on.
struct ArrowCase {
    const char* name;
    int current, released, total;
    int chapter;
    PageArrows arrows;
};

class ChapterArrows : public ::testing::TestWithParam<ArrowCase> {};

TEST_P(ChapterArrows, LeadOnlyToPagesThatExist) {
    const ArrowCase& c = GetParam();
    EXPECT_EQ(pageArrows(book(c.current, c.released, c.total), c.chapter), c.arrows);
}

// Paging ends one page past the released chapters, but not past the total. With 1 of 3 released,
// chapter 1 leads on to 2, and 2 leads no further. A finished book has one more page: with 3
// chapters, page 3 still leads on to page 4.
INSTANTIATE_TEST_SUITE_P(
    EveryCase, ChapterArrows,
    ::testing::Values(
        ArrowCase{"nothing_released", 1, 0, 3, 1, {false, false}},
        ArrowCase{"current_coming_soon", 2, 1, 3, 2, {true, false}},
        ArrowCase{"on_to_the_next_coming_soon", 1, 1, 3, 1, {false, true}},
        ArrowCase{"one_coming_soon_page", 1, 1, 3, 2, {true, false}},
        ArrowCase{"on_to_a_locked_chapter", 1, 3, 3, 2, {true, true}},
        ArrowCase{"the_last_chapter", 1, 3, 3, 3, {true, false}},
        ArrowCase{"back_at_the_current", 2, 3, 3, 1, {false, true}},
        ArrowCase{"finished_book", 4, 3, 3, 4, {true, false}},
        ArrowCase{"back_to_the_finished_page", 4, 3, 3, 3, {true, true}},
        ArrowCase{"a_single_chapter", 1, 1, 1, 1, {false, false}}),
    [](const auto& tested) { return std::string(tested.param.name); });

// The current chapter stays 1 throughout, so only the released count against the total can change
// the badge.
TEST(StoryBadge, ComesFromHowMuchIsReleased) {
    EXPECT_EQ(storyStatus(book(1, 3, 3)), StoryCompletationStatus::FullStory);
    EXPECT_EQ(storyStatus(book(1, 1, 3)), StoryCompletationStatus::InProgress);
    EXPECT_EQ(storyStatus(book(1, 0, 3)), StoryCompletationStatus::ComingSoon);
}

}  // namespace
}  // namespace sl
