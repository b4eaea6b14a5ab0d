#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/render/Canvas.h"
#include "platform/render/Image.h"
#include "platform/render/RenderFixture.h"
#include "platform/render/Renderer.h"

namespace sl::test {
namespace {

// A real window on SDL's dummy video driver (the offscreen one probes EGL, which leaks inside
// the driver and upsets the leak checker).
TEST(WindowRenderer, DrawsInAWindowAndWritesScreenshots) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    Engine engine{Clock::fixedStep()};
    Renderer& renderer = engine.setService(Renderer::window(engine, 540, 960, "test"));
    ASSERT_TRUE(renderer.hasWindow());
    EXPECT_EQ(renderer.screenSize(), (Vec2{540, 960}));
    Node& canvas = engine.scenes().activeScene().createNode("Canvas");
    canvas.addComponent<Canvas>();
    Node& panel = canvas.createChild("panel");
    panel.setSize({400, 400});
    std::vector<std::uint32_t> px(16, 0x00FF00FF);
    panel.addComponent<Image>(Sprite(renderer.createTexture(4, 4, px)));

    const std::string path = std::string(STORYLOOM_BUILD_DIR) + "/screenshots/window.png";
    std::filesystem::remove(path);
    renderer.requestScreenshot(1, path);
    engine.runFrames(2);
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_TRUE(near(renderer.capture().at(270, 480), green));
    EXPECT_TRUE(near(renderer.capture().at(10, 10), black));
}

// The software renderer claims vertical sync it does not have: without holding the rate itself
// a window would spin through frames as fast as the processor allows.
TEST(WindowRenderer, ASoftwareWindowHoldsItsFrameRate) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    Engine engine{Clock::real()};
    Renderer& renderer = engine.setService(Renderer::window(engine, 540, 960, "test"));
    ASSERT_TRUE(renderer.hasWindow());
    ASSERT_TRUE(renderer.isSoftware());
    renderer.setTargetFrameRate(100);
    engine.runFrame();
    const auto start = std::chrono::steady_clock::now();
    engine.runFrames(5);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(45));
}

}  // namespace
}  // namespace sl::test
