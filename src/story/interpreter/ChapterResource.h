#pragma once
// What a chapter needs loaded before it plays: each presenter names its resources for the rows
// of its type, the chapter resources load them and serve them by type and name.
#include <any>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace sl {

enum class ChapterResourceType : int32_t {
    Character = 0,        // a template, instantiated once and kept inactive
    BackgroundImage = 1,  // an image
    ButtonPrefab = 2,     // a template, instantiated once and kept inactive
    Dress = 3,            // an image
    CharacterPart = 4,    // a template, not instantiated
    Audio = 5,            // not loaded
    MessageBox = 6,       // not loaded
};

// "Character", "BackgroundImage"… ("" for a value outside the enumeration).
std::string_view chapterResourceTypeName(ChapterResourceType type);

struct ChapterResource {
    ChapterResource(ChapterResourceType type, std::string name)
        : Type(type), Name(std::move(name)) {}

    ChapterResourceType Type;
    std::string Name;  // the asset's name inside the book package
    // The loaded object, empty until loaded: the instantiated node, the image or the template,
    // as the loader makes them for the type.
    std::any Content;

    bool IsLoaded() const { return Content.has_value(); }
};

}  // namespace sl
