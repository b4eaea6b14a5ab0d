// Entering a row through DoAction with the recording presenter of the tests: key data, sound,
// music, camera, scene effect, background and the hand-over of the line. The rows are those of
// the synthetic 3,000-row chapter, entered one after another.
#include <benchmark/benchmark.h>

#include <memory>

#include "SyntheticChapter.h"
#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/Camera2D.h"
#include "platform/render/Image.h"
#include "story/RecordingDialog.h"
#include "story/StoryScene.h"
#include "story/data/GamePlayerStore.h"
#include "story/interpreter/DialogController.h"

namespace {

using namespace sl;

class CountingAudio : public IStoryAudio {
  public:
    void PlaySoundEffect(std::string_view name) override { sounds += name.size(); }
    void changeBGMusic(std::string_view name) override { music += name.size(); }
    size_t sounds = 0, music = 0;
};

struct Stage {
    explicit Stage(bool keepKeyData, bool keepCameraMoves = false) {
        MasterData script = storybench::syntheticChapter();
        for (ActionList& row : script.actionList) {
            if (!keepKeyData) row.action.key_data.clear();
            if (!keepCameraMoves) row.action.camera.cameraMovement = false;
        }
        rows = std::make_shared<ChapterScript>(std::move(script));
        Scene& scene = engine.scenes().activeScene();
        Node& dialogs = scene.createNode("Dialogs");
        std::vector<Dialog*> list;
        for (auto type :
             {Utils::DIALOG_TYPE::left_dialog, Utils::DIALOG_TYPE::right_dialog,
              Utils::DIALOG_TYPE::aside_dialog, Utils::DIALOG_TYPE::chapter_complete_dialog}) {
            auto& d = dialogs.createChild("d").addComponent<storytest::RecordingDialog>(type);
            presenters.push_back(&d);
            list.push_back(&d);
        }
        controller = &scene.createNode("DialogController").addComponent<DialogController>();
        controller->setAvailableDialogs(list);
        controller->setChapterScript(rows);
        controller->setAudio(&audio);
        controller->setChapterResources(&resources);
        controller->setBackgroundImage(&scene.createNode("Background").addComponent<Image>());
        controller->setGamePlayCamera(&scene.createNode("Camera").addComponent<Camera2D>());
        for (int i = 0; i < 30; ++i)
            resources.content[{ChapterResourceType::BackgroundImage, "bg_" + std::to_string(i)}] =
                Sprite{};
        GamePlayerStore::setPreferenceStore(&prefs);
    }
    ~Stage() { GamePlayerStore::setPreferenceStore(nullptr); }

    void trim() {
        for (auto* p : presenters)
            if (p->lines.size() > 4096) p->lines.clear();
    }

    Engine engine{Clock::fixedStep()};
    storytest::TempFolder folder;
    PreferenceStore prefs{folder.path()};
    CountingAudio audio;
    storytest::MapResources resources;
    std::shared_ptr<ChapterScript> rows;
    std::vector<storytest::RecordingDialog*> presenters;
    DialogController* controller = nullptr;
};

void enterRows(benchmark::State& state, bool keyData, bool cameraMoves = false) {
    Stage stage(keyData, cameraMoves);
    const auto& list = stage.rows->Script().actionList;
    size_t i = 0;
    for (auto _ : state) {
        stage.controller->DoAction(list[i]);
        if (++i == list.size()) i = 0;
        if ((i & 1023) == 0) stage.trim();
        // Rows are frames apart in play; a frame lets ended tweens go (not timed).
        if ((i & 15) == 0) {
            state.PauseTiming();
            stage.engine.runFrame();
            state.ResumeTiming();
        }
    }
    benchmark::DoNotOptimize(stage.audio.music);
    state.counters["rows"] = static_cast<double>(list.size());
}

// Rows as most are: a line, music, now and then a sound or a new background.
void doActionPlainRows(benchmark::State& state) {
    enterRows(state, false);
}

// With the chapter's camera moves kept: one row in twenty starts three tweens.
void doActionWithCameraMoves(benchmark::State& state) {
    enterRows(state, false, true);
}

// With the chapter's key data kept: one row in five stores a choice, which is a write to the
// preference store (its own database transaction).
void doActionWithKeyData(benchmark::State& state) {
    enterRows(state, true);
}

// The default advance: the lookup of the next row, then DoAction.
void nextActionAlongTheChapter(benchmark::State& state) {
    Stage stage(false);
    stage.controller->GoToActionByIndex(0);
    int last = stage.controller->TotalActionCount() - 1;
    int n = 0;
    for (auto _ : state) {
        if (stage.controller->CurrentActionIndex() == last)
            stage.controller->setCurrentActionIndex(0);
        stage.controller->NextAction();
        if ((++n & 1023) == 0) stage.trim();
    }
}

}  // namespace

BENCHMARK(doActionPlainRows);
BENCHMARK(doActionWithCameraMoves);
BENCHMARK(doActionWithKeyData);
BENCHMARK(nextActionAlongTheChapter);

BENCHMARK_MAIN();
