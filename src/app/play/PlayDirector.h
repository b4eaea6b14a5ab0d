#pragma once
// Drives and watches an authoring play: writes a transcript line for every row entered (each
// time it is entered), takes the scripted choices as they are offered (then leaves them to the
// automatic chooser or the player), writes the row screenshots once their line is fully shown
// (a row that moves on by itself, halfway to that), and ends the play when the chapter's end
// row is reached, its default chain runs out (the interpreter switches auto play off there) or
// it stops on a line nothing can show. Row screenshots never taken are reported at the end.
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "story/interpreter/StoryOutputs.h"

namespace sl {

class AutoChoice;
class AutoClicker;
class ChatDialogSystem;
class IChoiceButtonSource;
class DialogController;
class EditorChapter;
class TextProcessorLibrary;

class PlayDirector : public Component, public AutoPlaySwitch {
  public:
    enum class Outcome { playing, endRow, chainEnded, stuck, badChoice, badScreenshot };
    // Seconds a line nothing can show may wait (a fade or an automatic advance may still
    // move the story on) before the play gives up.
    static constexpr double stuckAfter = 6.0;
    // Seconds the last row stays on screen before the play ends.
    static constexpr double holdAtEnd = 0.5;

    // Settings.
    DialogController* dialogController = nullptr;
    EditorChapter* chapter = nullptr;
    ChatDialogSystem* chatSystem = nullptr;
    // The choices on screen now (any presenter's); the speech presenter's when unset.
    std::function<IChoiceButtonSource*()> choiceSource;
    // Typed into a name entry row.
    std::string playerName;
    AutoClicker* autoClicker = nullptr;
    AutoChoice* autoChoice = nullptr;
    bool tapLines = false;     // the automatic clicker taps lines
    bool keepPlace = false;    // each row entered becomes the chapter's resume row
    bool chooseFirst = false;  // after the scripted choices, the automatic chooser takes the first
    std::vector<int> choices;
    std::map<int, std::string> rowScreenshots;
    // Gets each transcript line.
    std::function<void(const std::string&)> transcript;
    // Watching: the play stays open when the chapter ends, for the next edit.
    bool stayOpen = false;

    Outcome outcome() const { return outcome_; }
    bool finished() const { return finished_; }
    const std::string& message() const { return message_; }
    // 0 for a chapter that ended; otherwise the code the play mode exits with.
    int exitCode() const;
    int rowsEntered() const { return rowsEntered_; }

    void switchAutoPlayOff() override;
    // The chapter was reloaded: play on from the row it enters next.
    void resume();

  protected:
    void start() override;
    void update() override;

  private:
    void enterRow();
    void takeScriptedChoice();
    void takeRowScreenshot();
    bool lineFullyShown() const;
    // Seconds until the current row moves on by itself (its fade or automatic advance).
    double selfAdvanceTime() const;
    bool choicesClickable() const;
    IChoiceButtonSource* choices_() const;
    int choiceCount() const;
    void enterName();
    void end(Outcome outcome, std::string message);
    void setHelpers(bool on);
    void reportMissingShots() const;

    Outcome outcome_ = Outcome::playing;
    std::string message_;
    bool finished_ = false;
    double endAt_ = 0;
    unsigned lastEntries_ = 0;
    double enteredAt_ = 0;
    int rowsEntered_ = 0;
    bool choicesHandled_ = false;
    bool shotPending_ = false;
    std::set<int> shotsTaken_;  // des_ids
    bool letRunOut_ = false;
    std::size_t nextChoice_ = 0;
    TextProcessorLibrary* processors_ = nullptr;
};

}  // namespace sl
