#pragma once
// The store redirect: a button on the home screen (kept only where the game configuration
// asks for it) opens the dialog, whose button opens the app's store page.
#include <string>
#include <string_view>

#include "screens/system/SystemDialog.h"

namespace sl {

class GlobalVersionDialog : public SystemDialog {
  public:
    static constexpr std::string_view type = "GlobalVersionDialog";
    static constexpr double animationLength = 0.3;
    std::string_view dialogType() const override { return type; }

    std::string AppPackageName;  // the store identifier of the app to open
    bool isShown() const { return shown_; }

    void OpenDialog() override;
    void CloseDialog() override;
    void Redirect();

  protected:
    void awake() override;

  private:
    bool shown_ = false;
};

class RedirectButton : public Component {
  public:
    // Kept in the editor; otherwise only on Android with the configuration's switch on.
    static inline bool keepAlways = false;
    static inline bool onAndroid = false;
    void OpenPopup();

  protected:
    void awake() override;
    void start() override;
};

}  // namespace sl
