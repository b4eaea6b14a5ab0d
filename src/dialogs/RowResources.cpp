/*
 * Builds resource lists without repeats, so a picture that several rows use is listed once.
 */
#include "dialogs/RowResources.h"

#include <algorithm>

namespace sl {

void addResourceOnce(std::vector<ChapterResource>& list, ChapterResourceType type,
                     std::string name) {
    if (name.empty()) return;
    // Type and name must both match; the same name under another type is an entry of its own.
    bool present = std::any_of(list.begin(), list.end(), [&](const ChapterResource& r) {
        return r.Type == type && r.Name == name;
    });
    if (!present) list.emplace_back(type, std::move(name));
}

std::vector<ChapterResource> backgroundResources(const std::vector<ActionList>& rows) {
    std::vector<ChapterResource> list;
    for (const ActionList& row : rows)
        if (row.action.background.changesPicture())
            addResourceOnce(list, ChapterResourceType::BackgroundImage,
                            row.action.background.bg_image);
    // Rows that change to "park", "room" and "park" again give two entries, park then room.
    return list;
}

}  // namespace sl
