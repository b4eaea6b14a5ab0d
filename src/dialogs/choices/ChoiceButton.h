#pragma once
// The base of every choice button (text, image and interactive choices). Taking a choice
// stores its dependent value and jumps to the row it names; a paid choice not yet bought is
// bought first through the paid-action gateway.
#include <functional>
#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "story/autoplay/ChoiceSource.h"

namespace sl {

class Button;
class RichTextLabel;

class ChoiceButton : public Component, public IPressableChoice {
  public:
    static constexpr std::string_view choiceAnalyticsEvent = "choice";

    int ChoiceBookID = 0;
    int ChoiceChapterID = 0;
    int ChoiceDesID = 0;  // not used
    int NextDesID = 0;
    std::string DependentKey;
    std::string DependentValue;
    std::string APIActionType;
    std::string APIActionContent;
    // Shows the price: "0" once bought, else the price. Optional.
    RichTextLabel* gemLabel = nullptr;
    // The press that calls OnClick (taken from this node when not set).
    Button* button = nullptr;
    // Called just before the choice jumps, so the presenter can switch its other buttons off.
    std::function<void(ChoiceButton&)> onChoiceTaken;

    int RequiredGem() const { return requiredGem_; }
    void setRequiredGem(int gem);
    bool PaidedChoice() const { return paidedChoice_; }
    void setPaidedChoice(bool paid);
    // "row_" + des_id + "_choice_" + choice_id.
    static std::string choiceKey(int desID, int choiceID);

    // Free (no price) or already bought: take it; otherwise buy it first.
    void OnClick() override;
    // Stores the dependent value and jumps to NextDesID.
    void doChoice();
    // Buys through the paid-action gateway, then takes the choice.
    virtual void doPayGem();

    // Whether a press reaches OnClick.
    void setClickable(bool clickable);
    bool clickable() const;
    // Clickable and not yet taken (what the automatic chooser asks).
    bool IsClickable() const override { return !taken_ && clickable(); }
    bool isTaken() const { return taken_; }

  protected:
    void awake() override;
    // What a press of the button does: take the choice.
    virtual void onPressed() { OnClick(); }
    Button* pressButton() const;
    virtual void refreshPriceLabel();

  private:
    int requiredGem_ = 0;
    bool paidedChoice_ = false;
    bool taken_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace sl
