/*
 * Gives each test a fresh engine, its renderer and one canvas, and compares captured pixels with
 * named colours. A test adds images below the canvas, runs a frame and reads the result through a
 * capture. The renderer and canvas members are references to things reached through the engine, so
 * they must not be used once it is gone.
 */
#pragma once
// A headless 540×960 renderer (canvas scale 0.5) with a canvas and helpers for pixel checks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/render/Canvas.h"
#include "platform/render/Image.h"
#include "platform/render/Renderer.h"

namespace sl::test {

class RenderFixture : public testing::Test {
  protected:
    Engine engine{Clock::fixedStep()};
    Renderer& renderer = engine.service<Renderer>();
    // Members are initialised in declaration order and makeCanvas uses the engine, so this one has
    // to stay below it.
    Node& canvas = makeCanvas();

    Scene& scene() { return engine.scenes().activeScene(); }
    Node& makeCanvas() {
        Node& n = engine.scenes().activeScene().createNode("Canvas");
        n.addComponent<Canvas>();
        return n;
    }
    // A w×h texture of one colour (0xRRGGBBAA).
    TextureRef solid(std::uint32_t rgba, int w = 8, int h = 8) {
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * h, rgba);
        return renderer.createTexture(w, h, pixels);
    }
    // A UI image of size (in canvas units) at a canvas position.
    Image& image(Node& parent, const std::string& name, TextureRef texture, Vec2 position,
                 Vec2 size) {
        Node& n = parent.createChild(name);
        n.setLocalPosition(position);
        n.setSize(size);
        // The texture may be null, which gives an image without a picture.
        return n.addComponent<Image>(Sprite(std::move(texture)));
    }
    Rgba8 pixelAfterFrame(int x, int y) {
        // Every call advances the engine by a frame, tweens included. To compare several pixels of
        // one frame, run it once and keep the capture.
        engine.runFrame();
        return renderer.capture().at(x, y);
    }
    std::string screenshotPath(const std::string& name) {
        return std::string(STORYLOOM_BUILD_DIR) + "/screenshots/" + name;
    }
};

// Channels within a small tolerance (blending rounds).
inline ::testing::AssertionResult near(Rgba8 actual, Rgba8 expected, int tolerance = 3) {
    // Channels are widened to int, so the difference cannot wrap: 0 against 3 gives 3 and passes,
    // 4 fails. Alpha is not compared.
    auto off = [&](int a, int b) { return std::abs(a - b) > tolerance; };
    if (off(actual.r, expected.r) || off(actual.g, expected.g) || off(actual.b, expected.b))
        return ::testing::AssertionFailure()
               << "got (" << int(actual.r) << "," << int(actual.g) << "," << int(actual.b)
               << ") wanted (" << int(expected.r) << "," << int(expected.g) << ","
               << int(expected.b) << ")";
    return ::testing::AssertionSuccess();
}

constexpr Rgba8 black{0, 0, 0, 255};
constexpr Rgba8 white{255, 255, 255, 255};
constexpr Rgba8 red{255, 0, 0, 255};
constexpr Rgba8 green{0, 255, 0, 255};
constexpr Rgba8 blue{0, 0, 255, 255};

}  // namespace sl::test
