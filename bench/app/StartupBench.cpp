// Cold start and memory of the game, side by side in one run. Every figure comes from a fresh
// process (this program started again in one of its measuring modes), timed from just before
// the process is spawned:
//   floor       a bare SDL window presenting one frame with the renderer the game would pick
//   windowed    the play of book_1's chapter 1 in a window until its first row is on screen
//   headless    the same without a window
//   peak memory of the bare window, of chapter 1 played to its end (windowed and headless),
//               and of a generated 5,000-row chapter made of chapter 1's rows, headless, played
//               for as many frames as chapter 1 took, beside chapter 1 played the same way;
//               those two settle the pictures' decoding every frame, so that they hold the
//               same pictures at the same frames and differ by what the script costs
//   slow frames of the windowed play to its end: frames whose work, without the wait that
//               holds 60 frames a second, took over 16 ms while pictures decode on workers
//               (the story on a fixed step, so that each run shows the same frames), and the
//               slowest frame's row and where its time went
// Windowed figures need a display (run under xvfb-run -a). With --benchmark_min_time (the
// CTest smoke run) only a short headless start is measured. Instead of the table:
//   --trace [RUNS]       where the headless (and, with a display, the windowed) start's
//                        milliseconds go, step by step
//   --memory             only the headless peaks
//   --long-chapter DIR   writes the 5,000-row package there, for profiling its play
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/play/PlayDirector.h"
#include "app/play/PlaySession.h"
#include "platform/audio/AudioDevice.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/json/JsonWriter.h"
#include "platform/package/Package.h"
#include "platform/package/PackageWriter.h"
#include "platform/prefs/UserDataFolder.h"
#include "platform/render/Renderer.h"
#include "platform/template/PictureCache.h"
#include "story/interpreter/DialogController.h"
#include "story/script/ChapterScript.h"

extern char** environ;

