#pragma once
// What the game was asked to do, from the command line.
#include <optional>
#include <variant>
#include <string>
#include <vector>

#include "app/play/PlaySettings.h"
#include "platform/render/RendererChoice.h"

namespace sl {

struct ScreenshotRequest {
    int frame = 0;
    std::string file;
};

struct Settings {
    bool headless = false;
    std::optional<int> frames;  // stop after this many frames
    std::string dataDir;        // empty: the platform's user data folder
    std::vector<ScreenshotRequest> screenshots;
    std::string demo;
    int windowWidth = 540;
    int windowHeight = 960;
    RendererKind renderer = RendererKind::automatic;  // --renderer: what draws a window
    int pictureBudgetMiB = 64;  // --picture-budget: decoded pictures kept at once
    std::optional<PlaySettings> play;  // --play: the authoring play mode
};

// Parses argv; an error carries the message to print (and --help text), exit code 1.
// A help request comes back as an error whose message is the help text and exitCode 0.
struct SettingsError {
    std::string message;
    int exitCode = 1;
};
std::variant<Settings, SettingsError> parseSettings(int argc, char** argv);

}  // namespace sl
