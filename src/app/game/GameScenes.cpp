/*
 * Registers a builder function for each of three scenes. A builder fills the scene from a built-in
 * template, then adds the loading screen, the dialog layer and the further parts that scene needs.
 * The steps hand back a Status which report() logs, so a failed step does not by itself stop the
 * ones after it. Some steps look up nodes by name in the tree built so far, which makes the order
 * within a builder matter. The component types are registered before the scenes, because the
 * templates refer to them.
 */
#include "app/game/GameScenes.h"

#include "app/game/AutoStory.h"
#include "app/gameplay/GamePlayComponents.h"
#include "app/play/Transcript.h"
#include "characters/BackPressMascot.h"
#include "characters/BackPressMascotTemplate.h"
#include "text/boxes/GenericMessageBox.h"
#include "platform/render/Canvas.h"
#include "screens/economy/CurrencyBarHandler.h"
#include "screens/home/ShelfClearBubble.h"
#include "platform/core/Engine.h"
#include "state/GameData.h"
#include "text/markup/TextProcessorLibrary.h"
#include "app/gameplay/GamePlayScene.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/package/BuiltInResources.h"
#include "platform/render/AlphaGroup.h"
#include "platform/template/Instantiate.h"
#include "screens/ScreenComponents.h"
#include "screens/utility/ScreenUtilityComponents.h"
#include "screens/economy/EconomyComponents.h"
#include "screens/WarningDialogHandler.h"
#include "screens/gameplay/VNManager.h"
#include "screens/home/HomeComponents.h"

