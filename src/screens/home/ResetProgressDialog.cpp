/*
 * Runs the reset popup: awake wires the buttons, fills the texts and hides the node, and opening
 * decides whether the chapter button may be used. The two reset buttons close the popup and hand
 * over to the home controller, which does the charging and resetting. Open and close wrap the base
 * popup's own steps with the scale animation.
 */
#include "screens/home/ResetProgressDialog.h"

#include "platform/core/Node.h"
#include "platform/input/Button.h"
#include "platform/render/AlphaGroup.h"
#include "screens/system/ScalePresentation.h"
#include "screens/ScreenNodes.h"
#include "screens/home/MainSceneController.h"
#include "state/GameData.h"

namespace sl {

void ResetProgressDialog::awake() {
    PopupDialog::awake();
    Node& root = node();
    // A group assigned beforehand is kept. If neither it nor the button exists, the pointer stays
    // null and OpenPopup skips the dimming.
    if (!ResetChapterButtonCanvasGroup)
        if (Node* chapter = root.find("resetChapterButton")) ResetChapterButtonCanvasGroup = &alphaGroupOf(*chapter);
    // A missing node or one without a Button is passed over, so a layout may leave out a button.
    auto bind = [&root](const char* path, std::function<void()> action) {
        Node* node = root.find(path);
        if (auto* button = node ? node->getComponent<Button>() : nullptr) button->onClick.add(std::move(action));
    };
    bind("resetBookButton", [this] {
        ClosePopup();
        if (MainSceneController* home = MainSceneController::getInstance()) home->ResetSelectedBook();
    });
    bind("resetChapterButton", [this] {
        ClosePopup();
        if (MainSceneController* home = MainSceneController::getInstance()) home->ResetSelectedChapter();
    });
    bind("closeButton", [this] { ClosePopup(); });
    setChildText(root, "title", localized("main_reset_title"));
    setChildText(root, "message", localized("main_reset_msg"));
    setChildText(root, "resetBookButton/Text", localized("main_reset_bookBtn"));
    setChildText(root, "resetChapterButton/Text", localized("main_reset_chapterBtn"));
    // Last, once the layout is set up: the popup starts out hidden, without a closing animation.
    hideAtOnce(root);
}

// The guard keeps a second call from restarting the animation and opening the base popup twice.
void ResetProgressDialog::OpenPopup() {
    if (isOpen()) return;
    const auto& book = GameData::bookMasterData;
    // The last released chapter still counts: with released_chapter 3, chapter_id 3 can be reset,
    // while 4 leaves the button disabled at 0.6 alpha. No selected book counts as not released.
    const bool released = book && book->chapter_id <= book->released_chapter;
    if (ResetChapterButtonCanvasGroup) {
        ResetChapterButtonCanvasGroup->setInteractable(released);
        ResetChapterButtonCanvasGroup->setAlpha(released ? 1.0f : dimmedAlpha);
    }
    scaleIn(node(), animationLength);
    PopupDialog::OpenPopup();
}

// Does nothing when already closed, so the base popup is not closed twice for one opening.
void ResetProgressDialog::ClosePopup() {
    if (!isOpen()) return;
    scaleOut(node(), animationLength);
    PopupDialog::ClosePopup();
}

}  // namespace sl
