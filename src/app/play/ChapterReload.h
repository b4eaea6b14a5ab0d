#pragma once
// Where a reloaded chapter goes on: the row that was playing, or, when the edit removed it, the
// nearest row before it (in the old list order) that the new script still has; the first row
// when none is left.
#include <cstdint>

namespace sl {

class ChapterScript;

// The des_id to enter in `fresh`; `old` may be null or empty.
int32_t reloadRow(const ChapterScript* old, int oldIndex, const ChapterScript& fresh);

}  // namespace sl
