/*
 * Fills the home screen's banner strip and category list from the shelf data. The shelf draws once
 * at start with whatever data it holds and again whenever BookShelfDataLoaded arrives, which may
 * bring a new data pointer. Banner and content each need their master bundle, and one can be
 * filled without the other. The banner keeps its own list of pictures and actions, which a tap
 * looks up by index.
 */
#include "screens/home/BookShelf.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/input/Button.h"
#include "platform/package/Package.h"
#include "platform/render/Image.h"
#include "platform/template/PictureCache.h"
#include "screens/home/BookShelfContent.h"
#include "screens/home/MasterArt.h"
#include "screens/utility/ScrollList.h"
#include "screens/splash/SplashSceneController.h"
#include "story/events/EventCenter.h"
#include "story/events/EventNames.h"

namespace sl {

void BookShelf::awake() {
    // Only a pointer is held, not a copy, so the data must stay alive as long as the shelf uses
    // it.
    if (!bookShelfData) bookShelfData = &SplashSceneController::bookShelfData();
    if (!banner) banner = node().getComponentInChildren<BookShelfBanner>(true);
    if (!content) content = node().getComponentInChildren<BookShelfContent>(true);
    // Registered in awake() and removed in onDestroy(), so the subscription does not depend on the
    // shelf being enabled.
    EventCenter::instance().AddObserver(EventNames::BookShelfDataLoaded,
                                        EventHandler::method(this, &BookShelf::onDataLoaded));
}

void BookShelf::onDestroy() {
    EventCenter::instance().RemoveObserver(EventNames::BookShelfDataLoaded,
                                           EventHandler::method(this, &BookShelf::onDataLoaded));
}

void BookShelf::start() { updateBookShelf(); }

void BookShelf::onDataLoaded(const void*, const std::any& parameter) {
    // The cast gives null unless the event carries exactly a BookShelfData*; then the current data
    // is kept and simply drawn again.
    if (auto* const* data = std::any_cast<BookShelfData*>(&parameter)) bookShelfData = *data;
    updateBookShelf();
}

void BookShelf::updateBookShelf() {
    if (!bookShelfData) return;
    if (banner) {
        if (banner->MasterBundle)
            banner->SetBanner(bookShelfData->banner_list);
        else
            logError("MasterBundle is not loaded!");
    }
    if (content) {
        if (content->MasterBundle)
            content->SetBookShelfContents(bookShelfData->category_list);
        else
            logError("MasterBundle is not loaded!");
    }
}

// --- banner ---

void BookShelfBanner::awake() {
    MasterBundle = loadedMasterBundle();
    if (!CurrentBannerImage) CurrentBannerImage = node().getComponent<Image>();
    if (auto* button = node().getComponent<Button>())
        button->onClick.add([this] { InvokeBannerAction(); });
}

void BookShelfBanner::SetBanner(const std::vector<BookShelfData::Banner>& list) {
    // Cleared before the bundle check, so a failed refresh leaves no old actions behind for a tap
    // to run.
    banners.clear();
    if (!MasterBundle) {
        logError("MasterBundle is not loaded!");
        return;
    }
    PictureCache& pictures = engine().service<PictureCache>();
    for (const BookShelfData::Banner& entry : list) {
        // The id is copied out so that the stored action does not refer to the list entry, which
        // may be gone when the banner is tapped.
        const int32_t bookID = entry.book_id;
        banners.push_back({entry.banner_id, pictures.texture(*MasterBundle, entry.banner_image),
                           [bookID] { logInfo("BookID = {}", bookID); }});
    }
    bannerIndex = 0;
    // No banner leaves the strip empty rather than showing a stale picture.
    node().setActive(!banners.empty());
    if (banners.empty() || !CurrentBannerImage) return;
    // The sprite is copied and only its texture replaced, which keeps its other settings. Only the
    // first banner's picture is shown.
    Sprite sprite = CurrentBannerImage->sprite();
    sprite.texture = banners.front().BannerImage;
    CurrentBannerImage->setSprite(std::move(sprite));
}

void BookShelfBanner::InvokeBannerAction() {
    // A release that ends a drag is not treated as a tap.
    if (endsDrag(node())) return;
    // An empty list fails this check, as index 0 is not below size 0. The cast keeps the
    // comparison signed.
    if (bannerIndex < 0 || bannerIndex >= static_cast<int>(banners.size())) return;
    if (banners[bannerIndex].BannerAction) banners[bannerIndex].BannerAction();
}

}  // namespace sl
