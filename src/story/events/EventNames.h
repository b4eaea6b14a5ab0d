#pragma once
// Every event name the game raises or observes on the bus: an area and an event, dotted.
#include <string_view>

namespace sl {

struct EventNames {
    static constexpr std::string_view BackButtonPressed = "Control.BackPressed";
    static constexpr std::string_view GamePaused = "Control.GamePaused";
    static constexpr std::string_view GameUnpaused = "Control.GameUnPaused";
    static constexpr std::string_view LoadingEntered = "Control.LoadingEntered";
    static constexpr std::string_view LoadingExited = "Control.LoadingExited";

    static constexpr std::string_view OpenedSystemDialog = "SystemDialog.Opened";
    static constexpr std::string_view ClosedSystemDialog = "SystemDialog.Closed";
    // Parameter: the kind of dialog wanted.
    static constexpr std::string_view RequestSystemDialog = "SystemDialog.RequestDialog";
    static constexpr std::string_view UserNotRatedApp = "SystemDialog.UserNotRatedApp";

    static constexpr std::string_view OpenedPopup = "Popup.Opened";
    static constexpr std::string_view ClosedPopup = "Popup.Closed";
    // Parameter: the kind of popup wanted.
    static constexpr std::string_view RequestPopup = "Popup.Request";

    // Parameter: the package name.
    static constexpr std::string_view AssetBundleDownloaded = "AssetBundle.Downloaded";
    static constexpr std::string_view AssetBundleDownloading = "AssetBundle.Downloading";
    // Parameter: the package name.
    static constexpr std::string_view AssetBundleDownloadError = "AssetBundle.DownloadError";

    static constexpr std::string_view IAPStoreInited = "IAPStore.Inited";
    static constexpr std::string_view IAPPurchaseStart = "IAPStore.PurchaseStart";
    static constexpr std::string_view IAPPurchaseEnd = "IAPStore.PurchaseEnd";

    static constexpr std::string_view BookShelfDataLoaded = "BookShelf.DataLoaded";
    // Parameter: the book record.
    static constexpr std::string_view BookShelfBookSelected = "BookShelf.BookSelected";
    static constexpr std::string_view BookShelfPlayRequested = "BookShelf.PlayRequested";

    static constexpr std::string_view NotEnoughKey = "Currency.NotEnoughKey";
    static constexpr std::string_view NotEnoughGem = "Currency.NotEnoughGem";
    static constexpr std::string_view CurrencyValueUpdated = "Currency.Updated";
};

}  // namespace sl
