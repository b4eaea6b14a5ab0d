#include "screens/system/SystemPages.h"

namespace sl {

SystemPages& SystemPages::current() {
    static SystemPages pages;
    return pages;
}

std::string SystemPages::storeLink(const std::string& appId) const {
    std::string link = storeLinkForm;
    const auto at = link.find("{id}");
    if (at == std::string::npos) return link;
    return link.replace(at, 4, appId);
}

}  // namespace sl
