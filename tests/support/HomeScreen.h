#pragma once
// Steps on the home screen of a GameUnderTest: leaving a chapter for home, tapping a book on
// the shelf, and reading what the chapter information dialog shows.
#include <string>

#include "platform/core/Node.h"
#include "platform/input/Input.h"
#include "screens/home/BookShelfContent.h"
#include "screens/home/BookSystemDialog.h"
#include "screens/home/MainSceneController.h"
#include "screens/system/PopupDialog.h"
#include "state/GameData.h"
#include "support/GameUnderTest.h"

namespace sl::testing {

inline constexpr const char* chapterDialogPath = "SystemCanvas/BookSystemDialog";
inline constexpr const char* resetPopupPath = "PopupCanvas/ResetProgressDialog";

// Closes the popups the home screen opens by itself (the day's gift, a refill), so that a
// screenshot shows what the test is about.
inline void closeOpenPopups(GameUnderTest& game) {
    Node* layer = game.engine.scenes().find("PopupCanvas");
    std::vector<PopupDialog*> popups;
    if (layer) layer->getComponentsInChildren(popups);
    for (PopupDialog* popup : popups)
        if (popup->isOpen()) popup->ClosePopup();
    game.engine.runFrames(30);
}

// The back key in a chapter asks to leave it; --auto answers yes.
inline bool leaveChapterForHome(GameUnderTest& game) {
    game.engine.service<Input>().key(Key::back);
    if (!game.runUntil([&] { return game.scene() == "MainScene"; }, 20)) return false;
    game.engine.runFrames(60);  // the loading screen lifts
    closeOpenPopups(game);
    return MainSceneController::getInstance() != nullptr;
}

inline BookSystemDialog* chapterDialog(GameUnderTest& game) {
    Node* node = game.engine.scenes().find(chapterDialogPath);
    return node ? node->getComponent<BookSystemDialog>() : nullptr;
}

// The shelf's cover of the book, whatever chapter its node name carries.
inline Node* shelfBook(GameUnderTest& game, int bookID) {
    Node* content = game.engine.scenes().find("MainScene/MainCanvas/BookShelfView/BookShelf/content");
    const std::string prefix = "bk_" + std::to_string(bookID) + "_chp_";
    for (const auto& category : content ? content->children() : std::span<const std::unique_ptr<Node>>{})
        if (Node* books = category->find("books"))
            for (const auto& book : books->children())
                if (book->name().starts_with(prefix)) return book.get();
    return nullptr;
}

// Taps the cover and waits until the dialog has grown in with that book.
inline bool openBook(GameUnderTest& game, int bookID) {
    Node* cover = shelfBook(game, bookID);
    if (!cover || !cover->getComponent<Button>()) return false;
    cover->getComponent<Button>()->click();
    game.engine.runFrames(30);
    BookSystemDialog* dialog = chapterDialog(game);
    return dialog && dialog->isOpen() && dialog->bookData && dialog->bookData->book_id == bookID;
}

// Plays the book's current chapter as a player does: its cover (unless the dialog shows the
// book already), then Play.
inline bool playFromShelf(GameUnderTest& game, int bookID) {
    BookSystemDialog* dialog = chapterDialog(game);
    if (!dialog) return false;
    const bool shown = dialog->isOpen() && dialog->bookData && dialog->bookData->book_id == bookID;
    if (!shown && !openBook(game, bookID)) return false;
    game.engine.runFrames(30);
    return game.press(std::string(chapterDialogPath) + "/playButton");
}

}  // namespace sl::testing
