/*
 * Builds the sandbox store and the house adverts from one settings object, choosing the sheet and
 * card behaviour for headless or windowed runs, and registers both with the engine.
 */
#include "platform/services/DesktopServices.h"

#include "platform/core/Log.h"
#include "platform/services/DrawnPurchaseSheet.h"

namespace sl {

DesktopServices::DesktopServices(Engine& engine, const DesktopServiceSettings& settings) {
    SandboxStoreSettings store;
    store.receiptSecret = settings.receiptSecret;
    store.pendingFile = settings.dataFolder / "pending_purchases.json";
    // A file that cannot be read leaves store.catalogue at its default, so the store still has
    // products.
    if (!settings.storeCatalogue.empty()) {
        auto catalogue = readSandboxCatalogue(settings.storeCatalogue);
        if (catalogue) store.catalogue = std::move(*catalogue);
        else logError("Sandbox store : {}; the built-in catalogue is used", catalogue.error());
    }
    std::unique_ptr<PurchaseSheet> sheet;
    if (settings.headless) sheet = std::make_unique<AutoPurchaseSheet>();
    else sheet = std::make_unique<DrawnPurchaseSheet>(engine);
    // The engine takes ownership; the pointer kept here is valid only while the engine holds the
    // service.
    store_ = &engine.setService(std::make_unique<SandboxStore>(engine, std::move(store), std::move(sheet)));
    HouseAdSettings ads;
    ads.fillRate = settings.adFillRate;
    ads.drawCard = !settings.headless;
    ads_ = &engine.setService(std::make_unique<HouseAds>(engine, ads));
}

}  // namespace sl
