#pragma once
// The store panel, opened from the currency bar's store button: every offer of the catalogue
// and the combo, each with its store price, and restore. It counts as a system dialog (the
// screen pauses while it is shown); the back key or another system dialog closes it.
#include <string_view>

#include "platform/core/Math.h"
#include "platform/core/Singleton.h"

namespace sl {

class AlphaGroup;
class Node;

class IAPDialogHandler : public SceneSingleton<IAPDialogHandler> {
  public:
    static constexpr std::string_view singletonName = "IAPDialog";
    static constexpr double growSeconds = 0.7;
    static constexpr double fadeInSeconds = 0.4;
    static constexpr double fadeOutSeconds = 0.3;

    static IAPDialogHandler* getInstance() { return Instance(); }

    Node* iapScrollView = nullptr;  // the panel's content
    Node* BookShelfView = nullptr;  // hidden while the panel is fully shown; optional
    AlphaGroup* canvasGroup = nullptr;

    bool isShowIAPDialog() const { return shown_; }
    void ShowIAPDialog();
    void HideIAPDialog();
    void RestorePurchases();

  protected:
    void awake() override;
    void start() override;
    void onEnable() override;
    void onDisable() override;

  private:
    bool shown_ = false;
    Vec2 size_{0, 0};  // the panel's size as laid out
};

}  // namespace sl
