/*
 * Shows one chapter page of the selected book and turns its buttons into events for the rest of
 * the home screen. A selection event stores the shared record, moves it past completed chapters
 * and calls UpdateToChapterInfo, which the page arrows use as well. That method asks the functions
 * of ChapterStatus what to show and applies the answer to the nodes. displayingChapterID remembers
 * the page on show, so the next update can tell what has to change. Opening and closing only scale
 * the node and are independent of filling it.
 */
#include "screens/home/BookSystemDialog.h"

#include <fmt/format.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/input/Button.h"
#include "platform/render/AlphaGroup.h"
#include "platform/render/Image.h"
#include "platform/render/RenderTweens.h"
#include "platform/richtext/RichTextLabel.h"
#include "screens/system/ScalePresentation.h"
#include "screens/ScreenNodes.h"
#include "screens/home/MasterArt.h"
#include "screens/home/ResetProgressDialog.h"
#include "state/GameData.h"
#include "story/audio/HomeScreenBGM.h"
#include "story/audio/SFXController.h"
#include "story/events/EventCenter.h"
#include "story/events/EventNames.h"

namespace sl {
namespace {

// Indexed by the numeric value of LabelStatus, so the order here must follow that enum. Index 0
// stands for None and is skipped by showLabel, whose loop starts at 1.
constexpr const char* labelPaths[] = {"",
                                      "labels/ComingSoon",
                                      "labels/StartNow",
                                      "labels/PlayPrice",
                                      "labels/ResumeStory",
                                      "labels/BookCompleted",
                                      "labels/ChapterCompleted",
                                      "labels/ChapterLocked"};
// Indexed by the numeric value of StoryCompletationStatus, with no entry for "none": one badge is
// shown for each of the three states.
constexpr const char* badgePaths[] = {"badges/FullStory", "badges/InProgress", "badges/BookComingSoon"};

// Gives null both when the path is missing and when the node lacks the component, so a layout may
// leave parts out; the users of these fields check for null.
template <class T>
T* componentAt(Node& root, std::string_view path) {
    Node* node = root.find(path);
    return node ? node->getComponent<T>() : nullptr;
}

}  // namespace

void setButtonEnabled(Button* button, bool on) {
    // Fields whose button is absent from the layout stay null and are passed in as they are.
    if (!button) return;
    button->node().setActive(on);
    button->setInteractable(on);
}

void BookSystemDialog::awake() {
    SystemDialog::awake();
    masterBundle = loadedMasterBundle();
    Node& root = node();
    if (!uiImage_BookCover) uiImage_BookCover = componentAt<Image>(root, "cover");
    if (!uiText_ChapterNumber) uiText_ChapterNumber = componentAt<RichTextLabel>(root, "chapterNumber");
    if (!uiText_DescriptionText) uiText_DescriptionText = componentAt<RichTextLabel>(root, "description");
    if (!uiText_BookTitle) uiText_BookTitle = componentAt<RichTextLabel>(root, "title");
    // Pairs the address of a member with its path, so one loop can fill the members that are still
    // null and leave those set beforehand alone.
    const std::pair<Button**, const char*> buttons[] = {
        {&resetButton, "resetButton"},      {&playButton, "playButton"},
        {&bookCompleteResetButton, "bookCompleteResetButton"},
        {&rightButton, "rightButton"},      {&leftButton, "leftButton"}};
    for (auto [field, path] : buttons)
        if (!*field) *field = componentAt<Button>(root, path);
    if (playButton) playButton->onClick.add([this] { PlayBook(); });
    if (resetButton) resetButton->onClick.add([this] { OpenResetDialog(); });
    if (bookCompleteResetButton) bookCompleteResetButton->onClick.add([this] { OpenResetDialog(); });
    if (rightButton) rightButton->onClick.add([this] { SelectNextChapter(); });
    if (leftButton) leftButton->onClick.add([this] { SelectPreviousChapter(); });
    if (auto* close = componentAt<Button>(root, "closeButton")) close->onClick.add([this] { CloseDialog(); });
    fillFixedTexts();
    showLabel(LabelStatus::None);
    // Hidden, not disabled: it must hear the selection and the open request.
    hideAtOnce(root);
}

// Runs once, from awake, for texts that do not depend on the book; those that do are set in
// refreshTexts.
void BookSystemDialog::fillFixedTexts() {
    Node& root = node();
    setChildText(root, "labels/ComingSoon/Text", localized("main_label_comingSoon"));
    setChildText(root, "labels/StartNow/Text", localized("main_label_startNow"));
    setChildText(root, "labels/PlayPrice/Text", localized("main_label_playPrice"));
    setChildText(root, "labels/ResumeStory/Text", localized("main_label_resume"));
    setChildText(root, "labels/BookCompleted/Text", localized("main_label_bookCompleted"));
    setChildText(root, "labels/ChapterCompleted/Text", localized("main_label_chapterCompleted"));
    setChildText(root, "labels/ChapterLocked/Text", localized("main_label_chapterLocked"));
    setChildText(root, "badges/FullStory/Text", localized("main_badge_fullStory"));
    setChildText(root, "badges/InProgress/Text", localized("main_badge_inProgress"));
    setChildText(root, "badges/BookComingSoon/Text", localized("main_badge_comingSoon"));
    setChildText(root, "playButton/Text", localized("main_playBtn"));
    setChildText(root, "resetButton/Text", localized("main_resetBtn"));
    setChildText(root, "bookCompleteResetButton/Text", localized("main_replayBtn"));
}

void BookSystemDialog::start() {
    // Without the package onBookSelected drops selections, so this message explains a dialog that
    // never fills.
    if (!masterBundle) logError("master Bundle is null!");
}

void BookSystemDialog::onEnable() {
    SystemDialog::onEnable();
    // The selection arrives while the dialog is still hidden, so this observer follows the enabled
    // state and not the open one.
    EventCenter::instance().AddObserver(EventNames::BookShelfBookSelected,
                                        EventHandler::method(this, &BookSystemDialog::onBookSelected));
}

void BookSystemDialog::onDisable() {
    SystemDialog::onDisable();
    EventCenter::instance().RemoveObserver(EventNames::BookShelfBookSelected,
                                           EventHandler::method(this, &BookSystemDialog::onBookSelected));
}

void BookSystemDialog::onBookSelected(const void*, const std::any& parameter) {
    if (!masterBundle) return;
    const auto* book = std::any_cast<std::shared_ptr<BookShelfData::Book>>(&parameter);
    if (!book || !*book) return;
    bookData = *book;
    // Pages start at 1, so 0 matches none of them and forces the texts to be refreshed, even when
    // the same book is selected again.
    displayingChapterID = 0;
    // Hides the three action buttons left over from the previous book until the update below
    // decides on them.
    applyButtons({});
    setChildActive(node(), labelPaths[static_cast<int>(LabelStatus::PlayPrice)], false);
    // Chapters the server reports completed are behind the player.
    if (GameData::accountData) {
        const auto& statuses = GameData::accountData->bookStatusData;
        // Moves on one chapter at a time until one has no completed entry: at chapter 3, with 3
        // and 4 completed, it stops at 5. A gap ends the walk, and so does the end of the list,
        // which is finite. The record is shared with the shelf, so the shelf's card sees the new
        // chapter too.
        for (;;) {
            auto entry = std::find_if(statuses.begin(), statuses.end(), [&](const BookStatusData& s) {
                return s.book_id == bookData->book_id && s.chapter_id == bookData->chapter_id;
            });
            if (entry == statuses.end() || entry->is_completed_chapter != 1) break;
            ++bookData->chapter_id;
        }
    }
    UpdateToChapterInfo(bookData->chapter_id);
}

void BookSystemDialog::UpdateToChapterInfo(int32_t chapterID) {
    if (!bookData) return;
    // Raises page numbers below 1 to 1. There is no upper limit here; the right arrow is hidden on
    // the last page instead.
    const int32_t chapter = std::max(chapterID, 1);
    const int32_t previous = displayingChapterID;
    if (chapter != previous) refreshTexts(chapter);
    // Saved progress is looked up for the book's current chapter, whichever page is shown. The
    // view's buttons and tint are optional, and an unset one leaves what is on screen: with
    // chapter 5 current, going from page 3 to 2 keeps the buttons hidden and the cover dim.
    const ChapterView view = chapterView(*bookData, chapter, previous, currentHasSavedRow());
    if (view.buttons) applyButtons(*view.buttons);
    if (view.tint) tintCover(*view.tint == CoverTint::dim ? color_dim : color_on);
    showLabel(view.status);
    showBadge(storyStatus(*bookData));
    const PageArrows arrows = pageArrows(*bookData, chapter);
    setArrow(leftButton, arrows.left);
    setArrow(rightButton, arrows.right);
    displayingChapterID = chapter;
}

void BookSystemDialog::refreshTexts(int32_t chapter) {
    // The art is looked up by book number, so book 3 uses "UI_TRANS_V2_Book3". The error is logged
    // only when both the image and the package are there but the picture is not.
    if (uiImage_BookCover && masterBundle &&
        !showMasterPicture(*masterBundle, fmt::format("UI_TRANS_V2_Book{}", bookData->book_id),
                           *uiImage_BookCover))
        logError("BookSystemDialog : book {} has no cover art in master", bookData->book_id);
    // The page after the last chapter is the closing page: with 10 chapters, page 11 shows the
    // completion title and message in place of a chapter number and description.
    const bool finished = chapter > bookData->total_chapter;
    if (uiText_ChapterNumber)
        uiText_ChapterNumber->setText(
            finished ? localized("main_bkComplete_title")
                     : fmt::format("{} {} of {}", localized("main_chapter"), chapter, bookData->total_chapter));
    // The description key is made from both numbers, for example "main_bk3_ch2_desc" for chapter 2
    // of book 3.
    if (uiText_DescriptionText)
        uiText_DescriptionText->setText(
            finished ? localized("main_bkComplete_msg")
                     : localized(fmt::format("main_bk{}_ch{}_desc", bookData->book_id, chapter)));
    if (uiText_BookTitle) uiText_BookTitle->setText(localized(bookData->book_name));
    setChildText(node(), "labels/PlayPrice/price", std::to_string(GameData::chapterPrice));
}

void BookSystemDialog::applyButtons(const ChapterButtons& buttons) {
    setButtonEnabled(bookCompleteResetButton, buttons.bookCompleteReset);
    setButtonEnabled(resetButton, buttons.reset);
    setButtonEnabled(playButton, buttons.play);
}

void BookSystemDialog::tintCover(Color to) {
    if (!uiImage_BookCover) return;
    TweenManager& tweens = engine().service<TweenManager>();
    // Stops a fade still running on the cover, as paging faster than tintSeconds would otherwise
    // leave two fades setting the same colour.
    tweens.kill(uiImage_BookCover);
    color(tweens, *uiImage_BookCover, to, tintSeconds);
}

void BookSystemDialog::showLabel(LabelStatus status) {
    // The status is kept even when no label appears: StartNow is recorded for shownStatus but its
    // label stays hidden.
    shownStatus_ = status;
    for (int i = 1; i < static_cast<int>(std::size(labelPaths)); ++i)
        setChildActive(node(), labelPaths[i],
                       i == static_cast<int>(status) && status != LabelStatus::StartNow);
}

void BookSystemDialog::showBadge(StoryCompletationStatus status) {
    for (int i = 0; i < static_cast<int>(std::size(badgePaths)); ++i)
        setChildActive(node(), badgePaths[i], i == static_cast<int>(status));
}

void BookSystemDialog::setArrow(Button* arrow, bool on) {
    // Touches the button only when its visibility has to change, so paging through the middle of a
    // book leaves both arrows alone.
    if (arrow && arrow->node().activeSelf() != on) setButtonEnabled(arrow, on);
}

bool BookSystemDialog::currentHasSavedRow() const {
    // Asks about the chapter the player has reached, not the page on show. bookData must be set,
    // which UpdateToChapterInfo checks first.
    return chapterHasSavedRow(bookData->book_id, bookData->chapter_id);
}

void BookSystemDialog::PlayBook() {
    if (!bookData) return;
    // The dialog starts nothing itself; it passes the shared record on. The sound and music
    // objects may be absent, so both are checked before use.
    EventCenter::instance().RaiseEvent(EventNames::BookShelfPlayRequested, this, bookData);
    if (SFXController* sounds = SFXController::instance()) sounds->PlayClickSFX();
    if (HomeScreenBGM* music = HomeScreenBGM::instanceOrNull()) music->MusicOFF();
}

void BookSystemDialog::OpenResetDialog() {
    if (!bookData) return;
    EventCenter::instance().RaiseEvent(EventNames::RequestPopup, this,
                                       std::string(ResetProgressDialog::typeName));
}

void BookSystemDialog::OpenDialog() {
    // A second open request while the dialog is open would otherwise replay the scaling.
    if (open_) return;
    open_ = true;
    scaleIn(node(), animationLength);
    SystemDialog::OpenDialog();
}

void BookSystemDialog::CloseDialog() {
    // Closing a dialog that is not open does nothing, so the scale-out cannot run on a node that
    // is already hidden.
    if (!open_) return;
    open_ = false;
    scaleOut(node(), animationLength);
    SystemDialog::CloseDialog();
}

}  // namespace sl
