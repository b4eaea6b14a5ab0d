#pragma once
// The base of popups (offers, the daily gift and its advert confirmation, the key refill,
// reset progress): opened by asking for its type with "Popup.Request", laid over the dimmed
// background, closed by the back key through the currency bar. A subclass runs its own
// steps, then the base part.
#include <string_view>

#include "platform/core/Component.h"

namespace sl {

class AlphaGroup;

class PopupDialog : public Component {
  public:
    static constexpr double animationLength = 0.3;

    // The type name requests use ("DailyRewardDialog").
    virtual std::string_view popupType() const = 0;
    virtual void OpenPopup();
    virtual void ClosePopup();
    bool isOpen() const { return open_; }
    // The popup an event's sender is, or null when it is none (or gone).
    static PopupDialog* fromSender(const void* sender);

    AlphaGroup* canvasGroup = nullptr;

  protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    virtual void onBackButtonPressed();

  private:
    void listenToBack(bool on);
    bool open_ = false;
};

}  // namespace sl
