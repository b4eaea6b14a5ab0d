#pragma once
// The base of system dialogs (settings, the chapter information, the store redirect): opened
// by asking for its type with "SystemDialog.RequestDialog"; opening one closes any other, and
// the back key closes it. The currency bar turns the open and close events into the screen's
// pause. A subclass runs its own opening steps, then the base part.
#include <any>
#include <string_view>

#include "platform/core/Component.h"

namespace sl {

class AlphaGroup;

class SystemDialog : public Component {
  public:
    // The type name requests use ("SettingDialog").
    virtual std::string_view dialogType() const = 0;
    virtual void OpenDialog();
    virtual void CloseDialog();

    AlphaGroup* canvasGroup = nullptr;

  protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;
    virtual void onOpenedSystemDialog(const void* sender, const std::any& parameter);
    virtual void onBackButtonPressed();

  private:
    void onRequest(const void* sender, const std::any& parameter);
    void listenWhileOpen(bool on);
};

// The dialog type a request carries, or empty.
std::string_view requestedType(const std::any& parameter);

}  // namespace sl
