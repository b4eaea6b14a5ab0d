#pragma once
// Helpers for the presenters' resource lists.
#include <string>
#include <vector>

#include "story/interpreter/ChapterResource.h"
#include "story/script/ScriptRecords.h"

namespace sl {

// Adds a resource unless the list already has one of that type and name, or the name is empty.
void addResourceOnce(std::vector<ChapterResource>& list, ChapterResourceType type,
                     std::string name);

// One background picture per distinct `bg_image` of the rows, in first-seen order; the
// keep-the-current-picture values ("bg_image" and "") name no picture and are left out.
std::vector<ChapterResource> backgroundResources(const std::vector<ActionList>& rows);

}  // namespace sl
