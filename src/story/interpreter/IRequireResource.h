#pragma once
#include <vector>

#include "story/interpreter/ChapterResource.h"
#include "story/script/ScriptRecords.h"

namespace sl {

// Anything that can say which chapter resources the given rows need.
class IRequireResource {
  public:
    virtual ~IRequireResource() = default;
    virtual std::vector<ChapterResource> GetRequiredResource(
        const std::vector<ActionList>& rows) = 0;
};

}  // namespace sl
