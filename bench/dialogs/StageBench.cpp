// The gameplay stage playing the demo book from its package, drawn by the software renderer
// at 540×960:
//  - a frame on the busiest rows while they wait (Leo with two choices showing shares; Iris
//    with her card and two timed choices whose rings run down; Maya's line waiting for a
//    tap; chapter 2's dress-up preview of three outfits), with the heap allocations each
//    frame makes;
//  - from opening the package to the first line on screen.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "support/AllocationCounter.h"
#include "app/gameplay/GamePlayStage.h"
#include "app/play/PlayDirector.h"
#include "app/play/PlaySession.h"
#include "platform/audio/AudioDevice.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/render/Renderer.h"
#include "story/autoplay/AutoChoice.h"
#include "story/autoplay/AutoClicker.h"
#include "story/interpreter/DialogController.h"

namespace {

std::string chapterPackage() {
    return std::string(STORYLOOM_BUILD_DIR) + "/packages/book_1.en";
}

struct Stage {
    // Without drawEveryFrame only the rows measured are drawn, so getting there is quick.
    explicit Stage(std::vector<int> choices, bool drawEveryFrame = false, int chapter = 1) {
        sl::setConsoleLogLevel(sl::LogLevel::warning);
        engine.setService(std::make_unique<sl::Renderer>(engine, 540, 960));
        engine.setService(std::make_unique<sl::AudioDevice>(engine, sl::AudioDevice::Mode::silent));
        engine.service<sl::Input>();
        sl::PlaySettings settings;
        settings.package = chapterPackage();
        settings.choices = std::move(choices);
        settings.chapter = chapter;
        session =
            std::make_unique<sl::PlaySession>(engine, settings, std::filesystem::path{}, true);
        session->setDrawEveryFrame(drawEveryFrame);
        opened = static_cast<bool>(session->open());
        drawEveryFrame_ = drawEveryFrame;
    }
    // Plays until the row is entered and has stood for `settle` seconds; then nobody taps.
    bool playTo(int desID, double settle) {
        if (!opened) return false;
        sl::DialogController& controller = *session->stage()->dialogController();
        for (int frame = 0; frame < 60 * 600 && controller.GetCurrectDesID() != desID; ++frame)
            engine.runFrame();
        if (controller.GetCurrectDesID() != desID) return false;
        // Nobody taps or chooses from here on: the row waits.
        session->director()->tapLines = false;
        session->director()->chooseFirst = false;
        session->stage()->autoClicker()->SetON(false);
        session->stage()->autoChoice()->SetON(false);
        if (!drawEveryFrame_)
            engine.joinPhase(sl::FramePhase::render, engine.service<sl::Renderer>());
        engine.runFrames(static_cast<int>(settle * 60));
        return controller.GetCurrectDesID() == desID;
    }

    sl::Engine engine{sl::Clock::fixedStep(1.0 / 60.0)};
    std::unique_ptr<sl::PlaySession> session;
    bool opened = false;
    bool drawEveryFrame_ = false;
};

void waitingFrames(benchmark::State& state, std::vector<int> choices, int desID, double settle,
                   int chapter = 1) {
    Stage stage(std::move(choices), false, chapter);
    if (!stage.playTo(desID, settle)) {
        state.SkipWithError("the chapter did not reach the row (are the packages built?)");
        return;
    }
    long long frames = 0;
    std::uint64_t allocated = 0;
    for (auto _ : state) {
        std::uint64_t before = sl::bench::allocationCount();
        stage.engine.runFrame();
        allocated += sl::bench::allocationCount() - before;
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocated) / static_cast<double>(frames);
}

// Row 160: Leo, his bubble and two choices with shares, waiting for the player's choice.
void BM_Row160ChoicesWaiting(benchmark::State& state) {
    waitingFrames(state, {1, 0}, 160, 3);
}
BENCHMARK(BM_Row160ChoicesWaiting)->Unit(benchmark::kMicrosecond);

// Row 400: Iris on her card, two timed choices whose rings run down (8 s), the line's timer.
void BM_Row400TimedChoices(benchmark::State& state) {
    waitingFrames(state, {1, 1, 0}, 400, 2);
}
BENCHMARK(BM_Row400TimedChoices)->Unit(benchmark::kMicrosecond)->Iterations(300);

// Row 60: Maya's line fully shown, waiting for a tap.
void BM_Row60WaitingForTap(benchmark::State& state) {
    waitingFrames(state, {}, 60, 4);
}
BENCHMARK(BM_Row60WaitingForTap)->Unit(benchmark::kMicrosecond);

// Chapter 2, row 70: the player's character in three candidate outfits (the third paid, on
// its gold card), waiting for a tap on one.
void BM_Chapter2DressUpPreview(benchmark::State& state) {
    waitingFrames(state, {}, 70, 2, 2);
}
BENCHMARK(BM_Chapter2DressUpPreview)->Unit(benchmark::kMicrosecond);

// Opening the package, reading and mapping the chapter, building the scene, loading the
// chapter's resources, and the frames until the first row's line is entered and drawn.
void BM_OpenToFirstLine(benchmark::State& state) {
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        Stage stage({}, true);
        if (!stage.opened) {
            state.SkipWithError("the package cannot be opened (are the packages built?)");
            return;
        }
        sl::PlayDirector& director = *stage.session->director();
        int frames = 0;
        while (director.rowsEntered() == 0 && frames < 30) {
            stage.engine.runFrame();
            ++frames;
        }
        stage.engine.runFrame();  // the frame that draws it
        auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        state.counters["frames"] = frames + 1;
    }
}
BENCHMARK(BM_OpenToFirstLine)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
