/*
 * Gives each resource type its printable name.
 */
#include "story/interpreter/ChapterResource.h"

namespace sl {

// The views refer to string literals, so callers may keep them.
std::string_view chapterResourceTypeName(ChapterResourceType type) {
    // There is no default case, so compilers that warn about unhandled enumerators can point out a
    // newly added type.
    switch (type) {
        case ChapterResourceType::Character:
            return "Character";
        case ChapterResourceType::BackgroundImage:
            return "BackgroundImage";
        case ChapterResourceType::ButtonPrefab:
            return "ButtonPrefab";
        case ChapterResourceType::Dress:
            return "Dress";
        case ChapterResourceType::CharacterPart:
            return "CharacterPart";
        case ChapterResourceType::Audio:
            return "Audio";
        case ChapterResourceType::MessageBox:
            return "MessageBox";
    }
    return "";
}

}  // namespace sl
