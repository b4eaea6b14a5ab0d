/*
 * Builds the settings in two steps. parseSettings binds options to fields, converts what it first
 * took as text, and notes which options were given. applySettingsFile runs on that result and uses
 * the notes to fill only what was left open, then sets the default server addresses. An error in
 * the first step yields no settings, while one in the second leaves them usable.
 */
#include "app/Settings.h"

#include <fstream>
#include <sstream>

#include <CLI/CLI.hpp>

#include "app/Demos.h"
#include "platform/json/JsonReader.h"

namespace sl {
namespace {

std::optional<ScreenshotRequest> parseScreenshot(const std::string& text) {
    const auto colon = text.find(':');
    // Splits at the first colon, so the file name may hold more: "12:C:/a.png" is frame 12 and
    // file "C:/a.png". Nothing before or after the colon is refused.
    if (colon == std::string::npos || colon == 0 || colon + 1 >= text.size()) return std::nullopt;
    // stoi throws when there is no number or it does not fit an int; both count as a malformed
    // request.
    try {
        std::size_t used = 0;
        const int frame = std::stoi(text.substr(0, colon), &used);
        // stoi stops quietly at the first character that is no digit. For "12x:a.png" it used 2
        // characters but the colon is at 3, so the text is refused.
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
    // Marks the option as not given; 0 cannot, being a valid number of frames.
    int frames = -1;
    std::vector<std::string> shots;
    cli.add_flag("--headless", s.headless, "Run without a window (software drawing, no sound)");
    cli.add_option("--frames", frames, "Stop after N frames")->check(CLI::Range(0, 1000000000));
    cli.add_option("--data-dir", s.dataDir, "Folder for preferences, downloads and logs");
    cli.add_option("--screenshot", shots, "Write a PNG of frame N: N:FILE (repeatable)");
    cli.add_option("--demo", s.demo, "Show a demo scene instead of the game")
        ->check(CLI::IsMember(demoNames()));
    // The option is kept so that count() can tell after parsing whether it was given.
    auto* width =
        cli.add_option("--width", s.windowWidth, "Window width")->check(CLI::Range(120, 8192));
    auto* height =
        cli.add_option("--height", s.windowHeight, "Window height")->check(CLI::Range(120, 8192));
    auto* server = cli.add_option("--server", s.serverUrl,
                                  "Game server address (default " + std::string(Settings::defaultServerUrl) + ")");
    auto* content = cli.add_option("--content", s.contentUrl,
                                   "Content server address (default " + std::string(Settings::defaultContentUrl) + ")");
    auto* language = cli.add_option("--language", s.language,
                                    "Language code (en, pt); default: the one chosen at the first start");
    std::string renderer = "auto";
    cli.add_option("--renderer", renderer,
                   "What draws the window: auto (software where OpenGL is itself software), "
                   "software or gpu")
        ->check(CLI::IsMember({"auto", "software", "gpu"}));
    cli.add_option("--picture-budget", s.pictureBudgetMiB,
                   "MiB of decoded pictures, and the copies they are drawn from, kept at once")
        ->check(CLI::Range(1, 4096));
    cli.add_option("--max-picture-side", s.maxPictureSide,
                   "Refuse pictures wider or taller than this many pixels")
        ->check(CLI::Range(16, 16384));
    cli.add_flag("--offline", s.offline, "Play as if the network were unreachable");
    auto* fillRate = cli.add_option("--ad-fill-rate", s.adFillRate,
                                    "How often a house advert is found, 0 (never) to 1 (always; default)")
                         ->check(CLI::Range(0.0, 1.0));
    auto* connect = cli.add_option("--connect-timeout", s.connectTimeout,
                                   "Seconds to wait for the servers to accept a connection (10)")
                        ->check(CLI::Range(0.1, 600.0));
    auto* request = cli.add_option("--request-timeout", s.requestTimeout,
                                   "Seconds a request may take in all (30)")
                        ->check(CLI::Range(0.1, 3600.0));
    cli.footer(
        "Settings not given here come from settings.json in the data folder, e.g.\n"
        "  {\"server\": \"http://host:8080\", \"content\": \"http://host:8080/content/\",\n"
        "   \"language\": \"pt\", \"width\": 540, \"height\": 960,\n"
        "   \"connectTimeout\": 10, \"requestTimeout\": 30,\n"
        "   \"socialLoginSecret\": \"the game server's social_login_secret\",\n"
        "   \"receiptSecret\": \"the game server's receipt_secret\", \"adFillRate\": 1,\n"
        "   \"helpPage\": \"https://...\", \"storeLink\": \"https://.../{id}\"}\n"
        "Without --play, --auto answers the game's dialogs and plays on its own, and\n"
        "--transcript prints the rows entered.");
    // Play options are gathered as text here and read into PlaySettings only once a package is
    // named.
    PlayOptionTexts play;
    addPlayOptions(cli, play);
    cli.add_option("--check", s.checkPackage,
                   "Show every character variant and picture a chapter of a package file needs")
        ->excludes("--play");
    // CLI11 reports a help request by throwing, and CallForHelp is itself a ParseError. Its
    // handler must come first, or --help would end with exit code 1.
    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        return SettingsError{cli.help(), 0};
    } catch (const CLI::ParseError& e) {
        return SettingsError{std::string(e.what()) + "\nRun with --help for the options.", 1};
    }
    if (frames >= 0) s.frames = frames;
    s.renderer = parseRendererKind(renderer).value_or(RendererKind::automatic);
    // Counts appearances and not changed values, so giving an option its default value still shuts
    // out the settings file.
    s.serverGiven = server->count() > 0;
    s.contentGiven = content->count() > 0;
    s.languageGiven = language->count() > 0;
    // Either one claims the pair: --width 800 alone keeps the height at 960, whatever size the
    // file names. The timeouts below work the same way.
    s.sizeGiven = width->count() > 0 || height->count() > 0;
    s.timeoutsGiven = connect->count() > 0 || request->count() > 0;
    s.fillRateGiven = fillRate->count() > 0;
    s.autoAnswer = play.autoPlay;
    s.transcript = play.transcript;
    s.checkChapter = play.chapter;
    // The chapter has a default, so its value cannot show whether the option was given; the count
    // can.
    if (cli.count("--chapter") && play.package.empty() && s.checkPackage.empty())
        return SettingsError{"--chapter goes with --play or --check", 1};
    if (!play.package.empty()) {
        // Emplacing the value is what makes runApp choose play mode, so it happens only with a
        // package.
        PlaySettings& p = s.play.emplace();
        if (std::string problem = readPlayOptions(play, p); !problem.empty()) return SettingsError{problem, 1};
    }
    for (const auto& text : shots) {
        auto shot = parseScreenshot(text);
        // One malformed request refuses the whole command line.
        if (!shot) return SettingsError{"--screenshot wants FRAME:FILE, got \"" + text + "\"", 1};
        s.screenshots.push_back(*shot);
    }
    return s;
}

std::optional<std::string> applySettingsFile(Settings& s, const std::filesystem::path& file) {
    // Starts with every field at its absent value: empty, 0, or -1 for the fill rate. If the file
    // is missing or does not parse, it stays so and the steps below take nothing from it.
    SettingsFile read;
    std::optional<std::string> problem;
    // A file that cannot be opened is passed over without a problem, as on a first start.
    if (std::ifstream in(file); in) {
        std::stringstream text;
        text << in.rdbuf();
        auto parsed = json::read<SettingsFile>(text.str());
        if (parsed)
            read = std::move(*parsed);
        else
            problem = file.string() + ": " + parsed.error();
    }
    if (!s.serverGiven && !read.server.empty()) s.serverUrl = read.server;
    if (!s.contentGiven && !read.content.empty()) s.contentUrl = read.content;
    if (!s.languageGiven && !read.language.empty()) s.language = read.language;
    // Width and height are taken together or not at all: a file with only a width leaves the
    // height at 0, and both are ignored. The minimum is the command line's.
    if (!s.sizeGiven && read.width >= 120 && read.height >= 120) {
        s.windowWidth = read.width;
        s.windowHeight = read.height;
    }
    if (!s.timeoutsGiven) {
        // Unlike the size, each timeout stands alone; 0 or less keeps the default.
        if (read.connectTimeout > 0) s.connectTimeout = read.connectTimeout;
        if (read.requestTimeout > 0) s.requestTimeout = read.requestTimeout;
    }
    // These four have no command line option, so the file is their only source here.
    if (!read.socialLoginSecret.empty()) s.socialLoginSecret = read.socialLoginSecret;
    if (!read.receiptSecret.empty()) s.receiptSecret = read.receiptSecret;
    if (!read.helpPage.empty()) s.helpPage = read.helpPage;
    if (!read.storeLink.empty()) s.storeLink = read.storeLink;
    // 0 is a real rate, never showing an advert, which is why absence is -1 and fails this range.
    if (!s.fillRateGiven && read.adFillRate >= 0 && read.adFillRate <= 1) s.adFillRate = read.adFillRate;
    // Comes last, so the addresses are filled even when the file had a problem.
    if (s.serverUrl.empty()) s.serverUrl = Settings::defaultServerUrl;
    if (s.contentUrl.empty()) s.contentUrl = Settings::defaultContentUrl;
    return problem;
}

}  // namespace sl
