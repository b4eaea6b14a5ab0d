/*
 * Watches the interpreter from a per-frame update(). A change in its entry counter runs
 * enterRow(), which resets the per-row state; the rest of the frame checks for a row nothing
 * shows, fills a name entry, takes the row's picture and then the scripted choice. The flag
 * shotPending_ links these steps: enterRow() turns the helpers off for it, and neither a name nor
 * a scripted choice goes in while it is set. end() latches one outcome until resume() clears it,
 * and update() asks the engine to quit after a short hold unless the play stays open.
 */
#include "app/play/PlayDirector.h"

#include <fmt/format.h>

#include <algorithm>

#include "app/play/EditorChapter.h"
#include "app/play/Transcript.h"
#include "dialogs/ChatDialog.h"
#include "dialogs/ChatDialogSystem.h"
#include "dialogs/choices/TextChoiceButton.h"
#include "dialogs/notices/NameField.h"
#include "dialogs/notices/TextfieldDialog.h"
#include "story/autoplay/ChoiceSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/Renderer.h"
#include "story/autoplay/AutoChoice.h"
#include "story/autoplay/AutoClicker.h"
#include "story/data/GamePlayerStore.h"
#include "story/data/PlayerDataKeys.h"
#include "story/interpreter/DialogController.h"
#include "text/markup/TextProcessorLibrary.h"

