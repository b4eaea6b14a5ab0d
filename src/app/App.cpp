#include "app/App.h"

#include "app/Demos.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace sl {
namespace {

// Headless runs step time exactly (1/60 s a frame) so they repeat; a window follows real time.
Clock clockFor(const Settings& settings) {
    return settings.headless ? Clock::fixedStep(1.0 / 60.0) : Clock::real();
}

void registerScenes(Engine& engine, const Settings& settings) {
    for (const auto& [name, builder] : demos()) engine.scenes().registerScene("demo:" + name, builder);
    (void)settings;
}

std::string firstScene(const Settings& settings) {
    return settings.demo.empty() ? "demo:empty" : "demo:" + settings.demo;
}

}  // namespace

int runApp(const Settings& settings) {
    Engine engine(clockFor(settings));
    registerScenes(engine, settings);
    engine.scenes().loadScene(firstScene(settings));
    logInfo("storyloom running {}", settings.headless ? "headless" : "in a window");

    int frame = 0;
    while (!engine.quitRequested() && (!settings.frames || frame < *settings.frames)) {
        engine.runFrame();
        ++frame;
    }
    engine.applicationQuit();
    return 0;
}

}  // namespace sl
