#pragma once
// The game's presenters as its gameplay scene lays them out, headless, for the checks that must
// ask them rather than guess: what a row needs from the package, and whether a line's text fits
// its bubble or button. Only the presentation's components are made (drawing, characters,
// dialogs): the scene's interpreter, camera and audio stay out, so a stage may stand beside a
// running game (the authoring play lints while it plays) without taking over its singletons.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Result.h"
#include "story/interpreter/ChapterResource.h"
#include "story/script/ScriptRecords.h"

namespace sl {
class Dialog;
class Node;
class PreferenceStore;
}  // namespace sl

namespace sl::tools {

class PresenterStage {
  public:
    // An error when the built-in scene template cannot be read.
    static Result<std::unique_ptr<PresenterStage>> open();
    ~PresenterStage();
    PresenterStage(const PresenterStage&) = delete;
    PresenterStage& operator=(const PresenterStage&) = delete;

    // The presenter registered for the line's type (as the interpreter finds it), or null.
    Dialog* entryFor(int32_t typeId) const;
    // The presenter that shows the line: the entry, or the one it forwards the line to.
    Dialog* presenterFor(const DialogActionType& line) const;
    // What the row needs loaded, as the game's chapter resources gather it.
    std::vector<ChapterResource> resourcesOf(const ActionList& row) const;
    // A node to build throw-away elements under (emptied by clearScratch).
    Node& scratch() { return *scratch_; }
    void clearScratch();

  private:
    PresenterStage();
    void giveEmptyPlayerData();

    Engine engine_;
    // The player's data the presenters read, when no game runs beside us: an empty one, as
    // of a player who has chosen nothing yet.
    std::filesystem::path dataFolder_;
    std::unique_ptr<PreferenceStore> prefs_;
    Node* root_ = nullptr;
    Node* scratch_ = nullptr;
    std::vector<Dialog*> presenters_;
};

}  // namespace sl::tools
