#pragma once
// One authoring play of a chapter from a package file, without a server: opens the package (a
// book folder is packed first, into a temporary file), reads and maps "Chapter N", builds
// "GamePlayScene", gathers and loads the chapter's resources, and starts the chapter from its
// stored resume row. Watching, it reloads the chapter when its file changes (the story data
// stays, the play goes on at the same row) or shows the chapter's problems in the window. The player's data lives in
// its own preference store (a fresh temporary folder unless one is given), so an authoring
// play never sees the decisions of an earlier one.
//
// Exit codes: 0 the chapter reached its end row or its default chain ran out; 2 the package
// cannot be opened; 3 the chapter cannot be read; 4 --choices asked for a choice a row does
// not offer; 5 stopped before the chapter ended (--frames, or an hour of play headless);
// 6 the chapter stopped on a line nothing can show; 7 a screenshot cannot be written;
// 8 the gameplay scene cannot be built, or another engine's play is alive. A book folder that cannot be packed is code 2.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/play/PlaySettings.h"
#include "platform/core/Result.h"

namespace sl {

class ChapterScript;
class Engine;
class GamePlayStage;
class LintOverlay;
class Package;
class PlayDirector;
class Node;
class PreferenceStore;

class PlaySession {
  public:
    // A headless play gives up after this much story time.
    static constexpr double headlessTimeLimit = 3600;

    // `dataFolder` empty: a fresh temporary folder, removed afterwards. `headless` runs tap
    // lines (nobody else can).
    PlaySession(Engine& engine, PlaySettings settings, std::filesystem::path dataFolder,
                bool headless);
    ~PlaySession();
    PlaySession(const PlaySession&) = delete;
    PlaySession& operator=(const PlaySession&) = delete;

    // Each transcript line as it is made (default: standard output when asked for).
    void setTranscriptSink(std::function<void(const std::string&)> sink) {
        sink_ = std::move(sink);
    }
    // Draw every frame (windows and benchmarks) or only what screenshots need (headless).
    void setDrawEveryFrame(bool on) { drawEveryFrame_ = on; }
    // Told as each step of open() ends, by name: where a start's time goes.
    void setPhaseSink(std::function<void(std::string_view)> sink) { phaseSink_ = std::move(sink); }

    // Everything up to the start of the chapter; the error message says what failed and
    // exitCode() the code to exit with.
    Status open();
    // Runs frames until the play ends, the engine is asked to quit, or `frames` have run.
    int run(std::optional<int> frames = std::nullopt);
    int exitCode() const { return exitCode_; }

    // Reads the chapter again: on a problem the overlay lists them and the play goes on with the
    // chapter it had; otherwise the new chapter plays on from the same row. The watcher calls
    // it when the chapter's file changes.
    void reloadChapter();
    LintOverlay* lintOverlay() const { return overlay_; }
    // The file the watcher looks at: the chapter's source, or the package file.
    const std::filesystem::path& watchedFile() const { return watchedFile_; }

    GamePlayStage* stage() const { return stage_; }
    PlayDirector* director() const { return director_; }
    const std::shared_ptr<Package>& package() const { return package_; }

  private:
    Status fail(int code, std::string message);
    void phaseDone(std::string_view phase) const {
        if (phaseSink_) phaseSink_(phase);
    }
    // Packs a book folder, opens the package and maps the chapter.
    Status readChapter();
    Status openPackage();
    Status packBook();
    Status loadChapter();
    bool chapterHasErrors();
    void startWatching(Node& play);
    void storePlayerName();
    Status startScene();

    Engine& engine_;
    PlaySettings settings_;
    std::filesystem::path dataFolder_;
    bool ownsFolder_ = false;
    bool headless_;
    bool drawEveryFrame_;
    std::unique_ptr<PreferenceStore> prefs_;
    std::shared_ptr<Package> package_;
    std::filesystem::path packageFile_;  // the package played (a packed book folder's)
    std::filesystem::path packFolder_;   // holds packed book folders; removed afterwards
    std::filesystem::path watchedFile_;
    int packs_ = 0;
    LintOverlay* overlay_ = nullptr;
    std::shared_ptr<ChapterScript> script_;
    GamePlayStage* stage_ = nullptr;
    PlayDirector* director_ = nullptr;
    std::function<void(const std::string&)> sink_;
    std::function<void(std::string_view)> phaseSink_;
    int exitCode_ = 0;
};

// The player's name when none is given: the first of the built-in names list, else "Ava".
std::string defaultPlayerName();

}  // namespace sl
