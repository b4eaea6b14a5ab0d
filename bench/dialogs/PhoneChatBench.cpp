// The busiest phone chat: the gameplay scene with its chat presenter given a pool of 32
// bubbles and a short push, so 30 bubbles stand on screen while the last row waits with two
// choices; drawn by the software renderer at 540×960, with the heap allocations per frame.
#include <benchmark/benchmark.h>

#include <fmt/format.h>

#include <memory>
#include <string>

#include "app/gameplay/GamePlayComponents.h"
#include "app/gameplay/GamePlayStage.h"
#include "dialogs/im/IMDialogSystem.h"
#include "platform/audio/AudioDevice.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/package/BuiltInResources.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/AlphaGroup.h"
#include "platform/render/Renderer.h"
#include "platform/template/Instantiate.h"
#include "story/data/GamePlayerStore.h"
#include "story/interpreter/DialogController.h"
#include "support/AllocationCounter.h"

namespace {

constexpr int bubbles = 30;

// The chat: 30 rows from both sides, the last with two choices.
std::string chatScript() {
    std::string rows;
    for (int i = 1; i <= bubbles; ++i) {
        std::string choices =
            i < bubbles ? "" : R"(, "text_choice": [
              {"choice_id": 1, "choice_next_desc_id": 1, "choice_content": "\"On my way!\""},
              {"choice_id": 2, "choice_next_desc_id": 1, "choice_content": "\"Five more minutes.\""}])";
        rows += fmt::format(
            R"({}{{"des_id": {}, "next_des_id": {}, "action": {{"dialog": [{{"type_id": {},
               "title": "{}", "content": "Message {} of the longest chat on Lantern Street."{}}}]}}}})",
            i == 1 ? "" : ",", i, i + 1, i % 2 ? 11 : 10, i % 2 ? "Theo" : "", i, choices);
    }
    return R"({"book_id": 1, "chapter_id": 9, "actionList": [)" + rows + "]}";
}

// The scene as the game builds it, with a pool that holds the whole chat.
std::unique_ptr<sl::Node> busyChatScene() {
    auto text = sl::BuiltInResources::shared().loadText("Scenes/GamePlayScene");
    if (!text) return nullptr;
    std::string scene(*text);
    // Each setting is changed where it first follows `after`; a scene laid out otherwise
    // leaves the benchmark without its bubbles, which it reports.
    auto patch = [&](std::string_view after, std::string_view from, std::string_view to) {
        auto start = scene.find(after);
        auto at = start == std::string::npos ? start : scene.find(from, start);
        if (at != std::string::npos) scene.replace(at, from.size(), to);
    };
    patch(R"("prefab": "chat")", R"("size": 5)", R"("size": 32)");
    // Bubbles stacked 40 apart whatever their height, so that all 30 stand on screen.
    patch(R"("type": "IMDialogSystem")", R"("pushDistance": 300)",
          R"("pushDistance": 40, "bubbleGap": -10000)");
    patch(R"("type": "IMDialogSystem")", R"("recycleAbove": 500)", R"("recycleAbove": 5000)");
    auto document = sl::parseTemplate(scene, "GamePlayScene");
    if (!document) return nullptr;
    return sl::instantiate(*document, {&sl::BuiltInResources::shared(), nullptr});
}

// Frames of the chat standing still (`redraw` false: the renderer keeps the last frame), or
// each one drawn in full because a pixel of the phone's shade changes (what a frame costs
// while a bubble slides in).
void phoneChatFrames(benchmark::State& state, bool redraw) {
    sl::setConsoleLogLevel(sl::LogLevel::warning);
    sl::Engine engine{sl::Clock::fixedStep(1.0 / 60.0)};
    engine.setService(std::make_unique<sl::Renderer>(engine, 540, 960));
    engine.setService(std::make_unique<sl::AudioDevice>(engine, sl::AudioDevice::Mode::silent));
    engine.service<sl::Input>();
    auto folder = std::filesystem::temp_directory_path() / "storyloom-phone-chat-bench";
    std::filesystem::remove_all(folder);
    sl::PreferenceStore prefs(folder);
    sl::GamePlayerStore::setPreferenceStore(&prefs);
    sl::registerGamePlayComponents();
    auto root = busyChatScene();
    auto script = sl::ChapterScript::parse(chatScript(), "bench");
    if (!root || !script) {
        state.SkipWithError("the scene or the chat cannot be made");
        return;
    }
    engine.scenes().activeScene().addNode(std::move(root));
    sl::DialogController* controller = sl::GamePlayStage::instance()->dialogController();
    controller->setChapterScript(std::make_shared<sl::ChapterScript>(std::move(*script)));
    engine.runFrame();
    for (int i = 0; i < bubbles; ++i) {
        controller->GoToActionByIndex(i);
        engine.runFrames(30);
    }
    engine.runFrames(120);  // the last bubble revealed, the choices in
    auto* chat = engine.scenes().activeScene().findInDescendants("IMDialogSystem");
    auto* im = chat ? chat->getComponent<sl::IMDialogSystem>() : nullptr;
    auto* shade = engine.scenes().activeScene().findInDescendants("Phone");
    auto* frame = shade ? shade->getComponent<sl::AlphaGroup>() : nullptr;
    if (redraw && !frame) {
        state.SkipWithError("the scene has no phone to shade");
        return;
    }
    long long frames = 0;
    std::uint64_t allocated = 0;
    for (auto _ : state) {
        if (redraw) frame->setAlpha(frames % 2 ? 1.0f : 0.999f);
        std::uint64_t before = sl::bench::allocationCount();
        engine.runFrame();
        allocated += sl::bench::allocationCount() - before;
        ++frames;
    }
    std::size_t onScreen = im ? im->onScreenMessageBox().size() : 0;
    if (onScreen != bubbles) state.SkipWithError("the chat does not stand on screen whole");
    state.counters["bubbles_on_screen"] = static_cast<double>(onScreen);
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocated) / static_cast<double>(frames);
    sl::GamePlayerStore::setPreferenceStore(nullptr);
}

void BM_PhoneChat30BubblesWaiting(benchmark::State& state) {
    phoneChatFrames(state, false);
}
BENCHMARK(BM_PhoneChat30BubblesWaiting)->Unit(benchmark::kMicrosecond);

void BM_PhoneChat30BubblesDrawnEveryFrame(benchmark::State& state) {
    phoneChatFrames(state, true);
}
BENCHMARK(BM_PhoneChat30BubblesDrawnEveryFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
