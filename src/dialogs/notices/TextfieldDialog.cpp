/*
 * Runs the name-entry step of a story: shows the box, filters what is typed, stores the accepted
 * name and moves the story on. Opening a row reloads the proposals, sets the field listening and
 * scales the box up; typed text comes back through the field callbacks wired in awake. Submission
 * filters the text again, saves it under the key set when the box opened and asks the controller
 * for the next action. Hiding marks the presenter inactive at once, while the box shrinks
 * afterwards.
 */
#include "dialogs/notices/TextfieldDialog.h"

#include <random>

#include "dialogs/PresenterSteps.h"
#include "dialogs/RowResources.h"
#include "dialogs/notices/NameField.h"
#include "dialogs/notices/NameRules.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/package/BuiltInResources.h"
#include "platform/richtext/RichTextLabel.h"
#include "platform/tween/TweenManager.h"
#include "story/data/GamePlayerStore.h"
#include "story/data/PlayerDataKeys.h"
#include "story/interpreter/DialogController.h"

namespace sl {
namespace {

// The result is a view into the caller's text and lives only as long as that text. Blank input
// gives an empty view; for " \tAda\r\n" first is 2 and the last kept index is 4, so 3 characters
// remain.
std::string_view trim(std::string_view text) {
    constexpr std::string_view blank = " \t\r\n";
    std::size_t first = text.find_first_not_of(blank);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(blank) - first + 1);
}

std::size_t uniformPick(std::size_t count) {
    // Seeded on the first call and kept for later ones. The count must be at least 1, because 0 -
    // 1 would wrap to the largest size_t.
    static std::mt19937 random{std::random_device{}()};
    return std::uniform_int_distribution<std::size_t>(0, count - 1)(random);
}

}  // namespace

void TextfieldDialog::awake() {
    if (messageBoxRect) messageBoxRect->setActive(false);
    // A picker set before awake is kept.
    if (!pick) pick = uniformPick;
    if (textField) {
        textField->onValueChanged = [this](const std::string& text) { UpdateField(text); };
        textField->onSubmit = [this] { SubmitData(); };
    }
}

void TextfieldDialog::DoDialogAction(const DialogActionType& row) {
    PresenterSteps::hidePreviousDialog(*this);
    readRandomValue();
    if (MessageTitle) MessageTitle->setText(row.content);
    if (textField) textField->listening = true;
    // With the box already open, a new row changes only the prompt and the proposals; going on
    // would snap the box to zero scale and grow it again.
    if (IsActive() && messageBoxRect && messageBoxRect->activeSelf()) return;
    saveKey_ = std::string(PlayerDataKeys::GET_PLAYER_NAME_KEY);
    if (messageBoxRect) {
        auto& tweens = engine().service<TweenManager>();
        // Ends a shrink left running by HideDialog, so that it does not compete with the growth
        // started below.
        tweens.kill(messageBoxRect);
        messageBoxRect->setActive(true);
        messageBoxRect->setLocalScale({0, 0});
        tweens.scale(*messageBoxRect, Vec2{1, 1}, animationDuration).setEase(Ease::outCubic);
    }
    setIsActive(true);
}

void TextfieldDialog::readRandomValue(const std::string& filePath) {
    auto text = BuiltInResources::shared().loadText(filePath);
    if (!text) {
        logError("Cannot find file! {}", filePath);
        return;
    }
    // Cleared only after the file was read, so a failed load keeps the earlier names.
    randomTexts_.clear();
    std::string_view rest = trim(*text);
    while (!rest.empty()) {
        std::size_t end = rest.find('\n');
        // On the last line end is npos and substr takes the whole remainder. Trimming also drops
        // the \r of Windows line ends.
        std::string_view line = trim(rest.substr(0, end));
        if (!line.empty()) randomTexts_.emplace_back(line);
        if (end == std::string_view::npos) break;
        rest = rest.substr(end + 1);
    }
}

void TextfieldDialog::FillWithRandomValue() {
    if (randomTexts_.empty() || !textField) return;
    const std::string& name = randomTexts_[pick(randomTexts_.size())];
    if (!name.empty()) textField->setText(name);
}

void TextfieldDialog::UpdateField(const std::string& text) {
    if (!IsActive() || !textField) return;
    // Written without notifying, since a change notice would lead straight back into this method.
    textField->setTextWithoutNotify(NameRules::filterName(text));
}

void TextfieldDialog::SubmitData() {
    if (textField) SubmitData(textField->text());
}

void TextfieldDialog::SubmitData(const std::string& input) {
    if (!IsActive()) return;
    // The field's rule applies to whatever is submitted, typed or not.
    std::string name = NameRules::UppercaseFirst(NameRules::filterName(input));
    // If filtering leaves nothing, the box stays open and the story waits.
    if (name.empty()) return;
    if (textField) textField->setTextWithoutNotify("");
    DialogController* controller = DialogController::instanceOrNull();
    if (!controller) return;
    GamePlayerStore::savePlayerData(saveKey_, name, controller->BookID(), controller->ChapterID());
    if (textField) textField->listening = false;
    controller->NextAction();
}

void TextfieldDialog::HideDialog() {
    if (!IsActive()) return;
    setIsActive(false);
    if (textField) textField->listening = false;
    if (!messageBoxRect) return;
    Node* box = messageBoxRect;
    auto& tweens = engine().service<TweenManager>();
    tweens.kill(box);
    // The box stays active until the shrink ends; deactivating it sooner would cut the animation
    // off.
    tweens.scale(*box, Vec2{0, 0}, animationDuration).setEase(Ease::outCubic).onComplete([box] {
        box->setActive(false);
    });
}

std::vector<ChapterResource> TextfieldDialog::GetRequiredResource(
    const std::vector<ActionList>& rows) {
    return backgroundResources(rows);
}

}  // namespace sl
