/*
 * Wires a whole story interpreter together so that a test can play a script and read back what
 * happened. play() hands the script to the controller, which works through the presenters,
 * resources and audio set in the constructor. Presenters and audio write to one shared journal, so
 * the order of lines, hides and sounds can be checked across them.
 */
#pragma once
// A gameplay scene for interpreter tests on the fixed-step clock: the interpreter, one
// recording presenter per dialog type, the story camera with its screen effect and cover, a
// background picture, chapter resources and audio that record what they are asked, and a
// preference store in a fresh temporary folder.
#include <unistd.h>

#include <any>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/Camera2D.h"
#include "platform/render/CoverEffect.h"
#include "platform/render/Image.h"
#include "story/Fixtures.h"
#include "story/RecordingDialog.h"
#include "story/data/GamePlayerStore.h"
#include "story/effects/CameraEffect.h"
#include "story/interpreter/DialogController.h"
#include "story/interpreter/IChapterResources.h"
#include "story/interpreter/StoryOutputs.h"

namespace sl::storytest {

// Holds only a reference to the journal, which therefore has to outlive it.
class RecordingAudio : public IStoryAudio {
  public:
    explicit RecordingAudio(std::vector<std::string>& journal) : journal_(journal) {}
    void PlaySoundEffect(std::string_view audioName) override {
        journal_.push_back("sound " + std::string(audioName));
    }
    void changeBGMusic(std::string_view musicID) override {
        journal_.push_back("music " + std::string(musicID));
    }

  private:
    std::vector<std::string>& journal_;
};

// A test fills content beforehand. asked keeps each name passed to GetResource in order, whether
// it was found or not.
class MapResources : public IChapterResources {
  public:
    // The pointer leads into the map and stays valid while that entry exists, even when others are
    // added. Null means there is no such entry.
    const std::any* GetResource(ChapterResourceType type, std::string_view name) override {
        asked.push_back(std::string(name));
        auto it = content.find({type, std::string(name)});
        return it == content.end() ? nullptr : &it->second;
    }
    std::unique_ptr<Node> CopyResource(ChapterResourceType, std::string_view) override {
        return nullptr;
    }
    std::map<std::pair<ChapterResourceType, std::string>, std::any> content;
    std::vector<std::string> asked;
};

class TempFolder {
  public:
    TempFolder() {
        static int counter = 0;
        // The process id keeps test programs running side by side apart, and the counter does the
        // same for several folders within one program.
        path_ = std::filesystem::temp_directory_path() /
                ("storyloom-story-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        // Process ids come round again, so a folder left by an earlier run is cleared before use.
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        // With an error_code a failed removal is ignored. The other overload could throw out of a
        // destructor.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

class StoryScene {
  public:
    StoryScene() : prefs(folder.path()), audio(journal) {
        GamePlayerStore::setPreferenceStore(&prefs);
        Scene& scene = engine.scenes().activeScene();
        Node& cameraNode = scene.createNode("StoryCamera");
        camera = &cameraNode.addComponent<Camera2D>();
        cover = &cameraNode.addComponent<CoverEffect>();
        effect = &cameraNode.addComponent<CameraEffect>();
        effect->setTransitionMaterial(cover);
        effect->setEnabled(false);
        background = &scene.createNode("Background").addComponent<Image>();
        Node& dialogs = scene.createNode("Dialogs");
        std::vector<Dialog*> registered;
        for (int type = 0; type <= 13; ++type) {
            auto t = static_cast<Utils::DIALOG_TYPE>(type);
            // Tutorial and dependent-key lines have no presenter in the chapter player.
            if (t == Utils::DIALOG_TYPE::tutorial_message_dialog ||
                t == Utils::DIALOG_TYPE::dependent_key_dialog)
                continue;
            // The node owns the presenter. The controller and the presenters map only hold plain
            // pointers to it.
            auto& d = dialogs.createChild(std::string(Utils::dialogTypeName(t)))
                          .addComponent<RecordingDialog>(t, &journal);
            presenters[t] = &d;
            registered.push_back(&d);
        }
        controller = &scene.createNode("DialogController").addComponent<DialogController>();
        controller->setAvailableDialogs(registered);
        controller->setBackgroundImage(background);
        controller->setChapterResources(&resources);
        controller->setAudio(&audio);
        controller->setEffect(effect);
    }
    // The store was registered as a plain pointer, which must not be left behind once prefs is
    // gone.
    ~StoryScene() { GamePlayerStore::setPreferenceStore(nullptr); }

    // Recorded lines point into the script, so they can be read only as long as the script is kept
    // alive.
    void play(const std::string& fixture) {
        controller->setChapterScript(std::make_shared<ChapterScript>(loadFixture(fixture)));
    }
    void play(ChapterScript script) {
        controller->setChapterScript(std::make_shared<ChapterScript>(std::move(script)));
    }
    // at() throws for the two types that were given no presenter.
    RecordingDialog& presenter(Utils::DIALOG_TYPE type) { return *presenters.at(type); }
    int currentDesID() const { return controller->GetCurrectDesID(); }
    // Counts 60 frames to the second, and the 0.5 rounds to the nearest: 0.33 s is 19.8 frames and
    // runs 20.
    void runSeconds(double seconds) { engine.runFrames(static_cast<int>(seconds * 60 + 0.5)); }

    Engine engine{Clock::fixedStep()};
    // The folder comes before prefs and the journal before audio, because members are built in
    // this order and the later ones use the earlier.
    TempFolder folder;
    PreferenceStore prefs;
    std::vector<std::string> journal;
    RecordingAudio audio;
    MapResources resources;
    Camera2D* camera = nullptr;
    CoverEffect* cover = nullptr;
    CameraEffect* effect = nullptr;
    Image* background = nullptr;
    DialogController* controller = nullptr;
    std::map<Utils::DIALOG_TYPE, RecordingDialog*> presenters;
};

}  // namespace sl::storytest
