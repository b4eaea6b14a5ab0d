#include "app/Settings.h"

#include <CLI/CLI.hpp>

#include "app/Demos.h"

namespace sl {
namespace {

std::optional<ScreenshotRequest> parseScreenshot(const std::string& text) {
    const auto colon = text.find(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 >= text.size()) return std::nullopt;
    try {
        std::size_t used = 0;
        const int frame = std::stoi(text.substr(0, colon), &used);
        if (used != colon || frame < 0) return std::nullopt;
        return ScreenshotRequest{frame, text.substr(colon + 1)};
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace

std::variant<Settings, SettingsError> parseSettings(int argc, char** argv) {
    Settings s;
    CLI::App cli{"Storyloom: illustrated interactive stories"};
    int frames = -1;
    std::vector<std::string> shots;
    cli.add_flag("--headless", s.headless, "Run without a window (software drawing, no sound)");
    cli.add_option("--frames", frames, "Stop after N frames")->check(CLI::Range(0, 1000000000));
    cli.add_option("--data-dir", s.dataDir, "Folder for preferences, downloads and logs");
    cli.add_option("--screenshot", shots, "Write a PNG of frame N: N:FILE (repeatable)");
    cli.add_option("--demo", s.demo, "Show a demo scene instead of the game")
        ->check(CLI::IsMember(demoNames()));
    cli.add_option("--width", s.windowWidth, "Window width")->check(CLI::Range(120, 8192));
    cli.add_option("--height", s.windowHeight, "Window height")->check(CLI::Range(120, 8192));
    std::string renderer = "auto";
    cli.add_option("--renderer", renderer,
                   "What draws the window: auto (software where OpenGL is itself software), "
                   "software or gpu")
        ->check(CLI::IsMember({"auto", "software", "gpu"}));
    cli.add_option("--picture-budget", s.pictureBudgetMiB,
                   "MiB of decoded pictures kept at once")
        ->check(CLI::Range(1, 4096));
    PlayOptionTexts play;
    addPlayOptions(cli, play);
    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        return SettingsError{cli.help(), 0};
    } catch (const CLI::ParseError& e) {
        return SettingsError{std::string(e.what()) + "\nRun with --help for the options.", 1};
    }
    if (frames >= 0) s.frames = frames;
    s.renderer = parseRendererKind(renderer).value_or(RendererKind::automatic);
    if (!play.package.empty()) {
        PlaySettings& p = s.play.emplace();
        if (std::string problem = readPlayOptions(play, p); !problem.empty()) return SettingsError{problem, 1};
    }
    for (const auto& text : shots) {
        auto shot = parseScreenshot(text);
        if (!shot) return SettingsError{"--screenshot wants FRAME:FILE, got \"" + text + "\"", 1};
        s.screenshots.push_back(*shot);
    }
    return s;
}

}  // namespace sl
