#pragma once
// The rate prompt: after the server accepted a chapter's completion, a player who never rated
// the game is asked to, before going back to the home scene. Rating opens the store's page of
// the game in the system browser and remembers it; skipping asks again after the next chapter.
// Either way the chapter scene fades out and the home scene is loaded.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Routine.h"
#include "platform/core/Result.h"

namespace sl {

class AlphaGroup;

class RateAppDialogHandler : public Component {
  public:
    static constexpr double animationDuration = 0.35;
    static constexpr std::string_view homeScene = "MainScene";
    // Set for automatic plays (--auto): an open prompt is skipped after this many seconds,
    // so nothing waits on it and nothing is rated.
    static inline std::optional<double> autoSkipSeconds;

    // --- settings ---
    // The game's store identifier and the store page link, "{package}" standing for it.
    std::string AppPackageName = "com.storyloom.game";
    std::string storeLinkForm = "https://play.google.com/store/apps/details?id={package}";
    // The prompt (an alpha group on the node that is shown and hidden); required.
    AlphaGroup* canvasGroup = nullptr;
    // Opens a link in the system browser (the platform's by default).
    std::function<Status(const std::string& url)> openURL;
    // Leaves the chapter scene for `scene` (through the loading screen by default).
    std::function<void(std::string_view scene)> leaveTo;

    void OpenDialog();
    void CloseDialog(std::function<void()> callBack = {});
    void RateButton();
    void SkipButton();

    // The store page of the game, or an error for a link form that is not http(s).
    Result<std::string> storeLink() const;

  protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;

  private:
    std::string progress() const;
    void returnHome();
    Routine skipAutomatically(double seconds);

    bool ready_ = false;
};

}  // namespace sl
