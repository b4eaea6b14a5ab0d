/*
 * Opens a PlaySession for the chapter, runs it for at most settings.frames frames and returns its
 * exit code; a failed open() prints its error and skips the run. settings.play must hold a value.
 */
#include "app/play/PlayMode.h"

#include <cstdio>

#include "app/Settings.h"
#include "app/play/PlaySession.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace sl {

int runPlayMode(Engine& engine, const Settings& settings) {
    PlaySession session(engine, *settings.play, settings.dataDir, settings.headless);
    // Frames asked for by --screenshot are drawn in the frame phase.
    session.setDrawEveryFrame(!settings.headless || !settings.screenshots.empty());
    if (Status opened = session.open(); !opened) {
        std::fprintf(stderr, "storyloom: %s\n", opened.error().c_str());
        return session.exitCode();
    }
    int code = session.run(settings.frames);
    engine.applicationQuit();
    return code;
}

}  // namespace sl
