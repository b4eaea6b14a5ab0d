#pragma once
// The game's own gameplay scene template for presenter tests, on the fixed-step clock with
// headless drawing: every presenter as the game lays it out, a story camera, the interpreter
// (added here, as the scene's stage would), chapter resources the test fills, and a preference
// store in a fresh temporary folder. Taps go through the input service.
#include <functional>
#include <memory>
#include <string>

#include "dialogs/DialogComponents.h"
#include "dialogs/DialogStage.h"
#include "platform/render/Camera2D.h"
#include "platform/template/Instantiate.h"

namespace sl::dialogtest {

class RowTypeStage {
  public:
    RowTypeStage() : prefs(folder.path()) {
        registerRenderComponents();
        registerDialogComponents();
        GamePlayerStore::setPreferenceStore(&prefs);
        engine.service<Renderer>();
        input = &engine.service<Input>();
        auto document = BuiltInResources::shared().loadTemplate("Scenes/GamePlayScene");
        EXPECT_TRUE(document);
        std::unique_ptr<Node> tree = instantiate(**document, {&BuiltInResources::shared(), nullptr});
        tree->setActive(false);
        if (Node* canvas = tree->findInDescendants("Canvas")) canvas->addComponent<Canvas>();
        Node* cameraNode = tree->findInDescendants("StoryCamera");
        camera = &cameraNode->addComponent<Camera2D>();
        Scene& scene = engine.scenes().activeScene();
        root = &scene.addNode(std::move(tree));
        controller = &scene.createNode("DialogController").addComponent<DialogController>();
        std::vector<Dialog*> all, registered;
        root->getComponentsInChildren(all, true);
        for (Dialog* d : all)
            if (d->RespondingDialogType() != Utils::DIALOG_TYPE::unused) registered.push_back(d);
        controller->setAvailableDialogs(registered);
        controller->setChapterResources(&resources);
        controller->setGamePlayCamera(camera);
        root->setActive(true);
    }
    ~RowTypeStage() { GamePlayerStore::setPreferenceStore(nullptr); }

    template <class T>
    T* presenter() const {
        return root->getComponentInChildren<T>(true);
    }
    void play(std::string_view scriptJson, int desID = -1) {
        playScript(engine, *controller, scriptJson, desID);
    }
    int row() const { return controller->GetCurrectDesID(); }
    void runSeconds(double seconds) { engine.runFrames(static_cast<int>(seconds * 60 + 0.5)); }
    // A picture resource the presenters may copy: a node of that size with a button.
    void addPicture(ChapterResourceType type, const std::string& name) {
        resources.makers[{type, name}] = [name] {
            auto node = std::make_unique<Node>(name);
            node->setSize({300, 300});
            auto& image = node->addComponent<Image>();
            image.setDrawEmptyAsColor(true);
            node->addComponent<Button>();
            return node;
        };
    }

    Engine engine{Clock::fixedStep(1.0 / 60.0)};
    TempFolder folder;
    PreferenceStore prefs;
    MapResources resources;
    Input* input = nullptr;
    Node* root = nullptr;
    Camera2D* camera = nullptr;
    DialogController* controller = nullptr;
};

}  // namespace sl::dialogtest
