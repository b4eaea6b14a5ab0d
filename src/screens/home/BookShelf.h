#pragma once
// The home screen's shelf: a banner at the top and the catalogue's categories below it, each
// a row of covers. It fills itself when the scene starts and again whenever the catalogue is
// loaded; the art comes from the "master" package.
#include <any>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/render/Sprite.h"
#include "server/records/BookShelfData.h"

namespace sl {

class Image;
class Package;
class BookShelfBanner;
class BookShelfContent;

class BookShelf : public Component {
  public:
    BookShelfBanner* banner = nullptr;
    BookShelfContent* content = nullptr;
    BookShelfData* bookShelfData = nullptr;

    void updateBookShelf();

  protected:
    void awake() override;
    void start() override;
    void onDestroy() override;

  private:
    void onDataLoaded(const void* sender, const std::any& parameter);
};

// Shows the first banner of the catalogue; a tap runs its action.
class BookShelfBanner : public Component {
  public:
    struct Banner {
        int32_t ID = 0;
        TextureRef BannerImage;
        std::function<void()> BannerAction;
    };

    std::shared_ptr<Package> MasterBundle;
    Image* CurrentBannerImage = nullptr;
    int bannerIndex = 0;
    std::vector<Banner> banners;

    void SetBanner(const std::vector<BookShelfData::Banner>& list);
    void InvokeBannerAction();

  protected:
    void awake() override;
};

}  // namespace sl
