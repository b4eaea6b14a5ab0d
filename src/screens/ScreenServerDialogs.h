#pragma once
// The server layer's dialogs on the game's screens: warnings are created message dialogs of
// the scene's "WarningDialog" (stacking when several fail at once), and the restart loads
// "SplashScene" through the loading screen. Without a dialog in the scene the warning goes to
// the log and its button is pressed after a second, so no step is left without a way on.
#include "server/ServerDialogs.h"

namespace sl {

class ScreenServerDialogs final : public ServerDialogs {
  public:
    void showWarning(const std::string& title, const std::string& text,
                     std::function<void()> onButton) override;
    void restartAtSplash() override;
};

}  // namespace sl
