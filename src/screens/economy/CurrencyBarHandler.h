#pragma once
// The currency bar at the top of the home and chapter scenes: the key and diamond counts (and
// the wait for the next free key), the home/back, store and settings buttons, and the hub of
// the screen's modal state: system dialogs opening and closing become "Control.GamePaused" /
// "Control.GameUnPaused" (one frame later), the open popup is remembered so that the back key
// (Escape) closes it, and the buttons do nothing while a purchase or a reward popup runs.
#include <any>
#include <string_view>

#include "platform/core/Singleton.h"
#include "platform/render/Sprite.h"

namespace sl {

class Image;
class RichTextLabel;

class CurrencyBarHandler : public SceneSingleton<CurrencyBarHandler> {
  public:
    static constexpr std::string_view singletonName = "CurrencyBar";
    static constexpr double restyleSeconds = 0.2;
    static constexpr double chapterFadeSeconds = 0.4;

    static CurrencyBarHandler* GetInstance() { return Instance(); }

    RichTextLabel* keyText = nullptr;
    RichTextLabel* gemText = nullptr;
    RichTextLabel* keyTimerText = nullptr;  // the wait for the next free key; hidden when full
    Image* homeBtnImage = nullptr;
    RichTextLabel* chapterText = nullptr;
    Image* homeBGImage = nullptr;
    Image* barBGImage = nullptr;
    Sprite sprite_HomeBtn, sprite_BackBtn, sprite_HomeBarBG, sprite_BackBarBG;

    bool IsPaused = false;
    bool IsOpenedPopup = false;
    bool disabledInteraction = false;
    const void* lastOpenedSystemDialog = nullptr;
    const void* lastOpenedPopup = nullptr;

    void homeBtn();
    void iapBtn();
    void SettingBtnOnPress();
    void gamePlayShowIAPDialog() { iapBtn(); }
    void updateCurrencyBarValue();
    void ForceSetKeyDisplay(int amount);
    void DisableInteraction() { disabledInteraction = true; }
    void EnableInteraction() { disabledInteraction = false; }

  protected:
    void awake() override;
    void start() override;
    void onEnable() override;
    void onDisable() override;
    void update() override;

  private:
    void findUnsetReferences();
    void listen(bool on);
    void onOpenedSystemDialog(const void* sender);
    void onClosedSystemDialog(const void* sender);
    void onOpenedPopup(const void* sender);
    void onClosedPopup(const void* sender);
    void setPaused(bool paused);
    void restyle();
    void restyleGamePlay();
    Routine raiseAtEndOfFrame(std::string_view event);
    bool inGamePlayScene() const;
    bool buttonsBlocked() const;
    void showKeyTimer();

    int backListener_ = 0;
    double nextTimerCheck_ = 0;
};

}  // namespace sl
