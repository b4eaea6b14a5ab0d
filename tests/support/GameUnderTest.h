#pragma once
// The whole game in the test's process, headless on the fixed-step clock (network replies
// arrive in real time), against a server address: its runtime and three scenes, a data
// folder of its own, the transcript kept line by line, and every message dialog it showed
// (title and text) recorded as frames run.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/Settings.h"
#include "app/game/GameRuntime.h"
#include "app/game/GameScenes.h"
#include "platform/audio/AudioDevice.h"
#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/input/Button.h"
#include "platform/input/Input.h"
#include "platform/render/Renderer.h"
#include "platform/richtext/RichTextLabel.h"
#include "screens/DialogAnimation.h"
#include "screens/WarningDialogHandler.h"

namespace sl::testing {

struct SeenDialog {
    std::string title, text;
    friend bool operator==(const SeenDialog&, const SeenDialog&) = default;
};

class GameUnderTest {
  public:
    // The fixed-step clock unless another is given (benchmarks run on real time).
    GameUnderTest(const std::string& serverUrl, std::filesystem::path dataFolder,
                  std::function<void(Settings&)> adjust = {}, Clock clock = Clock::fixedStep(1.0 / 60.0))
        : engine(std::move(clock)), folder_(std::move(dataFolder)) {
        settings.headless = true;
        settings.autoAnswer = true;
        settings.serverUrl = serverUrl;
        settings.contentUrl = serverUrl + "/content/";
        settings.connectTimeout = 2;
        settings.requestTimeout = 4;
        if (adjust) adjust(settings);
        // Drawn only for screenshots: software drawing every frame would make a chapter slow.
        engine.leavePhase(engine.setService(std::make_unique<Renderer>(engine, 540, 960)));
        engine.setService(std::make_unique<AudioDevice>(engine, AudioDevice::Mode::silent));
        engine.service<Input>().setReadsWindowEvents(false);
    }
    ~GameUnderTest() {
        engine.applicationQuit();
        runtime.reset();
    }

    // Builds the runtime and loads "SplashScene".
    void start() {
        runtime = std::make_unique<GameRuntime>(engine, settings, folder_);
        GameSceneOptions options;
        options.autoPlay = settings.autoAnswer;
        options.transcript = [this](const std::string& line) { lines.push_back(line); };
        registerGameScenes(engine.scenes(), options);
        engine.scenes().loadScene("SplashScene");
    }

    // Runs frames until the condition holds or `seconds` of wall-clock time pass.
    bool runUntil(const std::function<bool()>& done, double seconds = 30) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            engine.runFrame();
            recordDialogs();
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
        return true;
    }
    bool reachesStory(double seconds = 40) {
        return runUntil([this] { return !lines.empty(); }, seconds);
    }
    std::string scene() { return engine.scenes().activeScene().name(); }
    // Draws the next frame into build/screenshots/NAME.png.
    void shot(const std::string& name) {
        const std::string path = std::string(STORYLOOM_BUILD_DIR) + "/screenshots/" + name + ".png";
        Renderer& renderer = engine.service<Renderer>();
        engine.joinPhase(FramePhase::render, renderer);
        renderer.requestScreenshot(static_cast<int>(renderer.frameIndex()) + 1, path);
        engine.runFrames(2);
        engine.leavePhase(renderer);
        EXPECT_TRUE(std::filesystem::exists(path)) << path;
    }
    // Clicks the button at a path of the active scene (a top-level node first).
    bool press(const std::string& path) {
        Node* node = engine.scenes().find(path);
        auto* button = node ? node->getComponent<Button>() : nullptr;
        if (button) button->click();
        return button != nullptr;
    }
    int firstRow() const { return lines.empty() ? -1 : std::stoi(lines.front()); }

    // The message dialogs on screen now.
    std::vector<SeenDialog> openDialogs() {
        std::vector<SeenDialog> open;
        Node* layer = engine.scenes().find(WarningDialogHandler::dialogCanvasName);
        if (!layer) return open;
        for (const auto& child : layer->children()) {
            auto* animation = child->getComponent<DialogAnimation>();
            if (!child->getComponent<WarningDialogHandler>() || !animation || !animation->showing())
                continue;
            open.push_back({label(*child, "warningMessageBox/titleMessage"),
                            label(*child, "warningMessageBox/descriptionMessage")});
        }
        return open;
    }

    Engine engine;
    Settings settings;
    std::unique_ptr<GameRuntime> runtime;
    std::vector<std::string> lines;
    std::vector<SeenDialog> seen;  // every dialog shown, in order, once each time it opened

  private:
    static std::string label(const Node& dialog, const char* path) {
        const Node* node = dialog.find(path);
        auto* text = node ? node->getComponent<RichTextLabel>() : nullptr;
        return text ? text->text() : std::string();
    }
    void recordDialogs() {
        std::vector<SeenDialog> now = openDialogs();
        for (const SeenDialog& dialog : now)
            if (std::find(showing_.begin(), showing_.end(), dialog) == showing_.end()) seen.push_back(dialog);
        showing_ = std::move(now);
    }

    std::filesystem::path folder_;
    std::vector<SeenDialog> showing_;
};

}  // namespace sl::testing
