#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/demos/BubblesDemo.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/render/Renderer.h"
#include "platform/richtext/RichTextLabel.h"
#include "text/boxes/GenericMessageBox.h"
#include "text/markup/MessageBoxText.h"

namespace sl {
namespace {

// Runs the demo headless at 540×960 and writes its screenshots for people to look at: one
// while the right bubble is typing, one when everything is in.
TEST(BubblesDemo, PlaysThroughAndWritesItsScreenshots) {
    LogRecorder log;
    Engine engine{Clock::fixedStep(1.0 / 60.0)};
    Renderer& renderer = engine.service<Renderer>();
    const std::string folder = std::string(STORYLOOM_BUILD_DIR) + "/screenshots";
    engine.scenes().registerScene("demo:bubbles", buildBubblesDemo);
    Scene& scene = engine.scenes().loadScene("demo:bubbles");

    auto* right =
        scene.findInDescendants("dialog")->getComponentInChildren<GenericMessageBox>(true);
    ASSERT_NE(right, nullptr);
    std::filesystem::remove(folder + "/demo_bubbles.png");
    renderer.requestScreenshot(200, folder + "/demo_bubbles_typing.png");
    renderer.requestScreenshot(420, folder + "/demo_bubbles.png");
    engine.runFrames(422);

    EXPECT_TRUE(std::filesystem::exists(folder + "/demo_bubbles.png"));
    EXPECT_TRUE(std::filesystem::exists(folder + "/demo_bubbles_typing.png"));
    for (const char* name : {"choice_0", "choice_1", "choice_2"}) {
        Node* button = scene.findInDescendants(name);
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->activeSelf()) << name;
        EXPECT_EQ(button->localScale(), (Vec2{1, 1})) << name;
    }
    EXPECT_EQ(log.count("not found"), 0);
    EXPECT_EQ(log.count("cannot"), 0);

    // A tapped choice is said by Mia, and the choices come back after it.
    engine.service<Input>().tapNode(*scene.findInDescendants("choice_1"));
    engine.runFrames(30);
    Node* mia = scene.findInDescendants("dialog")->child(1);
    auto* said = mia->find("content")->getComponent<RichTextLabel>();
    EXPECT_EQ(said->text(), "I'm not ready to hear it.");
    EXPECT_EQ(scene.findInDescendants("choice_0")->localScale(), (Vec2{0, 0}));
    engine.runFrames(120);
    EXPECT_EQ(scene.findInDescendants("choice_0")->localScale(), (Vec2{1, 1}));
}

}  // namespace
}  // namespace sl
