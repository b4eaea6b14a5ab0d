#pragma once
// The start-up's version check: the store's version against the app's, part by part as
// numbers ("1.10.0" is newer than "1.9.9"), over the first three dot-separated parts.
#include <string_view>

namespace sl {

// True when the store offers a newer version than the app's. A missing part counts as 0 and
// a part is read up to its first non-digit ("3-beta" is 3); a store version with no number
// in it at all asks for nothing, so a bad configuration cannot lock players out.
bool storeVersionIsNewer(std::string_view storeVersion, std::string_view appVersion);

}  // namespace sl