namespace sl {

int PlayDirector::exitCode() const {
    switch (outcome_) {
        case Outcome::playing:
            return 5;
        case Outcome::endRow:
        case Outcome::chainEnded:
            return 0;
        case Outcome::badChoice:
            return 4;
        case Outcome::stuck:
            return 6;
        case Outcome::badScreenshot:
            return 7;
    }
    // Every enumerator has its case above, and no default hides a new one from compiler warnings;
    // this covers a value outside the enum.
    return 5;
}

void PlayDirector::start() {
    processors_ = &engine().service<TextProcessorLibrary>();
    setHelpers(true);
}

void PlayDirector::setHelpers(bool on) {
    if (autoClicker) autoClicker->SetON(on && tapLines);
    // The chooser stays off while scripted choices remain: with choices {2, 1} it is off after the
    // first pick (nextChoice_ is 1 of 2) and may run after the second. A row meant to run out
    // keeps it off too.
    if (autoChoice)
        autoChoice->SetON(on && chooseFirst && nextChoice_ >= choices.size() && !letRunOut_);
}

// The interpreter found no later row to go on to.
void PlayDirector::switchAutoPlayOff() {
    if (!chapter || !chapter->started() || finished_) return;
    end(Outcome::chainEnded, fmt::format("the chapter's default chain ends at des_id {}",
                                         dialogController->GetCurrectDesID()));
}

void PlayDirector::end(Outcome outcome, std::string message) {
    // The first outcome wins; later calls during the hold change nothing.
    if (finished_) return;
    outcome_ = outcome;
    message_ = std::move(message);
    finished_ = true;
    endAt_ = engine().clock().time() + holdAtEnd;
    setHelpers(false);
    if (exitCode() == 0)
        logInfo("Play: {}", message_);
    else
        logError("Play: {}", message_);
}

void PlayDirector::resume() {
    finished_ = false;
    outcome_ = Outcome::playing;
    message_.clear();
    choicesHandled_ = false;
    setHelpers(true);
}

void PlayDirector::update() {
    if (finished_ && stayOpen) return;
    if (finished_) {
        if (engine().clock().time() < endAt_) return;
        // The end row shows nothing of its own: its picture is the screen it stops on.
        if (shotPending_ && exitCode() == 0) takeRowScreenshot();
        reportMissingShots();
        engine().requestQuit();
        return;
    }
    if (!dialogController || !chapter || !chapter->started()) return;
    if (dialogController->TotalActionCount() == 0) return;  // watching a chapter not read yet
    // Entries are counted rather than rows compared, so going back to the same row counts as a new
    // entry.
    if (unsigned entries = dialogController->rowEntries(); entries != lastEntries_) {
        lastEntries_ = entries;
        enterRow();
    }
    if (finished_) return;
    const ActionList* row = dialogController->CurrectAction();
    const DialogActionType* line = row ? row->action.line() : nullptr;
    bool shown = line && dialogController->registeredDialog(line->dialogType());
    if (!shown && engine().clock().time() - enteredAt_ > stuckAfter) {
        end(Outcome::stuck,
            fmt::format("des_id {} has a line of type {}, which nothing here shows; the chapter "
                        "stops there",
                        row ? row->des_id : 0,
                        line ? Utils::dialogTypeName(line->dialogType()) : "missing"));
        return;
    }
    enterName();
    // Clickable choices also make the row ready for its picture, provided the speech text is no
    // longer revealing. Taking it clears shotPending_, so a scripted choice can follow in the same
    // frame.
    if (shotPending_ && (lineFullyShown() || (choicesClickable() && !chatSystem->isRevealing())))
        takeRowScreenshot();
    if (!shotPending_ && !choicesHandled_ && choicesClickable()) takeScriptedChoice();
}

void PlayDirector::reportMissingShots() const {
    const ChapterScript* script = dialogController ? dialogController->chapterScript() : nullptr;
    for (const auto& [desID, file] : rowScreenshots) {
        if (shotsTaken_.contains(desID)) continue;
        bool exists = script && script->GetActionIndexbyDesID(desID) >= 0;
        logWarning("Play: screenshot of des_id {} never taken ({}): {}", desID, file,
                   exists ? "the play did not stop on that row" : "no row carries that des_id");
    }
}

void PlayDirector::enterRow() {
    enteredAt_ = engine().clock().time();
    choicesHandled_ = false;
    // A scripted 0 holds for one row; the next entry clears it and lets the chooser back in.
    if (letRunOut_) {
        letRunOut_ = false;
        setHelpers(true);
    }
    ++rowsEntered_;
    const ActionList* row = dialogController->CurrectAction();
    if (!row) return;
    if (transcript)
        transcript(transcriptLine(*row, dialogController->BookID(), dialogController->ChapterID(),
                                  *processors_));
    if (keepPlace)
        GamePlayerStore::savePlayerData(PlayerDataKeys::GAME_DATA_CHAPTER_CURRECT_ROW_KEY,
                                        std::to_string(row->des_id), dialogController->BookID(),
                                        dialogController->ChapterID());
    bool heldForShot = shotPending_;  // the row before moved on before its picture
    shotPending_ = rowScreenshots.contains(row->des_id) && !shotsTaken_.contains(row->des_id);
    // Hold the helpers while the row waits for its picture.
    if (shotPending_)
        setHelpers(false);
    else if (heldForShot)
        setHelpers(true);
    // An end row's picture is still pending here; update() takes it when the hold is over, because
    // a finished play skips the usual check.
    const DialogActionType* line = row->action.line();
    if (line && line->dialogType() == Utils::DIALOG_TYPE::chapter_complete_dialog)
        end(Outcome::endRow, fmt::format("the chapter reached its end row des_id {}", row->des_id));
}

bool PlayDirector::lineFullyShown() const {
    Dialog* active = dialogController->ActiveDialog();
    if (auto* forwarder = dynamic_cast<ChatDialog*>(active)) active = forwarder->chatSystem;
    auto* tappable = dynamic_cast<TapDialog*>(active);
    // Without a presenter that takes taps a second on screen shows the row; a row that moves
    // on by itself (a fade, the automatic advance) is taken halfway, before it goes.
    double onScreen = engine().clock().time() - enteredAt_;
    // A 0.8 second fade is pictured after 0.4 seconds, a 5 second one after 1 second.
    if (TapDialog::rowAdvancesByItself()) return onScreen > std::min(1.0, selfAdvanceTime() / 2);
    if (!tappable) return onScreen > 1.0;
    // A tap time of zero or less counts as not fully shown yet.
    double allowed = tappable->allowTapTime();
    return allowed > 0 && engine().clock().time() >= allowed;
}

double PlayDirector::selfAdvanceTime() const {
    const ActionList* row = dialogController->CurrectAction();
    if (!row) return 0;
    const SceneActionType& scene = row->action.scene;
    if (scene.effectType() == Utils::SCENE_EFFECT_TYPE::auto_)
        return DialogController::autoAdvanceDelay;
    return scene.effectDuration();
}

IChoiceButtonSource* PlayDirector::choices_() const {
    // The speech presenter also answers when choiceSource is set but returns null.
    if (choiceSource)
        if (IChoiceButtonSource* shown = choiceSource()) return shown;
    return chatSystem;
}

int PlayDirector::choiceCount() const {
    IChoiceButtonSource* source = choices_();
    // Buttons are probed from index 0 up to the first null, so they must be numbered without gaps.
    int count = 0;
    while (source && source->GetOnScreenChoiceButton(count)) ++count;
    return count;
}

bool PlayDirector::choicesClickable() const {
    IChoiceButtonSource* source = choices_();
    int count = choiceCount();
    // No choices must give false here, or the loop below would pass an empty row as clickable.
    if (count == 0) return false;
    for (int i = 0; i < count; ++i)
        if (!source->GetOnScreenChoiceButton(i)->IsClickable()) return false;
    return true;
}

// A name entry row gets the play's name typed in, and submitted once its picture is taken.
void PlayDirector::enterName() {
    auto* entry = dynamic_cast<TextfieldDialog*>(dialogController->ActiveDialog());
    if (!entry || !entry->IsActive() || !entry->textField) return;
    // Only an empty field is filled, so text already typed is kept.
    if (entry->textField->text().empty()) entry->textField->setText(playerName);
    if (!shotPending_) entry->SubmitData();
}

void PlayDirector::takeRowScreenshot() {
    // Cleared before saving, so a failed write is not tried again every frame.
    shotPending_ = false;
    int desID = dialogController->GetCurrectDesID();
    const std::string& file = rowScreenshots.at(desID);
    Renderer& renderer = engine().service<Renderer>();
    // Draws now, since a headless session may have taken the renderer out of the frame loop.
    renderer.renderFrame();
    if (Status saved = renderer.savePng(file); !saved) {
        std::string problem =
            fmt::format("the screenshot {} cannot be written: {}", file, saved.error());
        if (!finished_) return end(Outcome::badScreenshot, std::move(problem));
        // end() ignores a second outcome, so a failed picture of the end row sets its own, turning
        // exit code 0 into 7.
        outcome_ = Outcome::badScreenshot;
        logError("Play: {}", problem);
        return;
    }
    shotsTaken_.insert(desID);
    logInfo("Play: des_id {} written to {}", desID, file);
    if (!finished_) setHelpers(true);
}

void PlayDirector::takeScriptedChoice() {
    // One scripted choice is used per row entry; update() comes here again only after enterRow()
    // or resume() clears the flag.
    choicesHandled_ = true;
    if (nextChoice_ >= choices.size()) return;  // the automatic chooser or the player takes it
    int choice = choices[nextChoice_++];
    int offered = choiceCount();
    // Choices count from 1: 2 clicks button index 1, 3 on a row with two buttons ends the play,
    // and 0 clicks nothing so that the row runs out.
    if (choice > offered) {
        end(Outcome::badChoice,
            fmt::format("--choices asks for choice {} at des_id {}, which offers {}", choice,
                        dialogController->GetCurrectDesID(), offered));
        return;
    }
    if (choice > 0)
        choices_()->GetOnScreenChoiceButton(choice - 1)->OnClick();
    else
        letRunOut_ = true;  // not even the automatic chooser takes these
    setHelpers(true);
}

}  // namespace sl
