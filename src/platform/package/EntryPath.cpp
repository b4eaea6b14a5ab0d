/*
 * Decides by plain byte tests, without touching the disk, whether an entry path or a package name
 * is acceptable.
 */
#include "platform/package/EntryPath.h"

namespace sl {

bool isSafeEntryPath(std::string_view path) {
    if (path.empty() || path.front() == '/') return false;
    size_t start = 0;
    // The <= lets a trailing slash be seen: for "a/" start becomes 2, equal to the size, and the
    // empty last part is refused.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        std::string_view part = path.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        for (char c : part) {
            // Unsigned, so that UTF-8 bytes from 0x80 up are not taken for control characters.
            auto u = static_cast<unsigned char>(c);
            if (c == '\\' || c == ':' || u < 0x20 || u == 0x7f) return false;
        }
        start = end + 1;
    }
    return true;
}

bool isPlainPackageName(std::string_view name) {
    if (name.empty() || name.front() == '.' || name.find("..") != std::string_view::npos)
        return false;
    for (char c : name) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                  c == '.' || c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

}  // namespace sl
