/*
 * Picks the row at which a reloaded script goes on by walking back through the old rows.
 */
#include "app/play/ChapterReload.h"

#include <algorithm>

#include "story/script/ChapterScript.h"

namespace sl {

int32_t reloadRow(const ChapterScript* old, int oldIndex, const ChapterScript& fresh) {
    if (old) {
        // The index is capped at the last old row: index 9 in a script of 4 rows starts at 3. An
        // empty script or a negative index skips the loop.
        for (int i = std::min(oldIndex, old->RowCount() - 1); i >= 0; --i) {
            int32_t id = old->GetActionAtIndex(i)->des_id;
            if (fresh.GetActionIndexbyDesID(id) >= 0) return id;
        }
    }
    const ActionList* first = fresh.GetActionAtIndex(0);
    return first ? first->des_id : 0;
}

}  // namespace sl
