#pragma once
// The row interpreter of the gameplay scene. It holds the chapter script and the index of the
// current row, and a registry from dialog type to presenter. Entering a row runs its
// sub-actions in a fixed order — key data (which may jump), sound, music, camera, scene effect,
// background — and hands the line to its presenter. It never advances by itself: presenters,
// scene fades, choices, jumps, auto play and the chapter controller call it.
//
// Scene wiring: add it to a node, then give it the script, the presenters, the background,
// the chapter resources, the audio, the camera and the screen effect.
#include <functional>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "story/script/ChapterScript.h"

namespace sl {

class Camera2D;
class CameraEffect;
class Dialog;
class IChapterResources;
class IStoryAudio;
class Image;

class DialogController : public Component {
  public:
    static constexpr std::string_view singletonName = "DialogController";
    static constexpr std::string_view musicPrefix = "bg_music_";
    // Seconds an `auto` scene effect waits before the next row.
    static constexpr double autoAdvanceDelay = 3.0;

    ~DialogController() override;

    // The live interpreter; logs when there is none.
    static DialogController* Instance();
    static DialogController* instanceOrNull() { return instance_; }

    // --- scene settings ---
    void setChapterScript(std::shared_ptr<ChapterScript> script);
    ChapterScript* chapterScript() const { return chapterScript_.get(); }
    const std::shared_ptr<ChapterScript>& sharedChapterScript() const { return chapterScript_; }
    // The presenters of the scene; the registry is rebuilt from them (one per type, the first
    // listed wins).
    void setAvailableDialogs(std::vector<Dialog*> dialogs);
    const std::vector<Dialog*>& AvailableDialogs() const { return availableDialogs_; }
    Dialog* registeredDialog(Utils::DIALOG_TYPE type) const;
    // The full-screen background picture (an image on a world node).
    void setBackgroundImage(Image* background) { backgroundImage_ = background; }
    Image* BackgroundImage() const { return backgroundImage_; }
    void setChapterResources(IChapterResources* resources) { resources_ = resources; }
    IChapterResources* chapterResources() const { return resources_; }
    void setAudio(IStoryAudio* audio) { audio_ = audio; }
    // The story camera; the scene's main camera when none is set by the time the scene starts.
    void setGamePlayCamera(Camera2D* camera) { camera_ = camera; }
    Camera2D* GamePlayCamera() const { return camera_; }
    void setEffect(CameraEffect* effect) { effect_ = effect; }
    CameraEffect* Effect() const { return effect_; }

    // --- derived values ---
    int BookID() const;
    int ChapterID() const;
    int CurrentActionIndex() const { return currentActionIndex_; }
    // Clamped to the rows: negative (or no script) gives 0, past the end the last index.
    void setCurrentActionIndex(int index);
    int TotalActionCount() const;
    // The current row; the first row (with a warning) when the index holds none; null only
    // when there are no rows.
    const ActionList* CurrectAction() const;
    int GetCurrectDesID() const;
    int NextActionIndex() const;
    const ActionList* DefaultNextAction() const;
    int GetActionIndexbyDesID(int desID) const;
    Dialog* ActiveDialog() const { return activeDialog_; }
    // How many times a row was entered (the same row entered again counts again).
    unsigned rowEntries() const { return rowEntries_; }
    Dialog* PreviousDialog() const { return previousDialog_; }
    // An overlay that never takes charge (a banner) gives the screen back to the presenter
    // before it.
    void restorePreviousDialog() { activeDialog_ = previousDialog_; }

    // --- operations ---
    // Follows the default link when it leads to a later row; otherwise switches auto play off.
    void NextAction();
    void GoToActionByID(int desID);
    // Enters a row to resume at, first showing the background of the nearest row before it
    // that names one, so a row that keeps the current picture is not shown on an empty one.
    void ResumeAtActionByID(int desID);
    void GoToActionByIndex(int index);
    // Enters the row at the index the text names when it is a decimal integer of 0 or more.
    void GoToActionByIndex(std::string_view indexText);
    void RedoThisAction();
    void DoAction(const ActionList& row);
    void DelayAction(double time, std::function<void()> action);

    // Applies a row's key data; true when the rest of the row is to be applied. A load-row jump
    // enters its target before this returns.
    bool processKeys(const std::vector<KeyDataActionType>& keyData);
    void loadSceneEffect(const SceneActionType& scene);
    void loadBackgroundImage(const BackgroundActionType& background);
    void loadCameraAnimation(const CameraActionType& camera);

    // A presenter going away.
    void forgetDialog(const Dialog& dialog);
    // A camera, picture or effect going away (told by the engine).
    void forgetObject(const void* object);

  protected:
    void awake() override;
    void start() override;

  private:
    bool hasRows() const { return chapterScript_ && chapterScript_->RowCount() > 0; }
    // Follows the load-row jumps from a row; returns the row whose other steps apply, or null.
    const ActionList* followJumps(const ActionList& row);
    void applyRow(const ActionList& row);
    void callDialog(const DialogActionType& line);
    void reportEmptyDialog(const ActionList& row);
    void reportJumpCycle(const std::vector<int>& trail) const;
    void switchAutoPlayOff();
    Camera2D* findMainCamera() const;
    // Calls back after a screen fade or a delay, unless the interpreter is gone by then.
    std::function<void()> advanceLater();
    Routine delayRoutine(double time, std::function<void()> action);

    static inline DialogController* instance_ = nullptr;

    std::shared_ptr<ChapterScript> chapterScript_;
    std::vector<Dialog*> availableDialogs_;
    std::map<Utils::DIALOG_TYPE, Dialog*> dialogDictionary_;
    Image* backgroundImage_ = nullptr;
    IChapterResources* resources_ = nullptr;
    IStoryAudio* audio_ = nullptr;
    Camera2D* camera_ = nullptr;
    CameraEffect* effect_ = nullptr;
    int currentActionIndex_ = 0;
    unsigned rowEntries_ = 0;
    Dialog* activeDialog_ = nullptr;
    Dialog* previousDialog_ = nullptr;

    std::vector<int> jumpTrail_;  // row indices of the jumps of one entry
    // Rows with an empty dialog list already reported, for the script revision they belong to.
    std::vector<int> emptyDialogRowsLogged_;
    const ChapterScript* loggedScript_ = nullptr;
    unsigned loggedRevision_ = 0;
    std::string musicName_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace sl
