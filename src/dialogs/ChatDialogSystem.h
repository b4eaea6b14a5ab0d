#pragma once
// The speech presenter: left lines (the player's character), right lines (anyone else) and
// every other type routed to it through ChatDialog forwarders. A character slides and scales
// in on its side, each speaker has a bubble that slides in and reveals the text, consecutive
// lines of one speaker reuse both, and a line's text choices pop in under the newest bubble.
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "dialogs/TapDialog.h"
#include "dialogs/choices/ChoicePercentages.h"
#include "dialogs/choices/TextChoiceTemplates.h"
#include "platform/core/Math.h"
#include "platform/template/ComponentRegistry.h"
#include "story/autoplay/ChoiceSource.h"

namespace sl {

class GenericMessageBox;
class MessageBox;
class MessageBoxPool;
class Node;
class TextChoiceButton;
class TweenManager;
struct TemplateDocument;

class ChatDialogSystem : public TapDialog, public IChoiceButtonSource {
  public:
    static constexpr std::string_view prefabPrefix_PlayerCharacter = "myChar_";
    static constexpr std::string_view prefabPrefix_NPCCharacter = "char_";
    static constexpr std::string_view textChoiceAPIActionType = "text_choice";

    // The four choice templates, chosen by price and percentage.
    using ChoiceTemplates = TextChoiceTemplates;

    // --- scene settings ---
    Node* MessageBoxHolderTrasnform_Left = nullptr;
    Node* MessageBoxHolderTrasnform_Right = nullptr;
    Node* CharacterPositionTransform_Left = nullptr;
    Node* CharacterPositionTransform_Right = nullptr;
    Node* TextButtonParentTransform = nullptr;
    Vec2 TextButtonPositionOffset{0, 85};
    Vec2 animateStartPosition_Left{-1400, 0};
    Vec2 animateStartPosition_Right{1400, 0};
    // Where characters stand, with the enter/leave positions and the shake strength in its
    // local units: the character art is laid out in world units (100 picture pixels to a unit),
    // so the scene gives it a scaled layer of its own. Unset: the presenter itself, with the
    // bubbles' start positions.
    Node* CharacterParentTransform = nullptr;
    std::optional<Vec2> characterStartPosition_Left;
    std::optional<Vec2> characterStartPosition_Right;
    float characterShakeStrength = 10;
    float animationLength = 0.3f;
    float textChoiceAnimationLength = 0.25f;
    float textChoiceEnableTime = 0.3f;
    // Distance between the tops of two stacked choice buttons.
    float textChoiceSpacing = 150;
    ChoiceTemplates choiceTemplates;
    MessageBoxPool* BoxPool = nullptr;
    PercentageJitter jitter = defaultPercentageJitter();

    // --- the presenter contract ---
    void DoDialogAction(const DialogActionType& dialogAction) override;
    void HideDialog() override;
    std::vector<ChapterResource> GetRequiredResource(const std::vector<ActionList>& rows) override;

    // Sends off every bubble whose title is not messageBoxID and every character whose name
    // is not characterID ("all" keeps nothing of that kind), and every choice button.
    void hideUnusedElement(std::string_view messageBoxID = "all",
                           std::string_view characterID = "all");

    IPressableChoice* GetOnScreenChoiceButton(int index) override;
    TextChoiceButton* choiceButtonAt(int index) const;
    int onScreenChoiceCount() const { return static_cast<int>(onScreenChoiceButton_.size()); }

    // "myChar_" + char_id for the left type, "char_" + char_id for the others; "" for none.
    static std::string getCharacterPrefabName(const DialogActionType& line);
    // The line's title; for a left line without one, the player's stored name.
    std::string getDialogTitle(const DialogActionType& line) const;

    const std::optional<DialogActionType>& currentDialogAction() const { return current_; }
    MessageBox* onScreenMessageBox(std::string_view title) const;
    // A bubble on screen is still revealing its text.
    bool isRevealing() const;
    Node* onScreenCharacter(std::string_view name) const;

  protected:
    void onDestroy() override;

  private:
    static bool isLeftSide(const DialogActionType& line) { return line.type_id == 0; }
    Node& characterParent() {
        return CharacterParentTransform ? *CharacterParentTransform : node();
    }
    Vec2 characterStart(bool left) const;
    TweenManager& tweens() const;
    bool isCurrentLine(std::uint64_t serial) const { return serial == lineSerial_ && current_; }

    // characters
    void showCharacter(const DialogActionType& line, const std::string& name);
    void enterCharacter(Node& character, const DialogActionType& line, const std::string& name);
    void characterDoAction(Node& character, const DialogActionType& line);
    void sendCharacterOff(Node& character);

    // bubbles
    void showBubble(const std::string& title, const DialogActionType& line);
    void enterBubble(MessageBox& box, const std::string& title, const DialogActionType& line);
    void revealInBubble(MessageBox& box, const std::string& title);
    static void tintNamePlate(GenericMessageBox& box, bool left);
    void sendBubbleOff(MessageBox& box);
    void placeChoiceParent(MessageBox& box, Vec2 bubbleWorldPosition);

    // choices
    void layoutTextChoices(const DialogActionType& line);
    TextChoiceButton* makeChoiceButton(const TextChoice& choice, int rowDesID);
    void popInChoice(TextChoiceButton& button, int index, float longestDelay, int timer);
    void startChoiceCountdown(TextChoiceButton& button, int timer);
    void removeChoiceButton(TextChoiceButton& button);
    void sendChoiceOff(TextChoiceButton& button);
    void lockChoices();

    std::map<std::string, MessageBox*, std::less<>> onScreenMessageBox_;
    std::map<std::string, Node*, std::less<>> onScreenCharacter_;
    std::vector<TextChoiceButton*> onScreenChoiceButton_;
    std::optional<DialogActionType> current_;
    std::uint64_t lineSerial_ = 0;
    bool templateMissingLogged_ = false;
    // Characters the resources lack: named once, then left out without asking again.
    std::set<std::string, std::less<>> missingCharacters_;
};

}  // namespace sl
