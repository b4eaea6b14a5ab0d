/*
 * Loads a chapter's resources through the loader and then passes the loader to the showcase, if
 * one is set.
 */
#include "content/ChapterResourcesChecker.h"

#include "content/ChapterResourcesLoader.h"
#include "platform/core/Log.h"

namespace sl {

void ChapterResourcesChecker::CheckScript(const ChapterScript* chapter) {
    if (!loader) {
        logError("ChapterResourcesChecker: no loader set");
        return;
    }
    loader->LoadRequiredResources(chapter);
    if (showcase) showcase->ShowAll(*loader);
}

}  // namespace sl
