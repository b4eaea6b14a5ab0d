/*
 * Plays a chapter row by row. It holds the index of the current row; NextAction and the jumps move
 * it and run DoAction, which first settles load-row jumps and then applies the remaining row:
 * sound, camera, scene effect, background and last the line, handed to the presenter registered
 * for its type. Control returns when a presenter or a finished scene effect asks for the next row.
 * Presenters, camera, picture and effect are plain pointers, so forgetDialog and forgetObject must
 * clear them when their objects go away.
 */
#include "story/interpreter/DialogController.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <iterator>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera2D.h"
#include "platform/render/Image.h"
#include "platform/render/Sprite.h"
#include "platform/tween/TweenManager.h"
#include "story/data/KeyDataRules.h"
#include "story/effects/CameraEffect.h"
#include "story/effects/CameraMove.h"
#include "story/interpreter/Dialog.h"
#include "story/interpreter/IChapterResources.h"
#include "story/interpreter/StoryOutputs.h"

namespace sl {
namespace {

// Tells the live interpreter when a camera, picture or effect it points at goes away.
class StoryObjectWatch : public EngineService {
  public:
    // The address is only compared, never followed, since the object is going away.
    void onDestroyed(const void* object) override {
        if (DialogController* controller = DialogController::instanceOrNull())
            controller->forgetObject(object);
    }
};

// Converts to the Component base before the type is lost. With several base classes the derived
// address can differ, and comparing that one in forgetObject could miss.
const void* identity(const Component* component) {
    return component;
}

}  // namespace

DialogController::~DialogController() {
    // A duplicate turned away by awake() must not clear the pointer to the live instance when it
    // is destroyed.
    if (instance_ == this) instance_ = nullptr;
}

DialogController* DialogController::Instance() {
    if (!instance_) logError("{} Instance not instantiate!", singletonName);
    return instance_;
}

void DialogController::awake() {
    if (instance_ && instance_ != this) {
        logWarning("There are two instance of {}! The new one is removed.", singletonName);
        destroy();
        return;
    }
    instance_ = this;
    // The result is not used; the call is for the watch itself, which passes destroyed objects to
    // forgetObject.
    engine().service<StoryObjectWatch>();
}

void DialogController::start() {
    // A camera set beforehand is kept; the search is only a fallback.
    if (!camera_) camera_ = findMainCamera();
    // The first reveal of the chapter starts from a covered screen.
    if (effect_) effect_->setCutoff(1);
}

Camera2D* DialogController::findMainCamera() const {
    Scene* scene = node().scene();
    if (!scene) return nullptr;
    std::vector<Camera2D*> cameras;
    scene->root().getComponentsInChildren(cameras);
    // The lowest depth wins and a tie keeps the first one found: depths 1, 0, 0 give the second
    // camera.
    Camera2D* main = nullptr;
    for (Camera2D* camera : cameras)
        if (!main || camera->depth() < main->depth()) main = camera;
    return main;
}

void DialogController::forgetObject(const void* object) {
    if (object == identity(camera_)) camera_ = nullptr;
    if (object == identity(backgroundImage_)) backgroundImage_ = nullptr;
    if (object == identity(effect_)) effect_ = nullptr;
}

// --- scene settings ---

void DialogController::setChapterScript(std::shared_ptr<ChapterScript> script) {
    chapterScript_ = std::move(script);
}

void DialogController::setAvailableDialogs(std::vector<Dialog*> dialogs) {
    // Nulls go first because the loop below calls every presenter for its type.
    std::erase(dialogs, nullptr);
    availableDialogs_ = std::move(dialogs);
    dialogDictionary_.clear();
    for (Dialog* dialog : availableDialogs_) {
        // The first presenter of a type keeps it. The same presenter listed twice is no conflict
        // and gives no warning.
        auto [it, added] = dialogDictionary_.try_emplace(dialog->RespondingDialogType(), dialog);
        if (!added && it->second != dialog)
            logWarning("DialogController: a second presenter for dialog type {} is ignored",
                       static_cast<int>(dialog->RespondingDialogType()));
    }
}

Dialog* DialogController::registeredDialog(Utils::DIALOG_TYPE type) const {
    auto it = dialogDictionary_.find(type);
    return it == dialogDictionary_.end() ? nullptr : it->second;
}

// Called from the Dialog destructor, when the derived presenter is already gone, so only its
// address may be used here.
void DialogController::forgetDialog(const Dialog& dialog) {
    std::erase(availableDialogs_, &dialog);
    std::erase_if(dialogDictionary_, [&](const auto& entry) { return entry.second == &dialog; });
    if (activeDialog_ == &dialog) activeDialog_ = nullptr;
    if (previousDialog_ == &dialog) previousDialog_ = nullptr;
}

// --- derived values ---

int DialogController::BookID() const {
    return chapterScript_ ? chapterScript_->Script().book_id : 0;
}

int DialogController::ChapterID() const {
    return chapterScript_ ? chapterScript_->Script().chapter_id : 0;
}

int DialogController::TotalActionCount() const {
    return chapterScript_ ? chapterScript_->RowCount() : 0;
}

// Clamps instead of refusing: with 5 rows, 9 becomes 4 and -1 becomes 0. A failed lookup, which
// gives -1, therefore enters the first row.
void DialogController::setCurrentActionIndex(int index) {
    int count = TotalActionCount();
    if (index < 0 || count == 0)
        index = 0;
    else if (index >= count)
        index = count - 1;
    currentActionIndex_ = index;
}

// Null when there is no script or it has no rows, so callers that dereference the result check
// hasRows() first.
const ActionList* DialogController::CurrectAction() const {
    const ActionList* row =
        chapterScript_ ? chapterScript_->GetActionAtIndex(currentActionIndex_) : nullptr;
    if (row) return row;
    logWarning("Action not exist! Returning first row");
    return chapterScript_ ? chapterScript_->GetActionAtIndex(0) : nullptr;
}

int DialogController::GetCurrectDesID() const {
    const ActionList* row = CurrectAction();
    return row ? row->des_id : 0;
}

int DialogController::GetActionIndexbyDesID(int desID) const {
    if (!chapterScript_ || !chapterScript_->GetActionAtIndex(currentActionIndex_)) return -1;
    return chapterScript_->GetActionIndexbyDesID(desID);
}

// Gives -1 when there is no script or no current row, which NextAction treats as the end of the
// chapter.
int DialogController::NextActionIndex() const {
    if (!chapterScript_) return -1;
    const ActionList* row = chapterScript_->GetActionAtIndex(currentActionIndex_);
    return row ? chapterScript_->GetActionIndexbyDesID(row->next_des_id) : -1;
}

const ActionList* DialogController::DefaultNextAction() const {
    return chapterScript_ ? chapterScript_->GetActionAtIndex(NextActionIndex()) : nullptr;
}

// --- operations ---

void DialogController::NextAction() {
    if (!hasRows()) return;
    int next = NextActionIndex();
    // The default link only moves forward: no successor, the same or an earlier row ends it.
    if (next <= currentActionIndex_) {
        switchAutoPlayOff();
        return;
    }
    setCurrentActionIndex(next);
    DoAction(*CurrectAction());
}

void DialogController::GoToActionByID(int desID) {
    GoToActionByIndex(GetActionIndexbyDesID(desID));
}

// Rows before the target are not played, so the background they would have left is restored first.
// The search runs backwards from the row before the target: for target index 7 with pictures
// changed at 2 and 5, it loads 5. The target's own picture comes with DoAction. An unknown id
// starts the loop at -2, so nothing is restored and the first row is entered.
void DialogController::ResumeAtActionByID(int desID) {
    if (!hasRows()) return;
    const auto& rows = chapterScript_->Script().actionList;
    for (int i = GetActionIndexbyDesID(desID) - 1; i >= 0; --i) {
        if (rows[i].action.background.changesPicture()) {
            loadBackgroundImage(rows[i].action.background);
            break;
        }
    }
    GoToActionByID(desID);
}

void DialogController::GoToActionByIndex(int index) {
    if (!hasRows()) return;
    setCurrentActionIndex(index);
    DoAction(*CurrectAction());
}

void DialogController::GoToActionByIndex(std::string_view indexText) {
    int index = 0;
    const char* end = indexText.data() + indexText.size();
    auto [ptr, ec] = std::from_chars(indexText.data(), end, index);
    // The whole text must be a number that fits an int: "12" jumps, while "", "12a", " 12" and
    // "-3" are ignored. Without the sign test, "-3" would be clamped to the first row.
    if (indexText.empty() || ec != std::errc() || ptr != end || index < 0) return;
    GoToActionByIndex(index);
}

// Runs the row in full again, its key entries included, so values are stored anew and a load-row
// jump may lead elsewhere.
void DialogController::RedoThisAction() {
    if (!hasRows()) return;
    DoAction(*CurrectAction());
}

void DialogController::DoAction(const ActionList& row) {
    if (!hasRows()) return;
    if (const ActionList* applied = followJumps(row)) {
        // Counts rows that are applied; rows merely passed through by load-row jumps do not count.
        ++rowEntries_;
        applyRow(*applied);
    }
}

// True means the caller may go on with its own row. On false the target row has already been
// entered and run, so the caller must stop.
bool DialogController::processKeys(const std::vector<KeyDataActionType>& keyData) {
    KeyDataOutcome outcome = applyKeyData(keyData, BookID(), ChapterID());
    if (!outcome.redirected()) return true;
    GoToActionByIndex(GetActionIndexbyDesID(*outcome.target));
    return false;
}

// Load-row jumps are followed in a loop rather than by recursion, so that a long chain cannot
// exhaust the stack, and a chain longer than the script (which must go round in a circle) ends.
const ActionList* DialogController::followJumps(const ActionList& row) {
    const ActionList* current = &row;
    jumpTrail_.clear();
    while (true) {
        KeyDataOutcome outcome = applyKeyData(current->action.key_data, BookID(), ChapterID());
        if (!outcome.redirected()) return current;
        // Tested before each jump: with 3 rows, three jumps are made and a fourth redirect is
        // reported. The row reached by then is returned and played, so the story does not hang.
        if (static_cast<int>(jumpTrail_.size()) >= TotalActionCount()) {
            reportJumpCycle(jumpTrail_);
            return current;
        }
        // A target no row carries enters the first row.
        setCurrentActionIndex(GetActionIndexbyDesID(*outcome.target));
        current = CurrectAction();
        jumpTrail_.push_back(currentActionIndex_);
    }
}

void DialogController::reportJumpCycle(const std::vector<int>& trail) const {
    // A circle repeats its rows in the trail, so each is named once, in order of first visit, and
    // at most 12 are listed. The trail has at least one entry, because DoAction requires rows and
    // the limit equals their number; back() below relies on that.
    std::vector<int> rows;
    for (int index : trail)
        if (std::find(rows.begin(), rows.end(), index) == rows.end()) rows.push_back(index);
    std::string names;
    for (size_t i = 0; i < rows.size() && i < 12; ++i)
        names +=
            fmt::format("{}{}", i ? ", " : "", chapterScript_->GetActionAtIndex(rows[i])->des_id);
    if (rows.size() > 12) names += ", …";
    logError(
        "DialogController: load-row jumps go round in a circle through des_id {}; stopped "
        "after {} jumps at des_id {}",
        names, trail.size(), chapterScript_->GetActionAtIndex(trail.back())->des_id);
}

void DialogController::applyRow(const ActionList& row) {
    const Action& action = row.action;
    if (audio_) {
        if (!action.audio.audio_name.empty()) audio_->PlaySoundEffect(action.audio.audio_name);
        // The name is rebuilt in a member string to reuse its memory, and is sent on every row,
        // even when the music stays the same.
        musicName_.assign(musicPrefix);
        fmt::format_to(std::back_inserter(musicName_), "{}", action.music.music_id);
        audio_->changeBGMusic(musicName_);
    }
    loadCameraAnimation(action.camera);
    // Must come before callDialog: it hides the presenter in activeDialog_, which would by then be
    // the new line's.
    loadSceneEffect(action.scene);
    loadBackgroundImage(action.background);
    if (const DialogActionType* line = action.line())
        callDialog(*line);
    else
        reportEmptyDialog(row);
}

void DialogController::callDialog(const DialogActionType& line) {
    // Both pointers are set before the line is handed over, because the new presenter hides
    // PreviousDialog() itself. They are the same when one presenter shows two lines running. A
    // type nobody registered for leaves no active presenter, and the line is not shown.
    previousDialog_ = activeDialog_;
    activeDialog_ = registeredDialog(line.dialogType());
    if (activeDialog_) activeDialog_->DoDialogAction(line);
}

// A row without a line leaves the previous presenter as it is; said once per row and script.
void DialogController::reportEmptyDialog(const ActionList& row) {
    // Row indexes mean something only within one revision of one script, so a change of either
    // empties the memory.
    if (loggedScript_ != chapterScript_.get() || loggedRevision_ != chapterScript_->revision()) {
        loggedScript_ = chapterScript_.get();
        loggedRevision_ = chapterScript_->revision();
        emptyDialogRowsLogged_.clear();
    }
    const auto& rows = chapterScript_->Script().actionList;
    // The index is worked out from the row's address, which only holds for rows stored in the
    // script. A row from elsewhere gets -1 and is reported every time.
    bool inScript = !rows.empty() && &row >= rows.data() && &row < rows.data() + rows.size();
    int index = inScript ? static_cast<int>(&row - rows.data()) : -1;
    if (index >= 0 && std::find(emptyDialogRowsLogged_.begin(), emptyDialogRowsLogged_.end(),
                                index) != emptyDialogRowsLogged_.end())
        return;
    emptyDialogRowsLogged_.push_back(index);
    logWarning("DialogController: row des_id {} has an empty dialog list; no line is shown",
               row.des_id);
}

void DialogController::loadSceneEffect(const SceneActionType& scene) {
    using Utils::SCENE_EFFECT_TYPE;
    // Other effect types leave the screen and the presenter alone, and do not advance the story by
    // themselves.
    SCENE_EFFECT_TYPE type = scene.effectType();
    if (type != SCENE_EFFECT_TYPE::fade_in && type != SCENE_EFFECT_TYPE::fade_out &&
        type != SCENE_EFFECT_TYPE::auto_)
        return;
    // Still the previous line's presenter: the new line is handed over after the effect starts.
    if (activeDialog_) activeDialog_->HideDialog();
    if (type == SCENE_EFFECT_TYPE::auto_) {
        DelayAction(autoAdvanceDelay, advanceLater());
        return;
    }
    double duration = scene.effectDuration();
    // Without an effect the story still waits out the duration, so the row keeps its time and the
    // chapter does not stop here.
    if (!effect_) {
        logWarning(
            "DialogController: no screen effect for the scene fade; the story goes on "
            "after {} s",
            duration);
        DelayAction(duration, advanceLater());
    } else if (type == SCENE_EFFECT_TYPE::fade_in) {
        effect_->FadeIn(duration, advanceLater());
    } else {
        effect_->FadeOut(duration, advanceLater());
    }
}

void DialogController::loadBackgroundImage(const BackgroundActionType& background) {
    // Whenever the new picture cannot be had, the old background simply stays.
    if (!background.changesPicture() || !resources_) return;
    const std::any* picture =
        resources_->GetResource(ChapterResourceType::BackgroundImage, background.bg_image);
    if (!picture || !picture->has_value() || !backgroundImage_) return;
    // The pointer form of any_cast gives null on another type instead of throwing, so the two
    // accepted kinds can be tried in turn.
    if (const Sprite* sprite = std::any_cast<Sprite>(picture))
        backgroundImage_->setSprite(*sprite);
    else if (const TextureRef* texture = std::any_cast<TextureRef>(picture))
        backgroundImage_->setSprite(Sprite(*texture));
    else
        logWarning("DialogController: background \"{}\" is not a picture; the old one stays",
                   background.bg_image);
}

void DialogController::loadCameraAnimation(const CameraActionType& camera) {
    if (!camera.cameraMovement || !camera_) return;
    moveStoryCamera(engine().service<TweenManager>(), *camera_, camera);
}

void DialogController::switchAutoPlayOff() {
    Scene* scene = node().scene();
    if (!scene) return;
    if (auto* autoPlay = scene->root().getComponentInChildren<AutoPlaySwitch>(true))
        autoPlay->switchAutoPlayOff();
}

std::function<void()> DialogController::advanceLater() {
    // An effect may hold the callback longer than this object lives. The weak pointer tells
    // whether it is still there before `this` is used.
    std::weak_ptr<bool> alive = alive_;
    return [this, alive] {
        if (!alive.expired()) NextAction();
    };
}

void DialogController::DelayAction(double time, std::function<void()> action) {
    startRoutine(delayRoutine(time, std::move(action)));
}

// Both parameters are taken by value: they are stored with the suspended coroutine, while a
// reference to the caller's callback would dangle after the wait.
Routine DialogController::delayRoutine(double time, std::function<void()> action) {
    co_await Seconds{time};
    if (action) action();
}

}  // namespace sl
