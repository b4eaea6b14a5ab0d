/*
 * Takes a chapter from disk to a running scene and turns the way the play stops into an exit code.
 * open() installs the preference store, reads the chapter (packing a folder, opening the package,
 * parsing the script), stores the player's name and builds the scene with its PlayDirector; run()
 * then drives frames until something stops them. The steps hand results on through packageFile_,
 * package_ and script_, so their order matters, and failures leave their code in exitCode_. When
 * watching, a file change calls reloadChapter(), which reads the chapter the same way and swaps it
 * into the live scene.
 */
#include "app/play/PlaySession.h"

#include <unistd.h>

#include <cstdio>

#include <fmt/format.h>

#include "app/gameplay/GamePlayScene.h"
#include "app/gameplay/GamePlayStage.h"
#include "app/play/ChapterReload.h"
#include "app/play/ChapterWatcher.h"
#include "app/play/EditorChapter.h"
#include "app/play/LintOverlay.h"
#include "app/play/PlayDirector.h"
#include "content/ChapterResourcesLoader.h"
#include "platform/core/Engine.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/package/BuiltInResources.h"
#include "platform/package/Package.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/Renderer.h"
#include "story/ChapterScript.h"
#include "story/data/GamePlayerStore.h"
#include "story/data/PlayerDataKeys.h"
#include "story/interpreter/DialogController.h"
#include "tools/lint/Linter.h"
#include "tools/pack/Packer.h"
#include "tools/source/PackageSource.h"

