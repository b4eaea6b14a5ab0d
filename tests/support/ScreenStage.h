#pragma once
// A scene with the loading screen and the dialog layer, on the fixed-step clock (60 frames a
// second) with headless drawing and input, for screen tests. Screenshots go to the build
// folder's screenshots/ so that a person can open them.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/input/Button.h"
#include "platform/input/Input.h"
#include "platform/render/AlphaGroup.h"
#include "platform/render/Renderer.h"
#include "platform/richtext/RichTextLabel.h"
#include "screens/ScreenComponents.h"

namespace sl::testing {

inline std::string screenshotPath(const std::string& name) {
    return std::string(STORYLOOM_BUILD_DIR) + "/screenshots/" + name + ".png";
}

class ScreenStage {
  public:
    // `scene` names the scene built with the two layers; other scenes may be registered.
    explicit ScreenStage(const std::string& scene = "Screens") {
        renderer = &engine.setService(std::make_unique<Renderer>(engine, 540, 960));
        input = &engine.service<Input>();
        input->setReadsWindowEvents(false);
        registerScreenComponents();
        registerScene(scene);
        engine.scenes().loadScene(scene);
        engine.runFrame();
    }
    void registerScene(const std::string& name) {
        engine.scenes().registerScene(name, [](Scene& s) {
            Node& backdrop = s.createNode("Backdrop");
            (void)backdrop;
            EXPECT_TRUE(addLoadingScreen(s));
            EXPECT_TRUE(addDialogCanvas(s));
        });
    }
    Scene& scene() { return engine.scenes().activeScene(); }
    Node& node(const std::string& path) {
        Node* n = scene().find(path);
        if (!n) ADD_FAILURE() << "no node " << path;
        return n ? *n : scene().root();
    }
    std::string text(const std::string& path) {
        auto* label = node(path).getComponent<RichTextLabel>();
        return label ? label->text() : std::string("<no label>");
    }
    bool active(const std::string& path) {
        Node* n = scene().find(path);
        return n && n->activeInHierarchy();
    }
    void frames(int count) { engine.runFrames(count); }
    void seconds(double s) { frames(static_cast<int>(s * 60 + 0.5)); }
    void press(const std::string& path) { node(path).getComponent<Button>()->click(); }
    // Draws the next frame into build/screenshots/NAME.png.
    void shot(const std::string& name) {
        renderer->requestScreenshot(static_cast<int>(renderer->frameIndex()) + 1, screenshotPath(name));
        frames(2);
        EXPECT_TRUE(std::filesystem::exists(screenshotPath(name))) << name;
    }

    Engine engine{Clock::fixedStep(1.0 / 60.0)};
    Renderer* renderer = nullptr;
    Input* input = nullptr;
};

}  // namespace sl::testing
