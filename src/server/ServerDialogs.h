#pragma once
// The screens the request runners open when a call fails, behind an interface the server
// layer owns: the game's screens install their warning dialog and loading screen; headless
// runs and tests use HeadlessServerDialogs.
#include <functional>
#include <string>
#include <vector>

namespace sl {

class ServerDialogs {
  public:
    virtual ~ServerDialogs() = default;
    // A one-button warning; the button runs `onButton` (may be empty: it only closes).
    virtual void showWarning(const std::string& title, const std::string& text,
                             std::function<void()> onButton) = 0;
    // Back to "SplashScene" through the loading screen.
    virtual void restartAtSplash() = 0;
    // The connecting overlay over the screen while a paying request runs.
    virtual void setConnecting(bool /*shown*/) {}

    // The installed screens; a HeadlessServerDialogs of the process when none is.
    static ServerDialogs& installed();
    static void install(ServerDialogs* dialogs);
};

// Keeps what would be on screen, so tests and headless runs can read and press it.
class HeadlessServerDialogs final : public ServerDialogs {
  public:
    struct Warning {
        std::string title, text;
        std::function<void()> onButton;
    };
    void showWarning(const std::string& title, const std::string& text,
                     std::function<void()> onButton) override;
    void restartAtSplash() override;

    const std::vector<Warning>& warnings() const { return warnings_; }
    int restarts() const { return restarts_; }
    // Presses the button of the latest warning and closes it; false when none is open.
    bool pressLatest();
    void clear();

  private:
    std::vector<Warning> warnings_;
    int restarts_ = 0;
};

// The failures every caller shares, as the runners show them.
namespace ServerFailures {
// "common_tokenError_title" / "common_tokenError_msg"; the button restarts at "SplashScene".
void showTokenError();
// "common_tokenError_title" / the server's maintenance message; the button restarts.
void showMaintenance();
// "common_warning_title" / "common_warning_disconServer"; the button runs `retry`.
void showDisconnected(std::function<void()> retry);
// "common_warning_title" / `text`; the button runs `retry`.
void showWarningText(const std::string& text, std::function<void()> retry);
// The reachability gate: true when the platform reports a network; otherwise the
// "Disconnected" dialog whose button runs `retry`, and false.
bool isConnectingToInternet(std::function<void()> retry);
}  // namespace ServerFailures

}  // namespace sl
