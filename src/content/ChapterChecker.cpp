/*
 * Logs which character templates and backgrounds a chapter script uses and, with a package set,
 * warns about those it lacks. ValidationRequiredResources sorts the rows by line type and runs the
 * three checks; each one gathers its distinct needs, logs them and then looks them up. Findings go
 * only to the log, as the checks return true whatever they find.
 */
#include "content/ChapterChecker.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/Node.h"

namespace sl {
namespace {

void clearChildren(Node* container) {
    if (!container) return;
    for (const auto& child : container->children()) child->destroy();
}

}  // namespace

void ChapterChecker::ValidationRequiredResources(const ChapterScript* script) {
    if (!script) return;
    clearChildren(myCharShowCaseTransform);
    clearChildren(NPCCharShowCaseTransform);
    clearChildren(BGShowCaseTransform);
    const std::vector<ActionList>& rows = script->Script().actionList;
    // Indexed by type_id: 0 player, 1 other character, 2 narrator. The pointers refer into the
    // script's own list, so they hold only while that list is unchanged.
    std::vector<const ActionList*> byType[3];
    for (const ActionList& row : rows) {
        const DialogActionType* line = row.action.line();
        // Rows without a line or of another type are dropped here, but CheckBGTextures still sees
        // them because it takes all rows.
        if (line && line->type_id >= 0 && line->type_id <= 2) byType[line->type_id].push_back(&row);
    }
    logInfo("PlayerDialog count (left_dialog) : {}", byType[0].size());
    logInfo("NPCDialog (right_dialog) count : {}", byType[1].size());
    logInfo("NarratorDialog Count (aside_dialog) : {}", byType[2].size());
    CheckPlayerDialogs(byType[0]);
    CheckNPCDialogs(byType[1]);
    CheckBGTextures(rows);
}

void ChapterChecker::lookUp(AssetKind kind, const std::string& name) const {
    if (ResourcesBundle && !ResourcesBundle->contains(kind, name))
        logWarning("{} has no {} \"{}\"", ResourcesBundle->name(), assetKindName(kind), name);
}

// Each row must have a line, since line() is dereferenced without a test. Ids 3, 5, 3 with the
// prefix "char_" give one lookup each for char_3 and char_5.
bool ChapterChecker::checkCharacters(const std::vector<const ActionList*>& rows,
                                     const char* prefix) {
    std::vector<int32_t> ids;
    for (const ActionList* row : rows) {
        int32_t id = row->action.line()->char_id;
        if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
    }
    for (int32_t id : ids) logInfo("{}{}", prefix, id);
    logInfo("Searching Prefabs...");
    for (int32_t id : ids) lookUp(AssetKind::nodeTemplate, prefix + std::to_string(id));
    logInfo("Checking done!");
    return true;
}

bool ChapterChecker::CheckPlayerDialogs(const std::vector<const ActionList*>& rows) {
    logInfo("Checking Player Dialogs...");
    logInfo("Checking Player Character Prefabs...");
    logInfo("Required myChar_ Prefab :");
    return checkCharacters(rows, "myChar_");
}

bool ChapterChecker::CheckNPCDialogs(const std::vector<const ActionList*>& rows) {
    logInfo("Checking NPC Dialogs...");
    logInfo("Checking NPC Character Prefabs...");
    logInfo("Required char_ Prefab :");
    return checkCharacters(rows, "char_");
}

bool ChapterChecker::CheckBGTextures(const std::vector<ActionList>& rows) {
    logInfo("Checking BG Textures...");
    logInfo("Required BG Textures :");
    std::vector<std::string> names;
    for (const ActionList& row : rows) {
        const std::string& bg = row.action.background.bg_image;
        if (std::find(names.begin(), names.end(), bg) == names.end()) names.push_back(bg);
    }
    for (const std::string& bg : names) logInfo("{}", bg);
    logInfo("Searching bgIDList...");
    // An empty name and keepCurrent appear in the list logged above but are not looked up.
    for (const std::string& bg : names)
        if (!bg.empty() && bg != BackgroundActionType::keepCurrent) lookUp(AssetKind::image, bg);
    return true;
}

}  // namespace sl
