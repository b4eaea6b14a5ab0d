#pragma once
// The two full-screen dim layers: PopupBG behind popups (shown while one is open) and PauseBG
// behind system dialogs (shown while the screen is paused; a tap on it acts as the back key,
// so tapping outside a dialog closes it).
#include <string_view>

#include "platform/core/Component.h"

namespace sl {

class AlphaGroup;

class DimLayer : public Component {
  public:
    static constexpr double animationLength = 0.4;
    AlphaGroup* canvasGroup = nullptr;  // its own when unset
    bool shown() const { return shown_; }

  protected:
    DimLayer(std::string_view showEvent, std::string_view hideEvent)
        : showEvent_(showEvent), hideEvent_(hideEvent) {}
    void awake() override;
    void onEnable() override;
    void onDisable() override;

  private:
    void show();
    void hide();
    std::string_view showEvent_, hideEvent_;
    bool shown_ = false;
};

class PopupBG final : public DimLayer {
  public:
    PopupBG();
};

class PauseBG final : public DimLayer {
  public:
    PauseBG();
    // Bound to the layer's button: the currency bar's home button.
    void onClick();

  protected:
    void awake() override;
};

}  // namespace sl
