#pragma once
// The interpreter's view of the loaded chapter resources (the chapter resources loader
// implements it).
#include <any>
#include <memory>
#include <string_view>

#include "story/interpreter/ChapterResource.h"

namespace sl {

class Node;

class IChapterResources {
  public:
    virtual ~IChapterResources() = default;
    // The content of the first resource of that type and name, or null (logged by the loader).
    virtual const std::any* GetResource(ChapterResourceType type, std::string_view name) = 0;
    // A fresh, detached and inactive copy of a loaded template resource (Character or
    // ButtonPrefab) for presenters that show several at once; null when there is none.
    virtual std::unique_ptr<Node> CopyResource(ChapterResourceType type, std::string_view name) = 0;
};

}  // namespace sl
