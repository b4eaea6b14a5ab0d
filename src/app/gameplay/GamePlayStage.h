#pragma once
// Wires the gameplay scene once its template is a tree: the interpreter gets its presenters
// (every presenter below the dialog layer), the background, the story camera with its screen
// effect, the chapter resources and the audio; the chapter resources get the presenters; the
// automatic clicker presses the tap area and the automatic chooser watches the presenter of
// the current row; paid choices taken without charging play sound effect 0.
#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace sl {

class AutoChoice;
class AutoClicker;
class Button;
class CameraEffect;
class ChapterResourcesLoader;
class ChatDialogSystem;
class Dialog;
class DialogController;
class IChoiceButtonSource;
class Image;
class Node;

class GamePlayStage : public Component {
  public:
    // Node paths (see dialogs/NodePath.h), from the scene template.
    struct Paths {
        std::string dialogController, resourcesLoader, camera, background, presenters, tapArea,
            chatSystem, audio;
        template <class V>
        static void describe(V& v) {
            v("dialogController", &Paths::dialogController);
            v("resourcesLoader", &Paths::resourcesLoader);
            v("camera", &Paths::camera);
            v("background", &Paths::background);
            v("presenters", &Paths::presenters);
            v("tapArea", &Paths::tapArea);
            v("chatSystem", &Paths::chatSystem);
            v("audio", &Paths::audio);
        }
    };
    Paths paths;

    // The live stage, or null.
    static GamePlayStage* instance() { return instance_; }
    ~GamePlayStage() override;

    DialogController* dialogController() const { return controller_; }
    ChapterResourcesLoader* resourcesLoader() const { return loader_; }
    CameraEffect* effect() const { return effect_; }
    ChatDialogSystem* chatSystem() const { return chat_; }
    Button* tapButton() const { return tapButton_; }
    AutoClicker* autoClicker() const { return autoClicker_; }
    AutoChoice* autoChoice() const { return autoChoice_; }
    const std::vector<Dialog*>& presenters() const { return presenters_; }
    // The choices of the presenter that shows the current row (speech, phone chat, pictures,
    // hotspots), or null when it offers none.
    IChoiceButtonSource* shownChoices() const;

  protected:
    void awake() override;

  private:
    void wireController(Node& root);
    void wireHelpers(Node& root);

    static inline GamePlayStage* instance_ = nullptr;
    DialogController* controller_ = nullptr;
    ChapterResourcesLoader* loader_ = nullptr;
    CameraEffect* effect_ = nullptr;
    ChatDialogSystem* chat_ = nullptr;
    Button* tapButton_ = nullptr;
    AutoClicker* autoClicker_ = nullptr;
    AutoChoice* autoChoice_ = nullptr;
    std::vector<Dialog*> presenters_;
};

}  // namespace sl
