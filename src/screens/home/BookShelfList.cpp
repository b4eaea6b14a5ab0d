/*
 * Lists the catalogue's books in one column and takes a tapped book through to its gameplay scene.
 * PlayBook stores the choice in GameData's static fields, which the later steps read back, then
 * either requests the package at once or waits for the server's answer in started. The package
 * result arrives as an event, and its handler loads the scene or offers a retry. The loading_ flag
 * spans this whole path, while listening_ tracks whether the two package observers are registered.
 */
#include "screens/home/BookShelfList.h"

#include <fmt/format.h>

#include "content/AssetBundleManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/input/Button.h"
#include "platform/package/BuiltInResources.h"
#include "platform/render/Image.h"
#include "platform/template/Instantiate.h"
#include "platform/template/PictureCache.h"
#include "screens/LoadingSceneHandler.h"
#include "screens/ScreenNodes.h"
#include "screens/splash/SplashSceneController.h"
#include "platform/services/Analytics.h"
#include "server/GamePlayController.h"
#include "server/ServerDialogs.h"
#include "story/data/GamePlayerStore.h"
#include "story/data/PlayerDataKeys.h"
#include "state/GameData.h"
#include "story/events/EventCenter.h"
#include "story/events/EventNames.h"

namespace sl {

void BookShelfList::start() {
    int index = 0;
    // The index runs on across categories, so the books form a single column; a book listed in two
    // categories gets two entries.
    for (const BookShelfData::Category& category : SplashSceneController::bookShelfData().category_list)
        for (const auto& book : category.book_list) addEntry(book, index++);
    if (index == 0) logWarning("BookShelf : the catalogue lists no books");
}

void BookShelfList::addEntry(const std::shared_ptr<BookShelfData::Book>& book, int index) {
    auto document = BuiltInResources::shared().loadTemplate(bookTemplate);
    if (!document) {
        logError("BookShelf : {} cannot be read: {}", bookTemplate, document.error());
        return;
    }
    TemplateContext context{&BuiltInResources::shared(), nullptr};
    Node& entry = node().addChild(instantiate(**document, context));
    entry.setName(fmt::format("book_{}", book->book_id));
    // With a spacing of 260 the entry with index 3 stands at y -780. The index comes from the
    // caller, so an entry that could not be made leaves its place empty.
    entry.setLocalPosition({0, -spacing * static_cast<float>(index)});
    setChildText(entry, "name", localized(book->book_name));
    // A book is finished once its chapter is past the last one: with 10 chapters, 11 is finished
    // and 10 is not. A total of 0 never counts as finished.
    const bool finished = book->total_chapter > 0 && book->chapter_id > book->total_chapter;
    setChildText(entry, "chapter",
                 finished ? localized("main_bkComplete_title")
                          : fmt::format("{} {}", localized("main_chapter"), std::max(1, book->chapter_id)));
    if (Node* cover = entry.find("cover"))
        if (auto* image = cover->getComponent<Image>()) {
            Sprite sprite = image->sprite();
            sprite.texture = engine().service<PictureCache>().texture(
                BuiltInResources::shared(), fmt::format("Images/BookCover/bookCover_{}", book->book_id));
            image->setSprite(std::move(sprite));
        }
    // The handler holds its own shared_ptr, so the record stays alive as long as the button can be
    // tapped.
    if (auto* button = entry.getComponent<Button>())
        button->onClick.add([this, book] { PlayBook(book); });
}

void BookShelfList::PlayBook(const std::shared_ptr<BookShelfData::Book>& book) {
    // Ignores taps while an earlier one is still under way, so a quick double tap cannot charge
    // the keys twice.
    if (loading_ || !book) return;
    if (book->total_chapter > 0 && book->chapter_id > book->total_chapter) {
        ServerDialogs::installed().showWarning(localized("main_bkComplete_title"),
                                               localized("main_bkComplete_msg"), {});
        return;
    }
    loading_ = true;
    GameData::bookMasterData = book;
    // A chapter number below 1 plays as chapter 1, in line with the number shown on the entry.
    GameData::selectedChapterID = std::max(1, book->chapter_id);
    const std::string row = GamePlayerStore::loadPlayerData(
        PlayerDataKeys::GAME_DATA_CHAPTER_CURRECT_ROW_KEY, book->book_id, GameData::selectedChapterID);
    // An empty row or "-1" means the chapter was never started; another value, such as "12", skips
    // the charge.
    if (!row.empty() && row != "-1") {
        requestPackage();  // started before: it resumes for free
        return;
    }
    // A chapter never started costs its keys, charged by the server first.
    LoadingSceneHandler::ShowConnectingToServer(true);
    GamePlayController::getInstance().updateUserActionAPI(
        "book_start", "", GameData::chapterPrice, [this](const std::string& code) { started(code); });
}

void BookShelfList::started(const std::string& code) {
    LoadingSceneHandler::ShowConnectingToServer(false);
    GameData* data = GameData::getInstance();
    if (code == "200" && data) {
        data->addNewActionToAccountData("book_start", "", GameData::chapterPrice);
        // The package is requested only when the server has agreed and the keys could also be
        // taken from the local account.
        if (data->removeUserKeyData(GameData::chapterPrice)) {
            Analytics::send("daily_consume_item", {{"key", 1}});
            data->startChapter(GameData::bookMasterData->book_id, GameData::selectedChapterID);
            requestPackage();
            return;
        }
    }
    loading_ = false;
    // A "200" gets this far when there was no GameData instance or the local keys could not be
    // removed; it then gives the same message as "104".
    if (code == "200" || code == "104")
        ServerDialogs::installed().showWarning(localized("main_noHeart_title"),
                                               localized("main_noHeart_msg"), {});
}

void BookShelfList::requestPackage() {
    // The observers are registered before the load call, so a result raised while that call is
    // still running is not missed.
    listen(true);
    LoadingSceneHandler::ShowConnectingToServer(true);
    AssetBundleManager::Instance().LoadAssetBundle(GameData::selectedBundleName());
}

void BookShelfList::onPackageLoaded(const void*, const std::any& parameter) {
    const std::string* name = std::any_cast<std::string>(&parameter);
    // The event is raised for other packages too; those are passed over and the observers stay
    // registered for the selected one.
    if (!name || *name != GameData::selectedBundleName()) return;
    listen(false);
    LoadingSceneHandler::ShowConnectingToServer(false);
    // loading_ stays set here, so further taps do nothing while the scene is being loaded.
    startRoutine(LoadingSceneHandler::StartLoadingScene("GamePlayScene"));
}

void BookShelfList::onPackageError(const void*, const std::any& parameter) {
    const std::string* name = std::any_cast<std::string>(&parameter);
    if (!name || *name != GameData::selectedBundleName()) return;
    listen(false);
    // Must be cleared before the retry runs, or PlayBook would return at its first check.
    loading_ = false;
    LoadingSceneHandler::ShowConnectingToServer(false);
    // The retry captures this copy, because the static field may name another book by the time it
    // is tapped.
    auto book = GameData::bookMasterData;
    ServerDialogs::installed().showWarning("Failed to connect server", "Please try again later",
                                           [this, book] { PlayBook(book); });
}

void BookShelfList::onDisable() { listen(false); }

void BookShelfList::listen(bool on) {
    // Repeated calls with the same value do nothing, so the observers are never added twice, and
    // onDisable may run whether or not a load is pending.
    if (on == listening_) return;
    listening_ = on;
    EventCenter& bus = EventCenter::instance();
    // Handlers are built afresh on each call, so removal depends on one made from the same object
    // and method matching the one that was added.
    auto loaded = EventHandler::method(this, &BookShelfList::onPackageLoaded);
    auto failed = EventHandler::method(this, &BookShelfList::onPackageError);
    if (on) {
        bus.AddObserver(EventNames::AssetBundleDownloaded, loaded);
        bus.AddObserver(EventNames::AssetBundleDownloadError, failed);
    } else {
        bus.RemoveObserver(EventNames::AssetBundleDownloaded, loaded);
        bus.RemoveObserver(EventNames::AssetBundleDownloadError, failed);
    }
}

}  // namespace sl