namespace sl {
namespace {

namespace fs = std::filesystem;

std::int64_t monotonicNs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// Peak resident memory of this process, in KiB.
long peakKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    return 0;
}

fs::path packagesDir() {
    return fs::path(STORYLOOM_BUILD_DIR) / "packages";
}

RendererChoice rendererChoice() {
    return {RendererKind::automatic, defaultUserDataFolder() / "renderer-choice"};
}

// --- the measuring modes (a child process each) ---

// The frame whose work took longest, and where that work went (µs).
struct SlowestFrame {
    std::int64_t workUs = 0, updateUs = 0, drawUs = 0, presentUs = 0;
    int row = 0;  // the row on screen
};

struct Measured {
    std::int64_t doneNs = 0;  // CLOCK_MONOTONIC when the figure was reached
    long peak = 0;
    int frames = 0;
    int slowFrames = 0;  // whose work (not the wait that holds 60 a second) took over 16 ms
    SlowestFrame slowest;
    std::size_t latePictures = 0;  // drawn before they were decoded (see PictureCache)
    // When each step of the start ended (CLOCK_MONOTONIC), in order: what --trace prints.
    std::vector<std::pair<std::string, std::int64_t>> phases;
};

// When main() was entered: the end of process start, dynamic linking and static set-up.
std::int64_t mainEnteredNs = 0;

Measured measureFloor() {
    Engine engine;
    engine.setService(Renderer::window(engine, 540, 960, "floor", rendererChoice()));
    return {monotonicNs(), peakKiB(), 1, 0, {}, 0, {}};
}

void startPlatform(Engine& engine, bool windowed,
                   const std::function<void(std::string_view)>& phase) {
    if (windowed) {
        engine.setService(Renderer::window(engine, 540, 960, "Storyloom", rendererChoice()));
        phase("window, first frame presented");
        engine.service<AudioDevice>();
    } else {
        engine.setService(std::make_unique<Renderer>(engine, 540, 960));
        engine.setService(std::make_unique<AudioDevice>(engine, AudioDevice::Mode::silent));
    }
    engine.service<Input>();
}

// Every picture given to the workers is decoded and collected before the next frame, so that
// what the cache holds at each frame does not depend on how the workers' timing falls.
void settleDecodes(Engine& engine) {
    PictureCache& cache = engine.service<PictureCache>();
    while (cache.decoding() > 0) {
        std::this_thread::sleep_for(std::chrono::microseconds(50));
        cache.runPhase(FramePhase::routines);
    }
}

// How long the last frame waited, after presenting, to hold 60 frames a second.
std::int64_t paceWaitNs(Engine& engine) {
    return engine.service<Renderer>().lastFrameTimes().waitNs;
}

struct Play {
    bool windowed = false;
    bool toTheEnd = false;
    bool settled = false;  // settleDecodes after every frame
};

// Plays chapter 1 of the package: until its first row is on screen, or to its end (at most
// maxFrames frames).
Measured measurePlay(const fs::path& package, Play how, int maxFrames) {
    const bool windowed = how.windowed, toTheEnd = how.toTheEnd;
    Measured m;
    std::function<void(std::string_view)> phase = [&m](std::string_view name) {
        m.phases.emplace_back(name, monotonicNs());
    };
    m.phases.emplace_back("process start, linking, static set-up", mainEnteredNs);
    // Played to the end in a window, the story runs on a fixed step as well, so that every
    // run shows the same frames; pictures still decode on workers, never in a frame.
    Engine engine(windowed && !toTheEnd ? Clock::real() : Clock::fixedStep(1.0 / 60.0));
    startPlatform(engine, windowed, phase);
    if (windowed) engine.service<PictureCache>().setDrawsWait(false);
    phase("engine and its services");
    PlaySettings settings;
    settings.package = package.string();
    settings.autoPlay = true;
    PlaySession session(engine, settings, {}, !windowed);
    session.setDrawEveryFrame(windowed || !toTheEnd);
    session.setPhaseSink(phase);
    if (Status opened = session.open(); !opened) {
        std::fprintf(stderr, "startup_bench: %s\n", opened.error().c_str());
        return m;
    }
    // The row is entered at the end of a frame (the interpreter counts it then); the next
    // frame draws it.
    const DialogController& story = *session.director()->dialogController;
    while (story.rowEntries() == 0 && m.frames < maxFrames) engine.runFrame(), ++m.frames;
    phase("frames until the first row is entered");
    engine.runFrame();
    ++m.frames;
    // The row was on screen when the frame was presented; the wait that holds 60 frames a
    // second comes after that (the floor's single frame has none).
    m.doneNs = monotonicNs() - paceWaitNs(engine);
    m.phases.emplace_back("the frame that draws it", m.doneNs);
    const Renderer& renderer = engine.service<Renderer>();
    while (toTheEnd && !session.director()->finished() && m.frames < maxFrames) {
        const std::int64_t start = monotonicNs();
        engine.runFrame();
        ++m.frames;
        const Renderer::FrameTimes& t = renderer.lastFrameTimes();
        const std::int64_t work = monotonicNs() - start - t.waitNs;
        if (work > 16'000'000) ++m.slowFrames;
        if (work / 1000 > m.slowest.workUs)
            m.slowest = {work / 1000, (work - t.drawNs - t.presentNs) / 1000, t.drawNs / 1000,
                         t.presentNs / 1000, story.GetCurrectDesID()};
        if (how.settled) settleDecodes(engine);
    }
    m.peak = peakKiB();
    m.latePictures = engine.service<PictureCache>().latePictures();
    return m;
}

// Chapter 1 repeated until it has `rows` rows, each copy's links moved to its own rows and
// every copy's end leading into the next, in a package with book_1's assets.
fs::path makeLongChapter(int rows, const fs::path& folder, std::size_t& textBytes) {
    auto source = Package::open(packagesDir() / "book_1.en");
    if (!source) return {};
    auto script = ChapterScript::parse(*(*source)->loadText("Chapter 1"), "Chapter 1");
    if (!script) return {};
    const std::vector<ActionList>& base = script->Script().actionList;
    int32_t span = 0;
    for (const ActionList& r : base) span = std::max(span, r.des_id + 1);
    MasterData longer = script->Script();
    longer.actionList.clear();
    const int copies = (rows + static_cast<int>(base.size()) - 1) / static_cast<int>(base.size());
    for (int copy = 0; copy < copies; ++copy) {
        const int32_t shift = copy * span;
        for (ActionList r : base) {
            auto moved = [&](int32_t id) {
                return script->GetActionIndexbyDesID(id) >= 0 ? id + shift : id;
            };
            r.des_id += shift;
            r.next_des_id = moved(r.next_des_id);
            for (DialogActionType& line : r.action.dialog) {
                for (TextChoice& c : line.text_choice)
                    c.choice_next_desc_id = moved(c.choice_next_desc_id);
                for (ImageChoice& c : line.image_choice)
                    c.choice_next_desc_id = moved(c.choice_next_desc_id);
                if (copy + 1 < copies &&
                    line.type_id ==
                        static_cast<int32_t>(Utils::DIALOG_TYPE::chapter_complete_dialog)) {
                    line.type_id = static_cast<int32_t>(Utils::DIALOG_TYPE::aside_dialog);
                    r.next_des_id = base.front().des_id + shift + span;
                }
            }
            longer.actionList.push_back(std::move(r));
            if (static_cast<int>(longer.actionList.size()) == rows) break;
        }
    }
    PackageWriter writer((*source)->name(), (*source)->version());
    for (const ManifestAsset& asset : (*source)->manifest().assets) {
        std::vector<std::uint8_t> bytes;
        if (asset.kind == AssetKind::text && asset.name == "Chapter 1") {
            const std::string text = json::write(longer);
            textBytes = text.size();
            bytes.assign(text.begin(), text.end());
        } else if (auto read = (*source)->loadBytes(asset.kind, asset.name)) {
            bytes = std::move(*read);
        }
        (void)writer.add(asset.kind, asset.name, asset.path, std::move(bytes));
    }
    const fs::path file = folder / "book_1.en";
    return writer.write(file) ? file : fs::path{};
}

int runChild(const std::string& mode, const std::string& out, const std::string& package,
             int maxFrames) {
    setConsoleLogLevel(LogLevel::error);
    Measured m;
    if (mode == "floor")
        m = measureFloor();
    else if (mode == "windowed")
        m = measurePlay(package, {.windowed = true}, maxFrames);
    else if (mode == "headless")
        m = measurePlay(package, {}, maxFrames);
    else if (mode == "windowed-end")
        m = measurePlay(package, {.windowed = true, .toTheEnd = true}, maxFrames);
    else if (mode == "headless-end")
        m = measurePlay(package, {.toTheEnd = true}, maxFrames);
    else if (mode == "headless-settled")
        m = measurePlay(package, {.toTheEnd = true, .settled = true}, maxFrames);
    std::ofstream file(out);
    const SlowestFrame& w = m.slowest;
    file << m.doneNs << ' ' << m.peak << ' ' << m.frames << ' ' << m.slowFrames << ' '
         << w.workUs << ' ' << w.updateUs << ' ' << w.drawUs << ' ' << w.presentUs << ' ' << w.row
         << ' ' << m.latePictures << '\n';
    for (const auto& [name, ns] : m.phases) file << ns << ' ' << name << '\n';
    return m.doneNs ? 0 : 1;
}

// --- the parent: spawns the measuring runs and prints the table ---

struct Run {
    double ms = 0;
    double peakMiB = 0;
    int frames = 0, slowFrames = 0;
    SlowestFrame slowest;
    std::size_t latePictures = 0;
    bool ok = false;
    double lowMiB = 0, highMiB = 0;  // of the runs a median was taken from
    // Each step of the start and its milliseconds (the first from the spawn).
    std::vector<std::pair<std::string, double>> phases;
};

Run spawn(const std::string& self, const std::string& mode, const fs::path& package,
          int maxFrames) {
    const std::string out =
        (fs::temp_directory_path() / ("sl-startup-" + std::to_string(getpid()))).string();
    std::vector<std::string> args{self, "--measure",      mode,
                                  out,  package.string(), std::to_string(maxFrames)};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    const std::int64_t start = monotonicNs();
    pid_t child = 0;
    Run run;
    if (posix_spawn(&child, self.c_str(), &quiet, nullptr, argv.data(), environ) != 0) return run;
    int status = 0;
    waitpid(child, &status, 0);
    posix_spawn_file_actions_destroy(&quiet);
    std::ifstream in(out);
    std::int64_t done = 0;
    long peak = 0;
    SlowestFrame& w = run.slowest;
    in >> done >> peak >> run.frames >> run.slowFrames >> w.workUs >> w.updateUs >> w.drawUs >>
        w.presentUs >> w.row >> run.latePictures;
    std::int64_t stamp = 0, last = start;
    std::string name;
    while (in >> stamp && std::getline(in >> std::ws, name)) {
        run.phases.emplace_back(name, static_cast<double>(stamp - last) / 1e6);
        last = stamp;
    }
    fs::remove(out);
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && done > 0;
    run.ms = static_cast<double>(done - start) / 1e6;
    run.peakMiB = static_cast<double>(peak) / 1024;
    return run;
}

// The run of median time, or of median peak memory, of `times` runs: start-up figures vary
// with the machine's load, peaks with how the decoding workers' moments of work fall.
Run median(const std::string& self, const std::string& mode, const fs::path& package, int times,
           int maxFrames = 100000, bool byMemory = false) {
    std::vector<Run> runs;
    for (int i = 0; i < times; ++i) runs.push_back(spawn(self, mode, package, maxFrames));
    std::sort(runs.begin(), runs.end(), [byMemory](const Run& a, const Run& b) {
        return byMemory ? a.peakMiB < b.peakMiB : a.ms < b.ms;
    });
    Run middle = runs[runs.size() / 2];
    middle.lowMiB = runs.front().peakMiB, middle.highMiB = runs.back().peakMiB;
    if (!byMemory)
        for (const Run& r : runs)
            middle.lowMiB = std::min(middle.lowMiB, r.peakMiB),
            middle.highMiB = std::max(middle.highMiB, r.peakMiB);
    return middle;
}

void row(const char* what, const Run& r, const char* unit, double value, const std::string& goal) {
    if (!r.ok) {
        std::printf("%-44s %10s   %s\n", what, "failed", goal.c_str());
        return;
    }
    std::printf("%-44s %8.1f %s   %s\n", what, value, unit, goal.c_str());
}

// Where a start's milliseconds go (mode "headless" or "windowed"): each step's median of
// `times` runs, and the fastest and slowest run of it.
int runTrace(const std::string& self, const std::string& mode, int times) {
    const fs::path book = packagesDir() / "book_1.en";
    std::vector<Run> runs;
    for (int i = 0; i < times; ++i) runs.push_back(spawn(self, mode, book, 100000));
    if (std::any_of(runs.begin(), runs.end(), [](const Run& r) { return !r.ok; })) {
        std::printf("a %s start failed\n", mode.c_str());
        return 1;
    }
    std::printf("\n%s start of book_1's chapter 1, step by step (ms; median, range of %d runs)\n\n",
                mode.c_str(), times);
    for (std::size_t p = 0; p < runs.front().phases.size(); ++p) {
        std::vector<double> ms;
        for (const Run& r : runs) ms.push_back(p < r.phases.size() ? r.phases[p].second : 0);
        std::sort(ms.begin(), ms.end());
        std::printf("%-48s %6.1f   %5.1f-%5.1f\n", runs.front().phases[p].first.c_str(),
                    ms[ms.size() / 2], ms.front(), ms.back());
    }
    std::vector<double> total;
    for (const Run& r : runs) total.push_back(r.ms);
    std::sort(total.begin(), total.end());
    std::printf("%-48s %6.1f   %5.1f-%5.1f\n", "first row on screen", total[total.size() / 2],
                total.front(), total.back());
    return 0;
}

// Chapter 1 played to its end headless; then, for a fair comparison, chapter 1 and a 5,000-row
// chapter made of its rows, each played for as many frames with the pictures settled every
// frame (settleDecodes): the same pictures held at the same frames, so what differs is what
// the longer script itself costs.
void headlessMemory(const std::string& self) {
    const fs::path book = packagesDir() / "book_1.en";
    // Peaks vary with how the workers' decoding falls against the budget's evictions.
    const int peakRuns = 5;
    const Run ch1 = median(self, "headless-end", book, peakRuns, 1'000'000, true);
    char goal[128];
    std::snprintf(goal, sizeof goal, "goal <= 100 MiB (%d frames; runs %.1f-%.1f)", ch1.frames,
                  ch1.lowMiB, ch1.highMiB);
    row("peak memory, chapter 1 headless", ch1, "MiB", ch1.peakMiB, goal);

    fs::path folder = fs::temp_directory_path() / ("sl-startup-book-" + std::to_string(getpid()));
    fs::create_directories(folder);
    std::size_t longText = 0;
    const fs::path longBook = makeLongChapter(5000, folder, longText);
    const int frames = std::max(ch1.frames, 1);
    const Run settled = median(self, "headless-settled", book, peakRuns, frames, true);
    const Run longRun = median(self, "headless-settled", longBook, peakRuns, frames, true);
    fs::remove_all(folder);
    std::snprintf(goal, sizeof goal, "pictures settled each frame (runs %.1f-%.1f)", settled.lowMiB,
                  settled.highMiB);
    row("peak memory, chapter 1 headless, settled", settled, "MiB", settled.peakMiB, goal);
    std::snprintf(goal, sizeof goal,
                  "goal within 10%% of chapter 1: %+.1f%% (script %.1f MB; runs %.1f-%.1f)",
                  settled.peakMiB > 0 ? (longRun.peakMiB / settled.peakMiB - 1) * 100 : 0.0,
                  static_cast<double>(longText) / 1e6, longRun.lowMiB, longRun.highMiB);
    row("peak memory, 5,000-row chapter headless", longRun, "MiB", longRun.peakMiB, goal);
}

int runAll(const std::string& self, bool smoke) {
    const fs::path book = packagesDir() / "book_1.en";
    const bool display = std::getenv("DISPLAY") != nullptr;
    std::printf("Start-up and memory (each a fresh process%s)\n\n",
                smoke ? "; smoke run" : "; times and headless peaks median of 5");
    if (smoke) {
        const Run headless = spawn(self, "headless", book, 100000);
        row("first row on screen, headless", headless, "ms", headless.ms, "goal <= 60 ms");
        return headless.ok ? 0 : 1;
    }
    const int times = 5;
    Run floor, windowed;
    if (display) {
        floor = median(self, "floor", book, times);
        windowed = median(self, "windowed", book, times);
    }
    const Run headless = median(self, "headless", book, times);
    char goal[128];
    if (display) {
        row("bare window, one frame presented (floor)", floor, "ms", floor.ms, "");
        std::snprintf(goal, sizeof goal, "goal <= floor + 60 = %.1f ms (floor + %.1f)",
                      floor.ms + 60, windowed.ms - floor.ms);
        row("first row on screen, windowed", windowed, "ms", windowed.ms, goal);
    } else {
        std::printf("%-44s %10s\n", "windowed figures", "no display: run under xvfb-run -a");
    }
    row("first row on screen, headless", headless, "ms", headless.ms, "goal <= 60 ms");

    std::printf("\n");
    if (display) {
        row("peak memory, bare window", floor, "MiB", floor.peakMiB, "");
        const Run win = spawn(self, "windowed-end", book, 100000);
        std::snprintf(goal, sizeof goal, "goal <= window + 80 = %.1f MiB; %zu pictures drawn late",
                      floor.peakMiB + 80, win.latePictures);
        row("peak memory, chapter 1 windowed", win, "MiB", win.peakMiB, goal);
        const SlowestFrame& w = win.slowest;
        std::snprintf(goal, sizeof goal,
                      "goal 0 (of %d frames; slowest %.1f ms at row %d: update %.1f, draw %.1f, "
                      "present %.1f)",
                      win.frames, static_cast<double>(w.workUs) / 1e3, w.row,
                      static_cast<double>(w.updateUs) / 1e3, static_cast<double>(w.drawUs) / 1e3,
                      static_cast<double>(w.presentUs) / 1e3);
        const char* slow = "frames over 16 ms, chapter 1 windowed";
        if (win.ok)
            std::printf("%-44s %8d      %s\n", slow, win.slowFrames, goal);  // a count
        else
            row(slow, win, "", 0, goal);
    }
    headlessMemory(self);
    return 0;
}

}  // namespace
}  // namespace sl

