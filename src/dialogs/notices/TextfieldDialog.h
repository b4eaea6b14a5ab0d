#pragma once
// Name entry: a box with the row's prompt, a field in which the player types their
// character's name (physical or on-screen keyboard), a button that proposes a random name from
// the built-in names list, and a confirm button. The name is stored per book under
// GET_PLAYER_NAME_KEY; the story goes on once a name has been submitted.
#include <string>
#include <vector>

#include "story/interpreter/Dialog.h"

namespace sl {

class NameField;
class Node;
class RichTextLabel;

class TextfieldDialog : public Dialog {
  public:
    static constexpr const char* namesListPath = "Language/names_female_en";

    // --- scene settings ---
    Node* messageBoxRect = nullptr;
    NameField* textField = nullptr;
    RichTextLabel* MessageTitle = nullptr;
    double animationDuration = 0.3;
    // Picks an index in [0, count) (uniform by default).
    std::function<std::size_t(std::size_t count)> pick;

    // --- the presenter contract ---
    void DoDialogAction(const DialogActionType& row) override;
    void HideDialog() override;
    std::vector<ChapterResource> GetRequiredResource(const std::vector<ActionList>& rows) override;

    void FillWithRandomValue();
    void UpdateField(const std::string& text);
    void SubmitData();
    void SubmitData(const std::string& input);
    void readRandomValue(const std::string& filePath = namesListPath);

    const std::string& saveKey() const { return saveKey_; }
    const std::vector<std::string>& randomTexts() const { return randomTexts_; }

  protected:
    void awake() override;

  private:
    std::string saveKey_;
    std::vector<std::string> randomTexts_;
};

}  // namespace sl
