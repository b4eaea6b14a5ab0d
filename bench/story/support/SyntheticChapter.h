#pragma once
// A chapter script the size of a long real one: 3,000 rows, about 2 MB of JSON with every
// field written out, as the authoring tool saves them. Same text on every run.
#include <string>

#include "story/script/ScriptRecords.h"

namespace sl::storybench {

MasterData syntheticChapter(int rows = 3000);
const std::string& syntheticChapterText();

}  // namespace sl::storybench
