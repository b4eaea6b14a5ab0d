#pragma once
// What the automatic chooser needs of the speech presenter and its choice buttons.
namespace sl {

class IPressableChoice {
  public:
    virtual ~IPressableChoice() = default;
    virtual bool IsClickable() const = 0;
    // Takes the choice as a press of the button would.
    virtual void OnClick() = 0;
};

class IChoiceButtonSource {
  public:
    virtual ~IChoiceButtonSource() = default;
    // The choice button at that position on screen, or null when out of range.
    virtual IPressableChoice* GetOnScreenChoiceButton(int index) = 0;
};

}  // namespace sl
