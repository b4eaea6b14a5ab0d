/*
 * Runs message dialogs in two roles. The scene's own dialog opens and closes in place, and it also
 * acts as owner of copies made from templates, which are destroyed when dismissed. A copy's
 * buttons start their routine on the owner, where the actions are kept, because the copy may be
 * gone before the delay ends. Ordinary dialogs dim the common background, counted by dialogCount,
 * while function dialogs use a separate system background. Background fades go through
 * fadeBackground, which still completes when there is none.
 */
#include "screens/WarningDialogHandler.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/input/Button.h"
#include "platform/package/BuiltInResources.h"
#include "platform/render/AlphaGroup.h"
#include "platform/render/RenderTweens.h"
#include "platform/template/Instantiate.h"
#include "platform/tween/TweenManager.h"
#include "screens/DialogAnimation.h"
#include "screens/ScreenNodes.h"

namespace sl {
namespace {

constexpr std::string_view okButton = "warningDialogOKButton";
constexpr std::string_view positiveButton = "functionDialogPositiveButton";
constexpr std::string_view negativeButton = "functionDialogNegativeButton";
constexpr std::string_view titlePath = "warningMessageBox/titleMessage";
constexpr std::string_view descriptionPath = "warningMessageBox/descriptionMessage";

// Adds the group if needed, so that any node can be faded and made to block taps.
AlphaGroup& groupOf(Node& node) {
    if (auto* group = node.getComponent<AlphaGroup>()) return *group;
    return node.addComponent<AlphaGroup>();
}

}  // namespace

// A background faded to alpha 0 still catches taps until this turns it off. Null is accepted, so
// callers can pass on a failed lookup.
void setBlocksTouches(Node* background, bool blocks) {
    if (background) groupOf(*background).setBlocksRaycasts(blocks);
}

WarningDialogHandler* WarningDialogHandler::sceneDialog() {
    Node* node = findSceneNode(sceneDialogName);
    return node ? node->getComponent<WarningDialogHandler>() : nullptr;
}

void WarningDialogHandler::awake() { wireButtons(); }

// Templates differ in their buttons, so missing ones are skipped. The lambda can keep `name`
// because it views a constant, and owner_ is read only on the click, so it may be set after the
// wiring.
void WarningDialogHandler::wireButtons() {
    for (std::string_view name : {okButton, positiveButton, negativeButton}) {
        Node* child = node().find(name);
        Button* button = child ? child->getComponent<Button>() : nullptr;
        if (!button) continue;
        button->onClick.add([this, name] { onButton(name); });
    }
}

void WarningDialogHandler::onButton(std::string_view button) {
    if (button == okButton && !owner_) {
        // The scene's own dialog: close it, then act (the action may open it again).
        closeAnimation();
        OnPositiveButtonPress();
        return;
    }
    // A copy uses its owner here; a scene dialog with function buttons runs the routine on itself.
    // The OK button of a copy and the positive button share one path.
    WarningDialogHandler& keeper = owner_ ? *owner_ : *this;
    if (button == negativeButton)
        keeper.startRoutine(keeper.clickFunctionDialogNegativeBtn());
    else
        keeper.startRoutine(keeper.clickNewWarningDialogOKBtn());
    destoryNewWarningDialog();
}

// The first node found is kept, with "commonUIBG" preferred to "dialogBG"; a failed search is
// repeated on the next call.
Node* WarningDialogHandler::background() {
    if (!dialogBGObj) dialogBGObj = findSceneNode("commonUIBG");
    if (!dialogBGObj) dialogBGObj = findSceneNode("dialogBG");
    return dialogBGObj;
}

Node* WarningDialogHandler::systemBackground() {
    if (!systemDialogBGObj) systemDialogBGObj = findSceneNode("systemDialogBG");
    return systemDialogBGObj;
}

void WarningDialogHandler::fadeBackground(Node* bg, float alpha, std::function<void()> done) {
    // With nothing to fade, `done` runs at once, so what callers put there, such as freeing the
    // currency bar, still happens.
    if (!bg) {
        if (done) done();
        return;
    }
    TweenManager& tweens = engine().service<TweenManager>();
    AlphaGroup& group = groupOf(*bg);
    // A fade in and a fade out on the same group would otherwise pull its alpha both ways.
    tweens.kill(&group);
    fade(tweens, group, alpha, fadeSeconds).onComplete(std::move(done));
}

void WarningDialogHandler::show() {
    dialogAnimation(node()).Play(DialogAnimation::ShowDialog);
    if (autoPressSeconds && !autoPressButton.empty())
        startRoutine(pressAutomatically(*autoPressSeconds));
}

Routine WarningDialogHandler::pressAutomatically(double seconds) {
    // Real time, so a paused game does not hold it up. The dialog may have been closed during the
    // wait, hence the checks before the click.
    co_await RealSeconds{seconds};
    Node* child = node().find(autoPressButton);
    Button* button = child ? child->getComponent<Button>() : nullptr;
    if (button && child->activeInHierarchy() && dialogAnimation(node()).showing()) {
        logInfo("WarningDialog : pressing \"{}\" of \"{}\" automatically", autoPressButton,
                childText(node(), titlePath));
        button->click();
    }
}

void WarningDialogHandler::warningDialogOpen(std::string_view titleText,
                                             std::string_view descText) {
    warningDialogOpen(titleText, descText, {});
}

void WarningDialogHandler::warningDialogOpen(std::string_view titleText, std::string_view descText,
                                             WhateverType action) {
    // Replaces the action of the previous message; an empty one means the button only closes the
    // dialog.
    positiveAction = std::move(action);
    bgImageFadeIn();
    updateDialogInfo(titleText, descText);
    show();
}

void WarningDialogHandler::OnPositiveButtonPress() {
    if (positiveAction) {
        WhateverType action = positiveAction;  // the action may replace itself
        action();
    }
}

void WarningDialogHandler::closeAnimation() {
    // The count and background belong to the scene's dialog, so the fade-out goes through it
    // whichever handler is closing.
    if (WarningDialogHandler* scene = sceneDialog()) scene->bgImageFadeOut();
    dialogAnimation(node()).Play(DialogAnimation::DismissDialog);
}

// Builds a dialog under the scene's canvas, or logs and returns null when the canvas or template
// is missing. The canvas owns the copy; the pointer returned lasts until the dismissal destroys
// it.
WarningDialogHandler* WarningDialogHandler::makeCopy(std::string_view templateName) {
    Node* canvas = findSceneNode(dialogCanvasName);
    auto document = BuiltInResources::shared().loadTemplate(templateName);
    if (!canvas || !document) {
        logError("WarningDialog : cannot make a dialog from {} ({})", templateName,
                 canvas ? document.error() : "the scene has no DialogCanvas");
        return nullptr;
    }
    TemplateContext context{&BuiltInResources::shared(), nullptr};
    std::unique_ptr<Node> tree = instantiate(**document, context);
    auto* copy = tree->getComponent<WarningDialogHandler>();
    if (!copy) copy = &tree->addComponent<WarningDialogHandler>();
    // A set owner_ is what makes onButton treat this dialog as a copy.
    copy->owner_ = this;
    tree->setLocalPosition({0, 0});
    // Stays inactive until show() plays ShowDialog, which activates it, so the unfilled text is
    // not seen.
    tree->setActive(false);
    canvas->addChild(std::move(tree));
    dialogAnimation(copy->node()).destroyOnDismiss = true;
    return copy;
}

void WarningDialogHandler::createWarningDialog(std::string_view titleText,
                                               std::string_view descText, WhateverType action) {
    WarningDialogHandler* copy = makeCopy(messageTemplate);
    // Stored on this handler and not on the copy, since the copy's OK button runs its routine
    // here.
    positiveAction = std::move(action);
    bgImageFadeIn();
    if (!copy) return;
    copy->updateDialogInfo(titleText, descText);
    copy->show();
}

Node* WarningDialogHandler::createFunctionDialog(std::string_view titleText,
                                                 std::string_view descText,
                                                 WhateverType negativeBtnAction,
                                                 WhateverType positiveBtnAction) {
    WarningDialogHandler* copy = makeCopy(functionTemplate);
    negativeAction = std::move(negativeBtnAction);
    positiveAction = std::move(positiveBtnAction);
    // Works on the system background and leaves dialogCount alone; runAfterButtonDelay fades it
    // out again once a button was pressed.
    if (Node* bg = systemBackground()) {
        bg->setActive(true);
        setBlocksTouches(bg, true);
        fadeBackground(bg, 1, {});
    }
    setCurrencyBarInteractable(false);
    if (!copy) return nullptr;
    copy->updateDialogInfo(titleText, descText);
    copy->show();
    return &copy->node();
}

Node* WarningDialogHandler::createFunctionDialog(std::string_view titleText,
                                                 std::string_view descText,
                                                 WhateverType negativeBtnAction,
                                                 WhateverType positiveBtnAction,
                                                 std::string_view negativeBtnText,
                                                 std::string_view positiveBtnText) {
    Node* dialog = createFunctionDialog(titleText, descText, std::move(negativeBtnAction),
                                        std::move(positiveBtnAction));
    if (!dialog) return nullptr;
    // The dialog is already playing its opening here, but the labels change within the same call.
    setChildText(*dialog, "functionDialogNegativeButton/Text", negativeBtnText);
    setChildText(*dialog, "functionDialogPositiveButton/Text", positiveBtnText);
    return dialog;
}

void WarningDialogHandler::eulaDialogOpen() {
    bgImageFadeIn();
    setChildText(node(), "eulaMessageBox/titleMessage", localized("splash_eula_title"));
    setChildText(node(), "eulaMessageBox/descriptionMessage", localized("splash_eula_msg"));
    setChildText(node(), "eulaDialogAcceptButton/Text", localized("splash_eula_acceptBtn"));
    setChildText(node(), "eulaDialogReadButton/Text", localized("splash_eula_readBtn"));
    show();
}

void WarningDialogHandler::loginDialogOpen() {
    // Unlike bgImageFadeIn, this leaves dialogCount and the currency bar untouched.
    if (Node* bg = background()) {
        bg->setActive(true);
        setBlocksTouches(bg, true);
        fadeBackground(bg, 1, {});
    }
    setChildText(node(), "loginMessageBox/titleMessage", localized("splash_fbLogin_title"));
    setChildText(node(), "loginMessageBox/descriptionMessage", localized("splash_fbLogin_msg"));
    setChildText(node(), "loginDialogLoginButton/Text", localized("splash_fbLogin_loginBtn"));
    setChildText(node(), "loginDialogLaterButton/Text", localized("splash_fbLogin_laterBtn"));
    show();
}

void WarningDialogHandler::bgImageFadeIn() {
    // Set to 1, not incremented, so the next fade-out reaches the background and does not just
    // count down.
    dialogCount = 1;
    Node* bg = background();
    if (!bg) return;
    bg->setActive(true);
    setBlocksTouches(bg, true);
    setCurrencyBarInteractable(false);
    fadeBackground(bg, 1, {});
}

void WarningDialogHandler::bgImageFadeOut() {
    // With a count of 2 the background stays and the count drops to 1; at 1 or 0 it fades. Taps
    // and the currency bar come back only when the fade ends.
    if (dialogCount <= 1) {
        closeDialogAction = nullptr;
        Node* bg = background();
        fadeBackground(bg, 0, [bg] {
            setBlocksTouches(bg, false);
            setCurrencyBarInteractable(true);
        });
    }
    if (dialogCount > 0) --dialogCount;
}

void WarningDialogHandler::bgImageFadeOut(WhateverType onCompleteAction) {
    // While other dialogs remain, the action runs at once. Otherwise it waits in closeDialogAction
    // for the fade's end, where closeBGImage or resetDialogBGLogic can still drop it by clearing
    // the field.
    if (dialogCount > 1) {
        if (onCompleteAction) onCompleteAction();
    } else {
        closeDialogAction = std::move(onCompleteAction);
        fadeBackground(background(), 0, [this] {
            setCurrencyBarInteractable(true);
            closeDialogWithAction();
        });
    }
    if (dialogCount > 0) --dialogCount;
}

void WarningDialogHandler::closeDialogWithAction() {
    setBlocksTouches(background(), false);
    if (closeDialogAction) {
        // Moved out and cleared before the call, so the action can store a new one without it
        // being wiped afterwards.
        WhateverType action = std::move(closeDialogAction);
        closeDialogAction = nullptr;
        action();
    }
}

// Fades the background whatever the count is and drops an action still waiting for a fade.
void WarningDialogHandler::closeBGImage() {
    closeDialogAction = nullptr;
    dialogCount = 0;
    Node* bg = background();
    fadeBackground(bg, 0, [bg] {
        setCurrencyBarInteractable(true);
        setBlocksTouches(bg, false);
    });
}

// Clears only the bookkeeping: the background keeps its look, and a fade already under way ends
// without its action.
void WarningDialogHandler::resetDialogBGLogic() {
    closeDialogAction = nullptr;
    dialogCount = 0;
}

void WarningDialogHandler::destoryNewWarningDialog() {
    if (dialogCount <= 1) {
        // The callback must not reach this copy: it is gone once its dismissal ends.
        Node* bg = background();
        fadeBackground(bg, 0, [bg] {
            setCurrencyBarInteractable(true);
            setBlocksTouches(bg, false);
        });
    }
    DialogAnimation& animation = dialogAnimation(node());
    // Set here as well, so the node is destroyed after the animation even if it was not made by
    // makeCopy.
    animation.destroyOnDismiss = true;
    animation.Play(DialogAnimation::DismissDialog);
    if (dialogCount > 0) --dialogCount;
}

// Removes the dialog without an animation; the background must stop catching taps first, as no
// fade will do it.
void WarningDialogHandler::destoryDialog() {
    setBlocksTouches(background(), false);
    node().destroy();
}

void WarningDialogHandler::updateDialogInfo(std::string_view titleText,
                                            std::string_view descText) {
    setChildText(node(), titlePath, titleText);
    setChildText(node(), descriptionPath, descText);
}

Routine WarningDialogHandler::runAfterButtonDelay(bool positive) {
    co_await Seconds{buttonDelaySeconds};
    // Read after the delay, so an action replaced during the wait is the one that runs. It is a
    // copy, which lets the action assign a new one while running.
    WhateverType action = positive ? positiveAction : negativeAction;
    if (action) action();
    Node* bg = systemBackground();
    if (!bg) co_return;
    // The fade follows even when the action is empty. Only the system background is handled here;
    // the common one is faded by the dialog that was pressed.
    fadeBackground(bg, 0, [bg] {
        setBlocksTouches(bg, false);
        setCurrencyBarInteractable(true);
    });
}

Routine WarningDialogHandler::clickNewWarningDialogOKBtn() { co_await runAfterButtonDelay(true); }

Routine WarningDialogHandler::clickFunctionDialogNegativeBtn() {
    co_await runAfterButtonDelay(false);
}

}  // namespace sl
