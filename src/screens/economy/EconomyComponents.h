#pragma once
// The system dialogs, popups and economy screens by the names templates use, and what a
// scene gets of them:
//   CurrencyBarHandler   homeSprite, backSprite, homeBarSprite, backBarSprite
//   IAPOfferButton       product, promotional
//   IAPDialogHandler, IAPPromotionalDialog, Giftbox, PopupBG, PauseBG
//   DailyRewardButton    heartCheck;  ConfirmAdsDialog
//   DailyRewardDialog, HeartRecoverDialog, RewardDialogHandler   iconSprite
//   SettingDialog        bgmOn, bgmOff, sfxOn, sfxOff, loginSprite, logoutSprite
//   GlobalVersionDialog  appPackageName;  RedirectButton;  LocalizatedUIText  key
#include "platform/core/Result.h"
#include "platform/template/ComponentRegistry.h"

namespace sl {

class Scene;

void registerEconomyComponents(ComponentRegistry& registry = ComponentRegistry::global());

enum class EconomyScene { home, gamePlay };

// Adds, below the scene's message dialogs: "SystemCanvas" (the pause layer, the settings and
// store-redirect dialogs, the store panel; other system dialogs of the scene belong here too,
// above the pause layer), "CurrencyBarCanvas" (the bar along the top strip) and "PopupCanvas"
// (the popups over their dim layer, the offers popup). The home scene also gets the gift box,
// the store shortcut and the daily popups; the chapter scene the chapter reward dialog.
Status addEconomyScreens(Scene& scene, EconomyScene kind);

}  // namespace sl
