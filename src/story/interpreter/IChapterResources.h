#pragma once
// The interpreter's view of the loaded chapter resources (the chapter resources loader
// implements it).
#include <any>
#include <string_view>

#include "story/interpreter/ChapterResource.h"

namespace sl {

class IChapterResources {
  public:
    virtual ~IChapterResources() = default;
    // The content of the first resource of that type and name, or null (logged by the loader).
    virtual const std::any* GetResource(ChapterResourceType type, std::string_view name) = 0;
};

}  // namespace sl
