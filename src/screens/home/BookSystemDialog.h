#pragma once
// The chapter information dialog: the book's cover, title, current chapter and its
// description, paged chapter by chapter. For the chapter shown it says whether it can be
// played (and for how many keys), resumed, is completed, locked or coming soon, or that the
// book is finished, and offers Play and Reset, which go back to the home controller as
// events. It stays enabled while hidden, so it hears the book selection that comes before
// its open request.
//
// Node layout (relative paths): "cover", "title", "chapterNumber", "description"; buttons
// "playButton", "resetButton", "bookCompleteResetButton", "leftButton", "rightButton",
// "closeButton"; labels "labels/<status>" (PlayPrice with "labels/PlayPrice/price"); badges
// "badges/FullStory", "badges/InProgress", "badges/BookComingSoon".
#include <memory>

#include "platform/core/Math.h"
#include "screens/system/SystemDialog.h"
#include "screens/home/ChapterStatus.h"

namespace sl {

class Button;
class Image;
class Package;
class RichTextLabel;

class BookSystemDialog : public SystemDialog {
  public:
    static constexpr std::string_view typeName = "BookSystemDialog";
    static constexpr double animationLength = 0.3;
    static constexpr double tintSeconds = 0.4;
    static constexpr Color color_dim{0.6f, 0.6f, 0.6f, 1};
    static constexpr Color color_on{1, 1, 1, 1};

    Image* uiImage_BookCover = nullptr;
    RichTextLabel* uiText_ChapterNumber = nullptr;
    RichTextLabel* uiText_DescriptionText = nullptr;
    RichTextLabel* uiText_BookTitle = nullptr;
    Button* resetButton = nullptr;
    Button* playButton = nullptr;
    Button* bookCompleteResetButton = nullptr;
    Button* rightButton = nullptr;
    Button* leftButton = nullptr;
    std::shared_ptr<Package> masterBundle;
    std::shared_ptr<BookShelfData::Book> bookData;

    std::string_view dialogType() const override { return typeName; }
    int32_t DisplayingChapterID() const { return displayingChapterID; }
    bool isOpen() const { return open_; }
    LabelStatus shownStatus() const { return shownStatus_; }

    void PlayBook();
    void OpenResetDialog();
    void SelectNextChapter() { UpdateToChapterInfo(displayingChapterID + 1); }
    void SelectPreviousChapter() { UpdateToChapterInfo(displayingChapterID - 1); }
    void UpdateToChapterInfo(int32_t chapterID);
    void OpenDialog() override;
    void CloseDialog() override;

  protected:
    void awake() override;
    void start() override;
    void onEnable() override;
    void onDisable() override;

  private:
    void onBookSelected(const void* sender, const std::any& parameter);
    void refreshTexts(int32_t chapter);
    void applyButtons(const ChapterButtons& buttons);
    void tintCover(Color to);
    void showLabel(LabelStatus status);
    void showBadge(StoryCompletationStatus status);
    void setArrow(Button* arrow, bool on);
    bool currentHasSavedRow() const;
    void fillFixedTexts();

    int32_t displayingChapterID = 0;
    bool open_ = false;
    LabelStatus shownStatus_ = LabelStatus::None;
};

// "Enabled" for the dialog's buttons: shown and taking taps; "disabled": hidden and not.
void setButtonEnabled(Button* button, bool on);

}  // namespace sl
