#pragma once
// The desktop store and adverts, made together from the game's settings: the sandbox store
// (its buy sheet drawn, or answered by itself when headless; its pending purchases in the
// user data folder) and the house adverts. Both are engine services.
//
//     DesktopServices services(engine, settings);
//     IAPPurchaser::setStore(&services.store());
//     RewardedVideoAgent::setProvider(&services.ads());
#include <filesystem>
#include <memory>
#include <string>

#include "platform/services/HouseAds.h"
#include "platform/services/SandboxStore.h"

namespace sl {

struct DesktopServiceSettings {
    std::filesystem::path dataFolder;  // the user data folder
    // The sandbox receipt secret: the game server's `receipt_secret`.
    std::string receiptSecret;
    // A catalogue file for the store; empty: the built-in catalogue.
    std::filesystem::path storeCatalogue;
    double adFillRate = 1.0;
    // No window: the store's sheet buys by itself and the advert card is not drawn.
    bool headless = false;
};

class DesktopServices {
  public:
    DesktopServices(Engine& engine, const DesktopServiceSettings& settings);

    SandboxStore& store() { return *store_; }
    HouseAds& ads() { return *ads_; }

  private:
    SandboxStore* store_ = nullptr;  // engine services, owned by the engine
    HouseAds* ads_ = nullptr;
};

}  // namespace sl