int main(int argc, char** argv) {
    sl::mainEnteredNs = sl::monotonicNs();
    std::vector<std::string> args(argv, argv + argc);
    if (args.size() == 6 && args[1] == "--measure")
        return sl::runChild(args[2], args[3], args[4], std::stoi(args[5]));
    const std::string self = std::filesystem::canonical("/proc/self/exe").string();
    if (args.size() == 3 && args[1] == "--long-chapter") {
        std::size_t bytes = 0;
        const std::filesystem::path file = sl::makeLongChapter(5000, args[2], bytes);
        std::printf("%s\n", file.empty() ? "cannot be written" : file.c_str());
        return file.empty() ? 1 : 0;
    }
    if (args.size() >= 2 && args[1] == "--memory") {
        sl::headlessMemory(self);
        return 0;
    }
    if (args.size() >= 2 && args[1] == "--trace") {
        const int runs = args.size() >= 3 ? std::stoi(args[2]) : 9;
        const int failed = sl::runTrace(self, "headless", runs);
        if (!std::getenv("DISPLAY")) return failed;
        return sl::runTrace(self, "windowed", runs) | failed;
    }
    const bool smoke = std::any_of(args.begin(), args.end(), [](const std::string& a) {
        return a.rfind("--benchmark_min_time", 0) == 0 || a == "--smoke";
    });
    return sl::runAll(self, smoke);
}
