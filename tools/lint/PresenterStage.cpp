/*
 * Sets up the game's dialog presenters outside the game. open() loads the built-in gameplay scene,
 * strips it to its presentation components, instantiates it in an engine of its own, collects the
 * dialogs and runs one frame to start them. After that the lookups tell which presenter answers a
 * line and which resources a row asks for. Where no player data store is set, an empty temporary
 * one stands in for the lifetime of the stage.
 */
#include "tools/lint/PresenterStage.h"

#include <stdlib.h>

#include <algorithm>

#include "characters/CharacterComponents.h"
#include "content/ChapterResourcesLoader.h"
#include "dialogs/DialogComponents.h"
#include "dialogs/DialogRouter.h"
#include "dialogs/interactive/InteractiveRows.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/package/BuiltInResources.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/Renderer.h"
#include "platform/template/Instantiate.h"
#include "platform/template/RenderComponents.h"
#include "story/data/GamePlayerStore.h"
#include "story/interpreter/Dialog.h"

namespace sl::tools {
namespace {

// Used on the global registry and on a local one, so that a component kept in the scene is known
// to both.
void registerPresentation(ComponentRegistry& registry) {
    registerRenderComponents(registry);
    registerCharacterComponents(registry);
    registerDialogComponents(registry);
}

// Leaves out every component the presentation does not make (the scene's stage, interpreter,
// camera and audio); their nodes stay, so the presenters' paths still lead somewhere.
void keepOnly(NodeSpec& node, const ComponentRegistry& registry) {
    std::erase_if(node.components,
                  [&](const ComponentSpec& c) { return !registry.contains(c.type); });
    for (NodeSpec& child : node.children) keepOnly(child, registry);
}

}  // namespace

PresenterStage::PresenterStage() : engine_(Clock::fixedStep(1.0 / 60.0)) {}

PresenterStage::~PresenterStage() {
    // `prefs_` is set only if this stage installed its own store, so one that was there before is
    // left alone. The order matters: the shared pointer is cleared before the store it points to
    // is destroyed, and the folder goes after the store that uses it.
    if (!prefs_) return;
    GamePlayerStore::setPreferenceStore(nullptr);
    prefs_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(dataFolder_, ignored);
}

void PresenterStage::giveEmptyPlayerData() {
    if (GamePlayerStore::preferenceStore()) return;
    std::string pattern =
        (std::filesystem::temp_directory_path() / "storyloom-lint-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return;  // the presenters then read no player data
    // mkdtemp has replaced the X's in place, so `pattern` now holds the real folder's name.
    dataFolder_ = pattern;
    prefs_ = std::make_unique<PreferenceStore>(dataFolder_);
    GamePlayerStore::setPreferenceStore(prefs_.get());
}

Result<std::unique_ptr<PresenterStage>> PresenterStage::open() {
    auto document = BuiltInResources::shared().loadTemplate("Scenes/GamePlayScene");
    if (!document) return Error{"the game's scene cannot be read: " + document.error()};
    std::unique_ptr<PresenterStage> stage(new PresenterStage());
    // Templates the presenters make later (choice buttons) go through the global registry.
    registerPresentation(ComponentRegistry::global());
    // This registry holds the presentation's components and nothing else, unlike the global one,
    // which may know more. keepOnly needs that to tell what to leave out.
    ComponentRegistry presentation;
    registerPresentation(presentation);
    // keepOnly removes components in place, so it works on a copy and the loaded document stays
    // whole.
    TemplateDocument scene = **document;
    keepOnly(scene.root, presentation);
    stage->engine_.service<Renderer>();
    // Comes before the frame below, so the store is in place when the components wake.
    stage->giveEmptyPlayerData();
    Scene& active = stage->engine_.scenes().activeScene();
    stage->root_ =
        &active.addNode(instantiate(scene, {&BuiltInResources::shared(), &presentation}));
    stage->scratch_ = &active.createNode("LintScratch");
    std::vector<Dialog*> all;
    stage->root_->getComponentsInChildren(all, true);
    // Dialogs of the unused type answer no line; left out here, they cannot be found by entryFor.
    for (Dialog* d : all)
        if (d->RespondingDialogType() != Utils::DIALOG_TYPE::unused)
            stage->presenters_.push_back(d);
    stage->engine_.runFrame();  // every component wakes and starts
    return stage;
}

// Gives the first presenter whose type matches, in the order they were collected, or null for a
// type that none answers.
Dialog* PresenterStage::entryFor(int32_t typeId) const {
    auto it = std::find_if(presenters_.begin(), presenters_.end(), [&](Dialog* d) {
        return static_cast<int32_t>(d->RespondingDialogType()) == typeId;
    });
    return it == presenters_.end() ? nullptr : *it;
}

// Returns null when no entry answers the line's type. Other entries than the interactive one are
// resolved by the router from the entry alone.
Dialog* PresenterStage::presenterFor(const DialogActionType& line) const {
    Dialog* entry = entryFor(line.type_id);
    // The interactive entry picks its presenter by the line, not by what it showed last.
    if (auto* interactive = dynamic_cast<InteractiveRows*>(entry))
        return interactive->presenterFor(line);
    return entry ? DialogRouter::presenterOf(entry) : nullptr;
}

std::vector<ChapterResource> PresenterStage::resourcesOf(const ActionList& row) const {
    return ChapterResourcesLoader::RowResources(presenters_, row);
}

void PresenterStage::clearScratch() {
    // The frame afterwards lets the engine deal with the destroyed children before the scratch
    // node is used again.
    for (const auto& child : scratch_->children()) child->destroy();
    engine_.runFrame();
}

}  // namespace sl::tools
