/*
 * Reads each version text into three numbers and compares them from the left, so the first unequal
 * pair decides. Equal versions are not newer.
 */
#include "screens/splash/VersionCompare.h"

#include <array>
#include <cctype>

namespace sl {
namespace {

struct Parts {
    std::array<long long, 3> value{0, 0, 0};
    bool anyNumber = false;
};

Parts readParts(std::string_view text) {
    Parts parts;
    std::size_t index = 0;
    std::size_t position = 0;
    while (index < parts.value.size() && position <= text.size()) {
        std::size_t dot = text.find('.', position);
        std::string_view part =
            text.substr(position, dot == std::string_view::npos ? std::string_view::npos : dot - position);
        long long number = 0;
        for (std::size_t i = 0; i < part.size() && std::isdigit(static_cast<unsigned char>(part[i]));
             ++i) {
            // Stops taking digits once the number reaches 10^12, so it stays below 10^13 and
            // cannot overflow.
            if (number < 1'000'000'000'000LL) number = number * 10 + (part[i] - '0');
            parts.anyNumber = true;
        }
        parts.value[index++] = number;
        if (dot == std::string_view::npos) break;
        position = dot + 1;
    }
    return parts;
}

}  // namespace

bool storeVersionIsNewer(std::string_view storeVersion, std::string_view appVersion) {
    const Parts store = readParts(storeVersion);
    // Only the store text is checked: an app version without digits counts as 0.0.0.
    if (!store.anyNumber) return false;
    const Parts app = readParts(appVersion);
    for (std::size_t i = 0; i < store.value.size(); ++i) {
        if (store.value[i] > app.value[i]) return true;
        // Needed to stop early: store 1.9.9 against app 2.0.0 would otherwise return true at the
        // second part, 9 > 0.
        if (app.value[i] > store.value[i]) return false;
    }
    return false;
}

}  // namespace sl
