/*
 * One shared set of addresses serves the dialogs, and opening a page either hands its address to
 * the platform or warns in the log and the player's toast.
 */
#include "screens/system/SystemPages.h"

#include "platform/core/Log.h"
#include "platform/services/OpenUrl.h"
#include "screens/ScreenNodes.h"
#include "screens/ToastText.h"

namespace sl {

SystemPages& SystemPages::current() {
    static SystemPages pages;
    return pages;
}

std::string SystemPages::storeLink(const std::string& appId) const {
    std::string link = storeLinkForm;
    const auto at = link.find("{id}");
    // A form without the mark, including an empty one, is returned unchanged. Otherwise the mark's
    // four characters are replaced: "app/{id}" with "abc" gives "app/abc".
    if (at == std::string::npos) return link;
    return link.replace(at, 4, appId);
}

void SystemPages::open(const std::string& address, std::string_view what) {
    if (!address.empty()) {
        openUrl(address);
        return;
    }
    logWarning("SystemPages : no address is set for the {}", what);
    if (ToastText* toast = ToastText::Instance()) toast->ShowText_Localizated("common_page_unavailable");
}

}  // namespace sl