namespace sl {
namespace {

Status addTemplate(Scene& scene, std::string_view name) {
    auto document = BuiltInResources::shared().loadTemplate(name);
    // The error carries the template's name, so the line that report() logs tells which part of
    // the scene is absent.
    if (!document) return Error{std::string(name) + " cannot be read: " + document.error()};
    TemplateContext context{&BuiltInResources::shared(), nullptr};
    scene.addNode(instantiate(**document, context));
    return success();
}

// The agreement and login dialogs sit in the dialog layer, above the dimming background.
Status addStartupDialogs(Scene& scene) {
    // The layer is looked up by name, so addDialogCanvas() has to run before this. Without the
    // layer neither dialog is added.
    Node* layer = scene.find(WarningDialogHandler::dialogCanvasName);
    if (!layer) return Error{"the scene has no dialog layer"};
    for (std::string_view name : {"Prefabs/SplashPrefab/eulaDialog", "Prefabs/SplashPrefab/loginDialog"}) {
        auto document = BuiltInResources::shared().loadTemplate(name);
        if (!document) return Error{std::string(name) + " cannot be read: " + document.error()};
        TemplateContext context{&BuiltInResources::shared(), nullptr};
        std::unique_ptr<Node> dialog = instantiate(**document, context);
        // Switched off before it joins the tree, so the dialog stays hidden until other code
        // activates it.
        dialog->setActive(false);
        Node& placed = layer->addChild(std::move(dialog));
        // Taking over the warning dialog's index places the new dialog just before it, so the
        // warning stays later in sibling order. With the background at 0 and the warning at 1, the
        // agreement dialog goes to 1 and moves the warning to 2; the login dialog then goes to 2
        // and moves it to 3. Without a warning dialog the new one stays last.
        if (Node* warning = layer->find(WarningDialogHandler::sceneDialogName))
            placed.setSiblingIndex(warning->siblingIndex());
    }
    return success();
}

// Accepts a success too, so that a builder can wrap each step without testing the result; only a
// failure writes a line.
void report(const Scene& scene, const Status& status) {
    if (!status) logError("Scene {}: {}", scene.name(), status.error());
}

void buildSplash(Scene& scene) {
    report(scene, addTemplate(scene, "Scenes/SplashScene"));
    // Frame pacing and the sparkles of touches, for the whole run (it keeps its first copy).
    report(scene, addTemplate(scene, "Prefabs/CommonPrefab/PersistentCanvas"));
    report(scene, addLoadingScreen(scene));
    report(scene, addDialogCanvas(scene));
    report(scene, addStartupDialogs(scene));
}

// On the home screen the currency bar's home button has nothing to go back to: the mascot
// answers it, in the lower right corner, except while a popup is open or the game paused. Its
// bubble keeps off the shelf's titles.
Status addBackPressMascot(Scene& scene) {
    Node* canvas = scene.findInDescendants("MainCanvas");
    if (!canvas) return Error{"the scene has no \"MainCanvas\" for the back-press mascot"};
    Node& corner = canvas->createChild("BackPressMascotCorner");
    // Half the reference size leads from the canvas centre to its right and bottom edges; the
    // corner lies 20 units in and 40 units up from there. A reference size of 1000 by 2000, for
    // example, would give (480, -960).
    corner.setLocalPosition({Canvas::referenceSize.x / 2 - 20, -Canvas::referenceSize.y / 2 + 40});
    BackPressMascot& mascot = buildBackPressMascot(corner);
    // The bar is fetched anew at each question, so no pointer to it is kept here. When there is no
    // bar the answer is false and the mascot takes the press.
    mascot.pressesIgnored = [] {
        CurrencyBarHandler* bar = CurrencyBarHandler::GetInstance();
        return bar && (bar->IsOpenedPopup || bar->IsPaused);
    };
    auto& clear = corner.addComponent<ShelfClearBubble>();
    clear.bubble = &mascot.message->node();
    clear.shown = mascot.message->node().getComponent<AlphaGroup>();
    clear.shelf = canvas->find("BookShelfView");
    return success();
}

// The scene template goes first: addBackPressMascot() searches the tree for "MainCanvas" and gives
// an error when it finds none.
void buildMain(Scene& scene) {
    report(scene, addTemplate(scene, "Scenes/MainScene"));
    report(scene, addLoadingScreen(scene));
    report(scene, addDialogCanvas(scene));
    report(scene, addEconomyScreens(scene, EconomyScene::home));
    report(scene, addBackPressMascot(scene));
    report(scene, addHomeDialogs(scene));
}

void buildGamePlay(Scene& scene, const GameSceneOptions& options) {
    report(scene, buildGamePlayScene(scene));
    report(scene, addLoadingScreen(scene));
    report(scene, addDialogCanvas(scene));
    report(scene, addEconomyScreens(scene, EconomyScene::gamePlay));
    // The chapter controller joins the interpreter and the resources on their node.
    Node* story = scene.findInDescendants("Story");
    // The remaining steps all hang on this node. Without it the scene keeps the screens added
    // above but gets no chapter controller, no automatic play and no transcript.
    if (!story) {
        logError("Scene GamePlayScene: no node \"Story\" for the chapter controller");
        return;
    }
    auto& manager = story->addComponent<VNManager>();
    if (Node* panel = scene.findInDescendants("DialogPanel"))
        manager.DialogPanel = panel->getComponent<AlphaGroup>();
    if (options.autoPlay) story->addComponent<AutoStory>();
    // The callback keeps its own copy of the sink, since it runs long after this call, whenever a
    // row is entered.
    if (options.transcript)
        manager.rowEntered = [sink = options.transcript](const ActionList& row) {
            // Book, chapter and text processor are read at the moment of the row, not when the
            // scene is built, so the line shows the values current then. The book id is 0 while
            // there is no book data.
            sink(transcriptLine(row, GameData::bookMasterData ? GameData::bookMasterData->book_id : 0,
                                GameData::selectedChapterID,
                                Engine::current().service<TextProcessorLibrary>()));
        };
}

}  // namespace

void registerGameScenes(SceneManager& scenes, GameSceneOptions options) {
    registerGamePlayComponents();
    registerScreenComponents();
    registerScreenUtilityComponents();
    registerEconomyComponents();
    registerHomeComponents();
    scenes.registerScene("SplashScene", buildSplash);
    scenes.registerScene("MainScene", buildMain);
    // The lambda holds a copy of the options, because the parameter is gone by the time the scene
    // manager builds the scene.
    scenes.registerScene("GamePlayScene", [options](Scene& scene) { buildGamePlay(scene, options); });
}

}  // namespace sl
