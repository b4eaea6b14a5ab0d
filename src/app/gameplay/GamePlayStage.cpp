/*
 * Connects the parts of the gameplay tree when the stage awakes. Node paths from the template are
 * resolved to components, and the resulting pointers go to the interpreter, the resource loader
 * and the automatic helpers. wireController() has to run before wireHelpers(), which uses the
 * controller and the chat system found there. The stage holds plain pointers and owns none of
 * these components.
 */
#include "app/gameplay/GamePlayStage.h"

#include "app/gameplay/StoryAudio.h"
#include "content/ChapterResourcesLoader.h"
#include "dialogs/ChatDialogSystem.h"
#include "dialogs/DialogRouter.h"
#include "dialogs/NodePath.h"
#include "dialogs/choices/PaidActionGateway.h"
#include "platform/core/Engine.h"
#include "platform/input/Button.h"
#include "platform/render/Camera2D.h"
#include "platform/render/CoverEffect.h"
#include "platform/render/Image.h"
#include "story/audio/SoundEffectHandler.h"
#include "story/autoplay/AutoChoice.h"
#include "story/autoplay/AutoClicker.h"
#include "story/effects/CameraEffect.h"
#include "story/interpreter/DialogController.h"

namespace sl {
namespace {

constexpr std::string_view what = "GamePlayStage";

}  // namespace

GamePlayStage::~GamePlayStage() {
    // Another stage may have awoken before this one is destroyed; clearing the pointer then would
    // hide the live stage.
    if (instance_ == this) instance_ = nullptr;
}

void GamePlayStage::awake() {
    instance_ = this;
    wireController(node());
    wireHelpers(node());
}

void GamePlayStage::wireController(Node& root) {
    controller_ = resolveComponent<DialogController>(root, paths.dialogController, what);
    loader_ = resolveComponent<ChapterResourcesLoader>(root, paths.resourcesLoader, what);
    chat_ = resolveComponent<ChatDialogSystem>(root, paths.chatSystem, what);
    // When the path leads nowhere, presenters_ stays empty and the loader and interpreter get an
    // empty list.
    if (Node* layer = resolveNodePath(root, paths.presenters)) {
        std::vector<Dialog*> all;
        layer->getComponentsInChildren(all, true);
        // The speech presenter is reached through its forwarders, never registered itself.
        for (Dialog* dialog : all)
            if (dialog->RespondingDialogType() != Utils::DIALOG_TYPE::unused)
                presenters_.push_back(dialog);
    }
    auto* camera = resolveComponent<Camera2D>(root, paths.camera, what);
    if (camera) {
        // The effect and its cover are taken from the camera's own node, so they need no paths of
        // their own.
        effect_ = camera->node().getComponent<CameraEffect>();
        if (effect_) effect_->setTransitionMaterial(camera->node().getComponent<CoverEffect>());
    }
    // Done before the return below, so that the loader gets its presenters even without a
    // controller.
    if (loader_) loader_->DialogObjects = presenters_;
    if (!controller_) return;
    controller_->setAvailableDialogs(presenters_);
    controller_->setGamePlayCamera(camera);
    controller_->setEffect(effect_);
    controller_->setBackgroundImage(resolveComponent<Image>(root, paths.background, what));
    controller_->setChapterResources(loader_);
    controller_->setAudio(resolveComponent<StoryAudio>(root, paths.audio, what));
}

// The active dialog can be a mere forwarder, so the router is asked for the presenter behind it.
// The cast gives null for a presenter that offers no choices.
IChoiceButtonSource* GamePlayStage::shownChoices() const {
    Dialog* active = controller_ ? controller_->ActiveDialog() : nullptr;
    return dynamic_cast<IChoiceButtonSource*>(DialogRouter::presenterOf(active));
}

void GamePlayStage::wireHelpers(Node& root) {
    tapButton_ = resolveComponent<Button>(root, paths.tapArea, what);
    if (controller_) {
        autoClicker_ = controller_->node().getComponent<AutoClicker>();
        autoChoice_ = controller_->node().getComponent<AutoChoice>();
    }
    if (autoClicker_) autoClicker_->setTapButton(tapButton_);
    if (autoChoice_) {
        autoChoice_->setChatSystem(chat_);
        // The chooser gets a function and not a pointer, because the presenter in charge changes
        // from row to row. The function holds this stage, which must be alive whenever it is
        // called.
        autoChoice_->setChoiceSource([this] { return shownChoices(); });
    }
    // The hook is stored in an engine service, so it captures nothing from this scene and looks up
    // the sound player when it is called. With no player it stays silent.
    engine().service<PaidActions>().authoring().playPurchaseSound = [] {
        if (SoundEffectHandler* sounds = SoundEffectHandler::instanceOrNull())
            sounds->PlaySoundEffectByIndex(0);
    };
}

}  // namespace sl