namespace sl {

// Takes the text up to the first line break and trims trailing spaces, so a list that starts with
// "Mia  " and a line break gives "Mia". A missing list or a blank first line falls through to the
// fixed name.
std::string defaultPlayerName() {
    if (auto names = BuiltInResources::shared().loadText("Language/names_female_en")) {
        std::string_view text = *names;
        std::string_view first = text.substr(0, text.find_first_of("\r\n"));
        while (!first.empty() && first.back() == ' ') first.remove_suffix(1);
        if (!first.empty()) return std::string(first);
    }
    return "Ava";
}

PlaySession::PlaySession(Engine& engine, PlaySettings settings, std::filesystem::path dataFolder,
                         bool headless)
    : engine_(engine),
      settings_(std::move(settings)),
      dataFolder_(std::move(dataFolder)),
      headless_(headless),
      drawEveryFrame_(!headless) {
    if (dataFolder_.empty()) {
        // The process id keeps processes apart and the counter keeps sessions in one process
        // apart: the second such session of process 4711 gets storyloom-play-4711-2.
        static int counter = 0;
        dataFolder_ = std::filesystem::temp_directory_path() /
                      fmt::format("storyloom-play-{}-{}", ::getpid(), ++counter);
        std::error_code ignored;
        // An earlier process with the same id may have left this folder behind; its saved data
        // must not leak into a fresh play.
        std::filesystem::remove_all(dataFolder_, ignored);
        ownsFolder_ = true;
    }
}

PlaySession::~PlaySession() {
    // The store pointer is shared by the whole process, so it is cleared only if it is still this
    // session's; a later session may have set its own. This comes before the reset, which would
    // leave the pointer dangling.
    if (GamePlayerStore::preferenceStore() == prefs_.get())
        GamePlayerStore::setPreferenceStore(nullptr);
    prefs_.reset();
    std::error_code ignored;
    // A folder given by the caller is kept; only the temporary one goes.
    if (ownsFolder_) std::filesystem::remove_all(dataFolder_, ignored);
    if (!packFolder_.empty()) std::filesystem::remove_all(packFolder_, ignored);
}

// Records the exit code and returns the error in one step, so a failing step can simply return
// fail(...).
Status PlaySession::fail(int code, std::string message) {
    exitCode_ = code;
    return Error{std::move(message)};
}

Status PlaySession::open() {
    // The story interpreter and the story data store are one per process: a play in another
    // engine that is still alive holds them (this engine's own earlier play gives them up).
    if (const DialogController* live = DialogController::instanceOrNull();
        live && live->node().scene() != &engine_.scenes().activeScene())
        return fail(8, "another play is still running in this process; one play at a time");
    prefs_ = std::make_unique<PreferenceStore>(dataFolder_);
    GamePlayerStore::setPreferenceStore(prefs_.get());
    phaseDone("preferences");
    // Both start as the path given; for a book folder packBook() points them at the packed file
    // and the chapter's source.
    packageFile_ = settings_.package;
    watchedFile_ = settings_.package;
    Status ready = readChapter();
    // Watching, a chapter that cannot be read yet is shown as its problems until it is fixed.
    if (!ready && !settings_.watch) return ready;
    // An empty script lets the scene be built anyway. It has no rows, so the director waits until
    // a reload brings some.
    if (!ready) script_ = std::make_shared<ChapterScript>();
    storePlayerName();
    Status started = startScene();
    // chapterHasErrors() fills the overlay itself when lint finds errors. The read error is shown
    // only when lint finds none, so the window does not stay without an explanation.
    if (started && !ready && !chapterHasErrors() && overlay_)
        overlay_->show({problemIn(settings_.package, ready.error())});
    return started;
}

Status PlaySession::readChapter() {
    std::error_code ec;
    // A path that does not exist is not a directory either, so it goes on to openPackage(), which
    // reports it.
    Status ready = std::filesystem::is_directory(settings_.package, ec) ? packBook() : success();
    if (ready) ready = openPackage();
    phaseDone("package opened");
    if (ready) ready = loadChapter();
    phaseDone("chapter read and mapped");
    return ready;
}

Status PlaySession::openPackage() {
    auto package = Package::open(packageFile_);
    if (!package)
        return fail(
            2, fmt::format("cannot open the package {}: {}", settings_.package, package.error()));
    package_ = *package;
    return success();
}

// A book folder is played from a package packed from it, checked as `storyloom-tool pack` does.
Status PlaySession::packBook() {
    static int packFolders = 0;
    std::filesystem::path book = settings_.package;
    std::vector<tools::SourceProblem> problems;
    tools::PackageSource source = tools::readPackageSource(book, problems);
    std::string asset = fmt::format("Chapter {}", settings_.chapter);
    // Watching the chapter's own source file means that an edit to it, not to the packed copy,
    // triggers the reload.
    for (const tools::SourceAsset& a : source.assets)
        if (a.kind == AssetKind::text && a.name == asset) watchedFile_ = a.file;
    if (packFolder_.empty()) {
        packFolder_ = std::filesystem::temp_directory_path() /
                      fmt::format("storyloom-play-packages-{}-{}", ::getpid(), ++packFolders);
        std::filesystem::create_directories(packFolder_);
    }
    // Each pack gets a new number, as in tale.1 and then tale.2 for a book named tale, so a reload
    // does not write over the package still being played.
    packageFile_ = packFolder_ / fmt::format("{}.{}", source.name, ++packs_);
    tools::SilentProgress quiet;
    tools::PackReport report = tools::pack({book, packageFile_, {}}, quiet);
    if (report.written) return success();
    std::string why;
    for (const std::string& e : report.errors) why += "\n  " + e;
    // Warnings are left out of the message.
    for (const Diagnostic& d : report.lint)
        if (d.isError()) why += "\n  " + d.text();
    return fail(2, fmt::format("the book folder {} cannot be packed:{}", book.string(), why));
}

Status PlaySession::loadChapter() {
    std::string asset = fmt::format("Chapter {}", settings_.chapter);
    auto text = package_->loadText(asset);
    // A chapter that is listed but fails to load is told apart from one that is absent; only the
    // absent case lists the chapters there are.
    if (!text && package_->contains(AssetKind::text, asset))
        return fail(3, fmt::format("{} of {} cannot be read: {}", asset, package_->name(),
                                   text.error()));
    if (!text) {
        std::string have;
        for (const std::string& name : package_->names(AssetKind::text))
            if (name.rfind("Chapter ", 0) == 0) have += (have.empty() ? "" : ", ") + name;
        return fail(
            3, fmt::format("the package {} has no chapter {} ({}): {}", package_->name(),
                           settings_.chapter,
                           have.empty() ? "it has no chapters" : "it has " + have, text.error()));
    }
    auto script = ChapterScript::parse(*text, package_->name() + "/" + asset);
    if (!script)
        return fail(
            3, fmt::format("{} of {} cannot be read: {}", asset, package_->name(), script.error()));
    // A script without rows would leave the director waiting for a first row that does not come,
    // so it is refused here.
    if (script->RowCount() == 0)
        return fail(3, fmt::format("{} of {} has no rows", asset, package_->name()));
    // script_ is replaced only once the new text has parsed and has rows; after a failure it still
    // holds the earlier chapter.
    script_ = std::make_shared<ChapterScript>(std::move(*script));
    return success();
}

// Picks the name given in the settings, then the one saved for this book and chapter, then the
// default. The choice is saved back, and startScene() reads it from there. script_ must be set
// first, since its ids form part of the key.
void PlaySession::storePlayerName() {
    const MasterData& data = script_->Script();
    std::string name = settings_.playerName;
    if (name.empty())
        name = GamePlayerStore::loadPlayerData(PlayerDataKeys::GET_PLAYER_NAME_KEY, data.book_id,
                                               data.chapter_id);
    if (name.empty()) name = defaultPlayerName();
    GamePlayerStore::savePlayerData(PlayerDataKeys::GET_PLAYER_NAME_KEY, name, data.book_id,
                                    data.chapter_id);
}

Status PlaySession::startScene() {
    registerGamePlayScene(engine_.scenes());
    Scene& scene = engine_.scenes().loadScene(std::string(gamePlaySceneName));
    stage_ = GamePlayStage::instance();
    phaseDone("gameplay scene built");
    if (!stage_ || !stage_->dialogController())
        return fail(8,
                    "the gameplay scene cannot be built (see the log for the template's problems)");
    DialogController& controller = *stage_->dialogController();
    controller.setChapterScript(script_);

    Node& play = scene.createNode("PlayMode");
    // This creates overlay_, which open() needs afterwards to show why a chapter could not be
    // read.
    if (settings_.watch) startWatching(play);
    auto& chapter = play.addComponent<EditorChapter>();
    chapter.dialogController = &controller;
    chapter.resourcesLoader = stage_->resourcesLoader();
    chapter.package = package_;
    director_ = &play.addComponent<PlayDirector>();
    director_->dialogController = &controller;
    director_->chapter = &chapter;
    director_->chatSystem = stage_->chatSystem();
    director_->choiceSource = [stage = stage_] { return stage->shownChoices(); };
    director_->playerName = GamePlayerStore::loadPlayerData(
        PlayerDataKeys::GET_PLAYER_NAME_KEY, script_->Script().book_id, script_->Script().chapter_id);
    director_->autoClicker = stage_->autoClicker();
    director_->autoChoice = stage_->autoChoice();
    director_->tapLines = settings_.autoPlay || headless_;
    director_->chooseFirst = settings_.autoPlay || headless_;
    director_->choices = settings_.choices;
    director_->keepPlace = settings_.keepPlace;
    for (const RowScreenshot& shot : settings_.rowScreenshots)
        director_->rowScreenshots[shot.desID] = shot.file;
    // A sink set by the caller takes precedence over standard output.
    if (!sink_ && settings_.transcript)
        sink_ = [](const std::string& line) {
            std::fputs(line.c_str(), stdout);
            std::fputc('\n', stdout);
            // Flushed line by line so that a program reading through a pipe sees each row as it is
            // entered.
            std::fflush(stdout);
        };
    director_->transcript = sink_;
    director_->stayOpen = settings_.watch;

    // Without the renderer in the frame loop, pictures rely on PlayDirector drawing a frame itself
    // before it saves.
    if (!drawEveryFrame_) engine_.leavePhase(engine_.service<Renderer>());
    // Comes last: the script, package and director settings must be in place before the chapter
    // starts.
    chapter.LoadEditorChapter();
    phaseDone("resources loaded, first row's pictures ready");
    return success();
}

void PlaySession::startWatching(Node& play) {
    auto& watcher = play.addComponent<ChapterWatcher>();
    watcher.file = watchedFile_;
    // The callback holds a plain pointer to this session, so the session must outlive the frames
    // in which the watcher runs.
    watcher.onChange = [this] { reloadChapter(); };
    overlay_ = &engine_.scenes().activeScene().createNode("LintProblems").addComponent<LintOverlay>();
}

// The chapter's problems as lint finds them, shown when there is an error.
bool PlaySession::chapterHasErrors() {
    Diagnostics problems;
    std::string asset = fmt::format("Chapter {}", settings_.chapter);
    // Lints the path the author gave, not the packed copy, so problems point at the files being
    // edited.
    if (auto source = tools::openForLint(settings_.package, problems)) {
        if (const tools::LintAsset* chapter = source->find(AssetKind::text, asset)) {
            if (auto text = source->readText(*chapter))
                tools::lintChapter(*text, chapter->file, *source, problems);
            else
                problems.push_back(problemIn(chapter->file, "cannot be read: " + text.error()));
        } else {
            problems.push_back(problemIn(settings_.package, "there is no " + asset + " any more"));
        }
    }
    sortDiagnostics(problems);
    // Warnings alone do not stop a reload and are not shown. Once there is an error, they are
    // logged and listed along with it.
    if (!hasErrors(problems)) return false;
    for (const Diagnostic& d : problems) logWarning("{}", d.text());
    if (overlay_) overlay_->show(problems);
    return true;
}

void PlaySession::reloadChapter() {
    // Nothing has been touched yet, so returning here lets the old chapter play on.
    if (chapterHasErrors()) return;
    if (Status ready = readChapter(); !ready) {
        if (overlay_) overlay_->show({problemIn(settings_.package, ready.error())});
        return;
    }
    DialogController& controller = *stage_->dialogController();
    // The controller still holds the old script while script_ is already the new one. The row must
    // be worked out before setChapterScript() replaces the old script, because the current index
    // belongs to that one.
    int32_t row = reloadRow(controller.chapterScript(), controller.CurrentActionIndex(), *script_);
    controller.setChapterScript(script_);
    // The new chapter's resources are requested before the play enters one of its rows.
    if (ChapterResourcesLoader* loader = stage_->resourcesLoader()) {
        loader->ResourcesBundle = package_;
        loader->LoadRequiredResources(script_.get());
    }
    if (overlay_) overlay_->hide();
    logInfo("Play: reloaded {}, on at des_id {}", watchedFile_.generic_string(), row);
    // resume() clears a finished state first; otherwise update() would return early and miss the
    // row entered next.
    director_->resume();
    controller.GoToActionByID(row);
}

int PlaySession::run(std::optional<int> frames) {
    const double start = engine_.clock().time();
    int frame = 0;
    runFrameLoop([&] {
        // The check comes before the frame, so a limit of 3 runs exactly three frames and a limit
        // of 0 runs none.
        if (engine_.quitRequested() || (frames && frame >= *frames)) return false;
        if (headless_ && engine_.clock().time() - start > headlessTimeLimit) return false;
        engine_.runFrame();
        ++frame;
        return true;
    });
    // There is no director when open() failed before making one; the code recorded by fail()
    // stands.
    if (!director_) return exitCode_;
    // Tested before the quit request, because the director itself asks to quit after its hold and
    // its outcome must decide the code.
    if (director_->finished()) return exitCode_ = director_->exitCode();
    if (engine_.quitRequested() && !headless_) return exitCode_ = 0;  // the window was closed
    logError(
        "Play: stopped after {} frames before the chapter ended (at des_id {})", frame,
        stage_ && stage_->dialogController() ? stage_->dialogController()->GetCurrectDesID() : 0);
    // Reached when the frame or time limit ran out, or when a headless play was told to quit
    // before its chapter ended.
    return exitCode_ = 5;
}

}  // namespace sl
