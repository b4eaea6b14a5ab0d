#include "server/ServerDialogs.h"

#include "content/LocalizationManager.h"
#include "platform/core/Log.h"
#include "platform/net/Reachability.h"
#include "platform/services/Analytics.h"
#include "state/GameData.h"

namespace sl {
namespace {

ServerDialogs*& installedDialogs() {
    static ServerDialogs* dialogs = nullptr;
    return dialogs;
}

std::string localized(std::string_view key) {
    return LocalizationManager::Instance().GetLocalizedValue(key);
}

}  // namespace

ServerDialogs& ServerDialogs::installed() {
    static HeadlessServerDialogs headless;
    return installedDialogs() ? *installedDialogs() : headless;
}

// Only the pointer is kept, so the caller must keep the dialogs alive while they are installed.
// Passing null brings the headless ones back.
void ServerDialogs::install(ServerDialogs* dialogs) {
    installedDialogs() = dialogs;
}

void HeadlessServerDialogs::showWarning(const std::string& title, const std::string& text,
                                        std::function<void()> onButton) {
    logWarning("Warning dialog : {} / {}", title, redactTokens(text));
    // The stored text is the full one; only the log line above has tokens removed.
    warnings_.push_back({title, text, std::move(onButton)});
}

void HeadlessServerDialogs::restartAtSplash() {
    logInfo("Restarting at SplashScene");
    ++restarts_;
}

bool HeadlessServerDialogs::pressLatest() {
    if (warnings_.empty()) return false;
    // The action is taken out and its entry removed before it runs. It may show another warning,
    // and removing the last entry afterwards would drop that new one.
    std::function<void()> button = std::move(warnings_.back().onButton);
    warnings_.pop_back();
    if (button) button();
    return true;
}

void HeadlessServerDialogs::clear() {
    warnings_.clear();
    restarts_ = 0;
}

namespace ServerFailures {

// The button looks the dialogs up again when pressed, so the restart goes to those installed then,
// not to those that showed the warning.
void showTokenError() {
    ServerDialogs::installed().showWarning(localized("common_tokenError_title"),
                                           localized("common_tokenError_msg"),
                                           [] { ServerDialogs::installed().restartAtSplash(); });
}

void showMaintenance() {
    // Before the upgrade data has arrived, the message is the default one of a fresh
    // `ForceUpgradeAPI`.
    std::string message = GameData::forceUpgradeData
                              ? GameData::forceUpgradeData->maintenance_message
                              : ForceUpgradeAPI{}.maintenance_message;
    ServerDialogs::installed().showWarning(localized("common_tokenError_title"), message,
                                           [] { ServerDialogs::installed().restartAtSplash(); });
}

void showDisconnected(std::function<void()> retry) {
    ServerDialogs::installed().showWarning(localized("common_warning_title"),
                                           localized("common_warning_disconServer"),
                                           std::move(retry));
}

void showWarningText(const std::string& text, std::function<void()> retry) {
    ServerDialogs::installed().showWarning(localized("common_warning_title"), text,
                                           std::move(retry));
}

// On false the warning is already open and owns the retry, so the caller should just return. On
// true `retry` is dropped unused.
bool isConnectingToInternet(std::function<void()> retry) {
    if (internetReachability() != NetworkReachability::notReachable) return true;
    logError("Error. Check internet connection!");
    refreshServerReachability();
    Analytics::send("disconnected");
    ServerDialogs::installed().showWarning("Disconnected", "Please check your internet connection.",
                                           std::move(retry));
    return false;
}

}  // namespace ServerFailures

}  // namespace sl
