#pragma once
// The one message dialog of the game. Each scene has a fixed dialog "WarningDialog" under
// "DialogCanvas", refilled and shown for each message; created dialogs are copies of the
// templates "Prefabs/CommonPrefab/warningDialogObj" (one button) and
// "Prefabs/CommonPrefab/functionDialogObj" (two buttons), so that messages can stack. The
// actions live on the scene's dialog, so a newer dialog replaces an older one's actions. A
// dimming background fades in behind every dialog, blocks taps, and the currency bar stops
// taking taps while it is up.
//
// Node layout (relative paths): "warningMessageBox/titleMessage",
// "warningMessageBox/descriptionMessage", the button "warningDialogOKButton"; two-button
// dialogs "functionDialogPositiveButton" and "functionDialogNegativeButton" with labels
// ".../Text"; the agreement dialog "eulaMessageBox/..." with "eulaDialogAcceptButton" and
// "eulaDialogReadButton"; the login dialog "loginMessageBox/..." with "loginDialogLoginButton"
// and "loginDialogLaterButton".
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Component.h"

namespace sl {

class Node;

class WarningDialogHandler : public Component {
  public:
    using WhateverType = std::function<void()>;
    static constexpr std::string_view sceneDialogName = "WarningDialog";
    static constexpr std::string_view dialogCanvasName = "DialogCanvas";
    static constexpr std::string_view messageTemplate = "Prefabs/CommonPrefab/warningDialogObj";
    static constexpr std::string_view functionTemplate = "Prefabs/CommonPrefab/functionDialogObj";
    static constexpr double fadeSeconds = 0.5;
    static constexpr double buttonDelaySeconds = 0.5;

    // Headless runs: every dialog shown presses its answer button after this many seconds.
    static inline std::optional<double> autoPressSeconds;

    WhateverType positiveAction;
    WhateverType negativeAction;
    WhateverType closeDialogAction;
    int dialogCount = 0;
    Node* dialogBGObj = nullptr;        // null: "commonUIBG", else "dialogBG"
    Node* systemDialogBGObj = nullptr;  // null: "systemDialogBG"
    std::string autoPressButton;        // the button --auto presses (a relative path)

    // The scene's dialog ("WarningDialog"), or null.
    static WarningDialogHandler* sceneDialog();

    // --- the scene's dialog ---
    void warningDialogOpen(std::string_view titleText, std::string_view descText);
    void warningDialogOpen(std::string_view titleText, std::string_view descText,
                           WhateverType action);
    void OnPositiveButtonPress();
    void closeAnimation();

    // --- created dialogs (called on the scene's dialog) ---
    void createWarningDialog(std::string_view titleText, std::string_view descText,
                             WhateverType action);
    Node* createFunctionDialog(std::string_view titleText, std::string_view descText,
                               WhateverType negativeBtnAction, WhateverType positiveBtnAction);
    Node* createFunctionDialog(std::string_view titleText, std::string_view descText,
                               WhateverType negativeBtnAction, WhateverType positiveBtnAction,
                               std::string_view negativeBtnText, std::string_view positiveBtnText);

    // --- the start-up scene's dialogs, on their own nodes ---
    void eulaDialogOpen();
    void loginDialogOpen();

    // --- background and counter ---
    void bgImageFadeIn();
    void bgImageFadeOut();
    void bgImageFadeOut(WhateverType onCompleteAction);
    void closeDialogWithAction();
    void closeBGImage();
    void resetDialogBGLogic();
    void destoryNewWarningDialog();
    void destoryDialog();
    void updateDialogInfo(std::string_view titleText, std::string_view descText);

    // The dialog this copy was made by (null for a scene's own dialog).
    WarningDialogHandler* owner() const { return owner_; }

  protected:
    void awake() override;

  private:
    Routine clickNewWarningDialogOKBtn();
    Routine clickFunctionDialogNegativeBtn();
    Routine runAfterButtonDelay(bool positive);
    Routine pressAutomatically(double seconds);
    WarningDialogHandler* makeCopy(std::string_view templateName);
    void wireButtons();
    void onButton(std::string_view button);
    void show();
    void fadeBackground(Node* background, float alpha, std::function<void()> done);
    Node* background();
    Node* systemBackground();

    WarningDialogHandler* owner_ = nullptr;
};

// Whether a node's alpha group makes it block taps.
void setBlocksTouches(Node* background, bool blocks);

}  // namespace sl
