#pragma once
// The language chooser of the first start: Open fades the panel in (0.4 s) and makes it take
// taps once shown; Confirm(code), bound to each language button, fades it out and then hands
// the code to the callback.
#include <functional>
#include <string>

#include "platform/core/Component.h"

namespace sl {

class AlphaGroup;

class LanguageSelect : public Component {
  public:
    static constexpr double fadeSeconds = 0.4;

    // The panel's fade and input group; the node's own when not set.
    AlphaGroup* canvasGroup = nullptr;
    std::function<void(const std::string&)> callback;

    void Open(std::function<void(const std::string&)> onChosen);
    void Confirm(const std::string& SelectedLanguage);

  protected:
    void awake() override { group(); }

  private:
    AlphaGroup& group();
    void fadeTo(float alpha, std::function<void()> then);
};

}  // namespace sl
