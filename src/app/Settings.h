#pragma once
// What the game was asked to do: the command line, then the settings file "settings.json" in
// the user data folder for what the command line leaves open, then the defaults.
#include <filesystem>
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
    // --picture-budget: MiB of decoded pictures and their drawing copies kept at once; the
    // picture cache's default, which keeps a playing window within 80 MiB of a bare one
    int pictureBudgetMiB = 44;
    int maxPictureSide = 2048;  // larger pictures are refused unread (see DecodedPicture.h)
    std::optional<PlaySettings> play;  // --play: the authoring play mode
    std::string checkPackage;          // --check: the artists' resource check of a package
    int checkChapter = 1;              // --chapter with --check

    // The game against its servers.
    static constexpr std::string_view defaultServerUrl = "http://127.0.0.1:8080";
    static constexpr std::string_view defaultContentUrl = "http://127.0.0.1:8080/content/";
    std::string serverUrl;   // the game server's base address
    std::string contentUrl;  // the content server's base address
    std::string language;    // empty: the stored choice, or the chooser on the first start
    bool autoAnswer = false;  // --auto: answer dialogs, tap lines, take first choices
    bool transcript = false;  // --transcript: one line per row entered on standard output
    bool offline = false;     // --offline: the network counts as unreachable
    // What the desktop social login proves its ids with; the game server holds the same.
    std::string socialLoginSecret;
    // What the sandbox store signs its receipts with: the game server's receipt_secret.
    std::string receiptSecret;
    // How often the house adverts find an advert to show (0: never, 1: always).
    double adFillRate = 1.0;
    // The help page the settings open, and the store link of an app ("{id}": its identifier).
    std::string helpPage;
    std::string storeLink;
    // A server that does not connect or answer in time counts as unreachable (seconds).
    double connectTimeout = 10;
    double requestTimeout = 30;

    // What the command line gave, so that the settings file fills in only the rest.
    bool serverGiven = false, contentGiven = false, languageGiven = false, sizeGiven = false,
         timeoutsGiven = false, fillRateGiven = false;
};

// The settings file's fields; any may be absent.
struct SettingsFile {
    std::string server, content, language, socialLoginSecret, receiptSecret, helpPage, storeLink;
    int width = 0, height = 0;
    double connectTimeout = 0, requestTimeout = 0;
    double adFillRate = -1;  // absent
    template <class V>
    static void describe(V& v) {
        v("server", &SettingsFile::server);
        v("content", &SettingsFile::content);
        v("language", &SettingsFile::language);
        v("socialLoginSecret", &SettingsFile::socialLoginSecret);
        v("receiptSecret", &SettingsFile::receiptSecret);
        v("adFillRate", &SettingsFile::adFillRate);
        v("helpPage", &SettingsFile::helpPage);
        v("storeLink", &SettingsFile::storeLink);
        v("width", &SettingsFile::width);
        v("height", &SettingsFile::height);
        v("connectTimeout", &SettingsFile::connectTimeout);
        v("requestTimeout", &SettingsFile::requestTimeout);
    }
};

// Fills what the command line left open from the file (when it exists), then the defaults.
// A file that cannot be read is an error that names it; nothing is applied from it.
std::optional<std::string> applySettingsFile(Settings& settings, const std::filesystem::path& file);

// Parses argv; an error carries the message to print (and --help text), exit code 1.
// A help request comes back as an error whose message is the help text and exitCode 0.
struct SettingsError {
    std::string message;
    int exitCode = 1;
};
std::variant<Settings, SettingsError> parseSettings(int argc, char** argv);

}  // namespace sl
