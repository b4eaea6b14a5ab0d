/*
 * Turns the settings into an engine with its services and hands it to one way of running. Play
 * mode, the package check and the game each take over the engine and give the exit code; a demo is
 * run by the frame loop here. Settings are completed before the engine is made, and services start
 * before any mode is entered.
 */
#include "app/App.h"

#include "app/Demos.h"
#include "app/check/CheckMode.h"
#include "app/game/GameMode.h"
#include "app/play/PlayMode.h"
#include "platform/audio/AudioDevice.h"
#include "platform/core/Engine.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/prefs/UserDataFolder.h"
#include "platform/render/Renderer.h"
#include "platform/template/PictureCache.h"
#include "platform/template/DecodedPicture.h"

namespace sl {
namespace {

// Headless runs step time exactly (1/60 s a frame) so they repeat; a window follows real time.
Clock clockFor(const Settings& settings) {
    return settings.headless ? Clock::fixedStep(1.0 / 60.0) : Clock::real();
}

void registerScenes(Engine& engine, const Settings& settings) {
    // The "demo:" prefix must match the one firstScene puts before the name.
    for (const auto& [name, builder] : demos()) engine.scenes().registerScene("demo:" + name, builder);
    (void)settings;
}

// Drawing, sound and input: a window with sound, or headless (software drawing, silent).
void startPlatform(Engine& engine, const Settings& settings) {
    const auto side = static_cast<std::uint32_t>(settings.maxPictureSide);
    setPictureLimits({side, side});
    if (settings.headless) {
        engine.setService(
            std::make_unique<Renderer>(engine, settings.windowWidth, settings.windowHeight));
        engine.setService(std::make_unique<AudioDevice>(engine, AudioDevice::Mode::silent));
    } else {
        // The folder given wins over the platform's; the renderer choice file lies in it.
        const std::filesystem::path data =
            settings.dataDir.empty() ? defaultUserDataFolder() : std::filesystem::path(settings.dataDir);
        engine.setService(Renderer::window(engine, settings.windowWidth, settings.windowHeight,
                                           "Storyloom",
                                           {settings.renderer, data / "renderer-choice"}));
        engine.service<AudioDevice>();
    }
    // MiB to bytes: 44 becomes 46137344. The cast comes before the shift because 4096 MiB does not
    // fit a 32-bit int.
    engine.service<PictureCache>().setBudget(std::size_t(settings.pictureBudgetMiB) << 20);
    engine.service<Input>();
    // Asked for before any frame runs, so a shot of frame 0 is not late.
    for (const auto& shot : settings.screenshots)
        engine.service<Renderer>().requestScreenshot(shot.frame, shot.file);
}

std::string firstScene(const Settings& settings) { return "demo:" + settings.demo; }

}  // namespace

int runApp(const Settings& given) {
    Settings settings = given;
    // Play mode and demos skip the settings file and depend on the command line alone. The default
    // server addresses are filled in by the same call, so there they stay empty unless given.
    if (!settings.play && settings.demo.empty()) {
        const std::filesystem::path folder = settings.dataDir.empty()
                                                 ? defaultUserDataFolder()
                                                 : std::filesystem::path(settings.dataDir);
        // A bad file is logged and the run goes on without it.
        if (auto problem = applySettingsFile(settings, folder / "settings.json"))
            logError("storyloom: the settings file is not used: {}", *problem);
    }
    Engine engine(clockFor(settings));
    startPlatform(engine, settings);
    // The order decides when several are set: a package to check wins over a demo, and only a run
    // with none of the three is the game.
    if (settings.play) return runPlayMode(engine, settings);
    if (!settings.checkPackage.empty()) return runCheckMode(engine, settings);
    if (settings.demo.empty()) return runGame(engine, settings);
    registerScenes(engine, settings);
    engine.scenes().loadScene(firstScene(settings));
    logInfo("storyloom running {}", settings.headless ? "headless" : "in a window");

    int frame = 0;
    runFrameLoop([&] {
        // Tested before the frame, so a limit of 0 runs none and 3 runs frames 0, 1 and 2. Without
        // a limit only a quit request ends the loop.
        if (engine.quitRequested() || (settings.frames && frame >= *settings.frames)) return false;
        engine.runFrame();
        ++frame;
        return true;
    });
    engine.applicationQuit();
    return 0;
}

}  // namespace sl
