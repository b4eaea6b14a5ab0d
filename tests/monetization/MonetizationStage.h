/*
 * Gives a test its own preference folder and makes that store the one GamePlayerStore uses while
 * the Stage lives. The destructor takes the store out again before it deletes the folder.
 * GamePlayerStore's setting is shared, so keep one Stage alive at a time.
 */
#pragma once
// An engine on the fixed-step clock with headless drawing and a preference store in a fresh
// temporary folder, for the retention features.
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/core/Engine.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/Renderer.h"
#include "story/data/GamePlayerStore.h"

namespace sl::monetizationtest {

inline std::filesystem::path freshFolder(const char* what) {
    static int counter = 0;
    // The process id keeps test programs running side by side apart, and the counter does so for
    // folders within one program.
    auto path = std::filesystem::temp_directory_path() /
                (std::string("storyloom-") + what + "-" + std::to_string(::getpid()) + "-" +
                 std::to_string(++counter));
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
    return path;
}

struct Stage {
    Stage() : folder(freshFolder("retention")), prefs(folder) {
        GamePlayerStore::setPreferenceStore(&prefs);
        engine.service<Renderer>();
    }
    ~Stage() {
        GamePlayerStore::setPreferenceStore(nullptr);
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    // Adding 0.5 rounds to the nearest frame: 1.01 s is 60.6 frames and runs 61.
    void runSeconds(double s) { engine.runFrames(static_cast<int>(s * 60 + 0.5)); }

    Engine engine{Clock::fixedStep(1.0 / 60.0)};
    // Must stay declared before `prefs`, which is built from it; members are initialized in
    // declaration order.
    std::filesystem::path folder;
    PreferenceStore prefs;
};

}  // namespace sl::monetizationtest
