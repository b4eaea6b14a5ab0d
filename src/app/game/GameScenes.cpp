#include "app/game/GameScenes.h"

#include "app/gameplay/GamePlayComponents.h"
#include "app/play/Transcript.h"
#include "characters/BackPressMascot.h"
#include "characters/BackPressMascotTemplate.h"
#include "platform/render/Canvas.h"
#include "screens/economy/CurrencyBarHandler.h"
#include "platform/core/Engine.h"
#include "state/GameData.h"
#include "text/markup/TextProcessorLibrary.h"
#include "app/gameplay/GamePlayScene.h"
#include "app/gameplay/GamePlayStage.h"
#include "dialogs/notices/CompleteDialog.h"
#include "dialogs/notices/TextfieldDialog.h"
#include "story/interpreter/DialogController.h"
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
#include "screens/economy/RewardDialogHandler.h"
#include "screens/WarningDialogHandler.h"
#include "screens/gameplay/VNManager.h"
#include "screens/home/HomeComponents.h"
#include "story/autoplay/AutoChoice.h"
#include "story/autoplay/AutoClicker.h"

namespace sl {
namespace {

// Plays the story by itself (--auto): the automatic clicker and chooser once the stage has
// wired them; a name from the names list on a name entry, "continue" on the chapter's end and
// "collect" on the reward dialog, a second after each shows.
class AutoStory : public Component {
  public:
    static constexpr double continueAfter = 1.0;

  protected:
    void start() override {
        GamePlayStage* stage = GamePlayStage::instance();
        if (!stage) return;
        if (stage->autoClicker()) stage->autoClicker()->SetON(true);
        if (stage->autoChoice()) stage->autoChoice()->SetON(true);
    }
    void update() override {
        DialogController* controller = DialogController::instanceOrNull();
        if (answerNameEntry(controller)) return;
        auto* end = controller ? dynamic_cast<CompleteDialog*>(controller->ActiveDialog()) : nullptr;
        RewardDialogHandler* reward = RewardDialogHandler::getInstance();
        const bool rewardWaiting = reward && reward->isShowDialog && !reward->isClaimedReward;
        const void* shown = rewardWaiting ? static_cast<const void*>(reward)
                            : end && end->IsActive() ? static_cast<const void*>(end) : nullptr;
        if (!shown) {
            shownAt_ = -1;
            return;
        }
        const double now = engine().clock().time();
        if (shownAt_ < 0 || shown != waiting_) shownAt_ = now, waiting_ = shown;
        // Each is pressed once: the chapter's end stays up behind the reward dialog.
        const void*& pressed = rewardWaiting ? pressedReward_ : pressedEnd_;
        if (now - shownAt_ < continueAfter || pressed == shown) return;
        pressed = shown;
        if (rewardWaiting) reward->collectRewardBtn();
        else end->nextChapterBtn();
    }

  private:
    // The name entry waits for a submitted name, which neither the clicker nor the chooser
    // gives; the dice button's proposal is what a hurried player would take.
    bool answerNameEntry(DialogController* controller) {
        auto* entry = controller ? dynamic_cast<TextfieldDialog*>(controller->ActiveDialog()) : nullptr;
        if (!entry || !entry->IsActive()) {
            nameShownAt_ = -1;
            return false;
        }
        const double now = engine().clock().time();
        if (nameShownAt_ < 0) nameShownAt_ = now;
        if (now - nameShownAt_ < continueAfter) return true;
        nameShownAt_ = now;  // a refused name is tried again a second later
        entry->FillWithRandomValue();
        entry->SubmitData();
        return true;
    }

    double nameShownAt_ = -1;
    double shownAt_ = -1;
    const void* waiting_ = nullptr;
    const void* pressedEnd_ = nullptr;
    const void* pressedReward_ = nullptr;
};

Status addTemplate(Scene& scene, std::string_view name) {
    auto document = BuiltInResources::shared().loadTemplate(name);
    if (!document) return Error{std::string(name) + " cannot be read: " + document.error()};
    TemplateContext context{&BuiltInResources::shared(), nullptr};
    scene.addNode(instantiate(**document, context));
    return success();
}

// The agreement and login dialogs sit in the dialog layer, above the dimming background.
Status addStartupDialogs(Scene& scene) {
    Node* layer = scene.find(WarningDialogHandler::dialogCanvasName);
    if (!layer) return Error{"the scene has no dialog layer"};
    for (std::string_view name : {"Prefabs/SplashPrefab/eulaDialog", "Prefabs/SplashPrefab/loginDialog"}) {
        auto document = BuiltInResources::shared().loadTemplate(name);
        if (!document) return Error{std::string(name) + " cannot be read: " + document.error()};
        TemplateContext context{&BuiltInResources::shared(), nullptr};
        std::unique_ptr<Node> dialog = instantiate(**document, context);
        dialog->setActive(false);
        Node& placed = layer->addChild(std::move(dialog));
        if (Node* warning = layer->find(WarningDialogHandler::sceneDialogName))
            placed.setSiblingIndex(warning->siblingIndex());
    }
    return success();
}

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
// answers it, in the lower right corner, except while a popup is open or the game paused.
Status addBackPressMascot(Scene& scene) {
    Node* canvas = scene.findInDescendants("MainCanvas");
    if (!canvas) return Error{"the scene has no \"MainCanvas\" for the back-press mascot"};
    Node& corner = canvas->createChild("BackPressMascotCorner");
    corner.setLocalPosition({Canvas::referenceSize.x / 2 - 20, -Canvas::referenceSize.y / 2 + 40});
    buildBackPressMascot(corner).pressesIgnored = [] {
        CurrencyBarHandler* bar = CurrencyBarHandler::GetInstance();
        return bar && (bar->IsOpenedPopup || bar->IsPaused);
    };
    return success();
}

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
    if (!story) {
        logError("Scene GamePlayScene: no node \"Story\" for the chapter controller");
        return;
    }
    auto& manager = story->addComponent<VNManager>();
    if (Node* panel = scene.findInDescendants("DialogPanel"))
        manager.DialogPanel = panel->getComponent<AlphaGroup>();
    if (options.autoPlay) story->addComponent<AutoStory>();
    if (options.transcript)
        manager.rowEntered = [sink = options.transcript](const ActionList& row) {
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
    scenes.registerScene("GamePlayScene", [options](Scene& scene) { buildGamePlay(scene, options); });
}

}  // namespace sl
