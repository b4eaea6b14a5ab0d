/*
 * Runs the game from its splash scene until something ends the frame loop, and turns the outcome
 * into an exit code. GameRuntime wires the services first, then the scenes are registered and the
 * first one is loaded, so that scene finds everything in place.
 */
#include "app/game/GameMode.h"

#include <chrono>
#include <cstdio>

#include "app/Settings.h"
#include "app/game/GameRuntime.h"
#include "app/game/GameScenes.h"
#include "platform/core/Engine.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/Log.h"
#include "platform/prefs/UserDataFolder.h"
#include "platform/render/Renderer.h"
#include "state/GameData.h"

namespace sl {
namespace {

// Wall-clock seconds: headless frames run unpaced, so game time says nothing about how long
// a run waited for the network.
constexpr auto headlessTimeLimit = std::chrono::minutes(10);

// Flushed line by line, so a reader on a pipe sees the transcript as the story advances.
void printLine(const std::string& line) {
    std::fputs(line.c_str(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// Headless and automatic: the play is over once a completed chapter led home.
bool playedThrough(Engine& engine) {
    return GameData::isCompleteChapter && engine.scenes().activeScene().name() == "MainScene";
}

}  // namespace

int runGame(Engine& engine, const Settings& settings) {
    const std::filesystem::path folder =
        settings.dataDir.empty() ? defaultUserDataFolder() : std::filesystem::path(settings.dataDir);
    // A local that outlasts the loop and applicationQuit(); its destructor takes the services down
    // again on return.
    GameRuntime runtime(engine, settings, folder);
    GameSceneOptions options;
    options.autoPlay = settings.autoAnswer;
    if (settings.transcript) options.transcript = printLine;
    registerGameScenes(engine.scenes(), options);
    // With no window and no screenshots to take, the renderer is taken out of the frame.
    if (settings.headless && settings.screenshots.empty()) engine.leavePhase(engine.service<Renderer>());
    engine.scenes().loadScene("SplashScene");
    logInfo("storyloom: the game against {} (content {})", settings.serverUrl, settings.contentUrl);

    const auto start = std::chrono::steady_clock::now();
    int frame = 0;
    int code = 0;
    runFrameLoop([&] {
        // Tested before the frame runs, so a limit of 0 runs none. Ending here leaves the exit
        // code at 0.
        if (engine.quitRequested() || (settings.frames && frame >= *settings.frames)) return false;
        engine.runFrame();
        ++frame;
        // Comes before the time limit, so a play that finishes on a late frame still counts as a
        // success.
        if (settings.headless && settings.autoAnswer && playedThrough(engine)) return false;
        if (settings.headless && std::chrono::steady_clock::now() - start > headlessTimeLimit) {
            logError("storyloom: stopped after ten minutes");
            code = 5;
            return false;
        }
        return true;
    });
    engine.applicationQuit();
    return code;
}

}  // namespace sl
