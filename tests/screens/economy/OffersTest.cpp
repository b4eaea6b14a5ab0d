// The offers popup that opens on a shortage, the store panel and the offer buttons.
#include <gtest/gtest.h>

#include <chrono>

#include "monetization/IAPPurchaser.h"
#include "platform/prefs/PreferenceStore.h"
#include "screens/ScreenNodes.h"
#include "screens/economy/CurrencyBarHandler.h"
#include "screens/economy/IAPDialogHandler.h"
#include "screens/economy/IAPOfferButton.h"
#include "screens/economy/IAPPromotionalDialog.h"
#include "state/GameDataKeys.h"
#include "story/events/EventCenter.h"
#include "story/events/EventNames.h"
#include "support/EconomyScreens.h"

namespace sl {
namespace {

// Opens the main scene for a player without keys and raises shortage events directly on the event
// center, so the popup, the store panel and the bar are tested without spending anything first.
class OffersTest : public test::EconomyScreensFixture {
  protected:
    // The player is signed in before the scene opens, and the popup and the bar are looked up
    // afterwards because they belong to that scene.
    OffersTest() {
        signIn(3, 0);
        open("MainScene");
        popup = node("IAPPromotionalDialog").getComponent<IAPPromotionalDialog>();
        bar = CurrencyBarHandler::instanceOrNull();
    }
    void raise(std::string_view event) { EventCenter::instance().RaiseEvent(event, nullptr); }
    bool active(const std::string& name) { return node(name).activeInHierarchy(); }

    IAPPromotionalDialog* popup = nullptr;
    CurrencyBarHandler* bar = nullptr;
};

// One shortage and the two nodes it should light: the offer depends on the resource and on the
// combo, the text on the resource alone.
struct Shortage {
    std::string_view event;
    bool comboRunning;
    const char* offer;
    const char* text;
};

TEST_F(OffersTest, AShortageOpensThePopupWithTheMatchingOffer) {
    const Shortage cases[] = {
        {EventNames::NotEnoughKey, true, "ComboOfferObject", "NoKeyTextObject"},
        {EventNames::NotEnoughKey, false, "KeyOfferObject", "NoKeyTextObject"},
        {EventNames::NotEnoughGem, false, "GemOfferObject", "NoGemTextObject"},
        {EventNames::NotEnoughGem, true, "ComboOfferObject", "NoGemTextObject"},
    };
    // The cases share one open scene, so each has to close the popup before the next event is
    // raised.
    for (const Shortage& c : cases) {
        SCOPED_TRACE(std::string(c.event) + (c.comboRunning ? " with the combo" : ""));
        // The combo runs for 7 days after the first shortage of the installation.
        prefs.setString(GameDataKeys::GAME_DATA_FIRST_TIME_OUT_OF_RESOURCE_KEY, "false");
        // An expiry 24 hours ahead keeps the combo running; one 24 hours back has ended it.
        prefs.setString(GameDataKeys::GAME_DATA_FIRST_TIME_COMBO_EXPIRETIME_KEY,
                        formatUtcTime(now + std::chrono::hours(c.comboRunning ? 24 : -24)));
        raise(c.event);
        seconds(0.5);
        EXPECT_TRUE(shown("IAPPromotionalDialog"));
        // All five nodes are checked, not just the expected pair, so an offer left active by the
        // previous case is caught. The std::string makes the comparison one of text; two const
        // char* would compare addresses.
        for (const char* name : {"ComboOfferObject", "KeyOfferObject", "GemOfferObject", "NoKeyTextObject", "NoGemTextObject"})
            EXPECT_EQ(active(name), name == std::string(c.offer) || name == std::string(c.text)) << name;
        EXPECT_TRUE(bar->IsOpenedPopup);
        popup->ClosePopup();
        seconds(0.5);
        EXPECT_FALSE(bar->IsOpenedPopup);
        EXPECT_EQ(node("IAPPromotionalDialog").localScale().x, 0.f);
    }
}

// No preference is set here, so this shortage counts as the first. The expiry can be compared
// exactly because now stays still while seconds() runs frames.
TEST_F(OffersTest, TheFirstShortageStartsTheComboForSevenDays) {
    raise(EventNames::NotEnoughKey);
    seconds(0.5);
    EXPECT_TRUE(active("ComboOfferObject"));
    EXPECT_EQ(prefs.getString(GameDataKeys::GAME_DATA_FIRST_TIME_COMBO_EXPIRETIME_KEY, ""),
              formatUtcTime(now + std::chrono::days(7)));
    shot("economy_offers_popup_combo");
}

TEST_F(OffersTest, TheBackKeyClosesThePopupWithoutRaisingBack) {
    int backs = 0;
    // The observer writes to a local variable, so it must be removed before the test returns.
    // Removal passes a different, empty lambda: the owner and the number 1 identify the handler.
    EventCenter::instance().AddObserver(EventNames::BackButtonPressed,
                                        EventHandler::bind(this, 1, [&](const void*, const std::any&) { ++backs; }));
    raise(EventNames::NotEnoughGem);
    seconds(0.5);
    engine.service<Input>().key(Key::back);
    seconds(0.5);
    EXPECT_FALSE(popup->isShowDialog);
    EXPECT_EQ(backs, 0);
    EventCenter::instance().RemoveObserver(EventNames::BackButtonPressed,
                                           EventHandler::bind(this, 1, [](const void*, const std::any&) {}));
}

TEST_F(OffersTest, MoreOffersClosesThePopupAndShowsTheStoreWithEveryOffer) {
    // The purchaser has to be running before the store opens, since the buttons take their offers
    // and price texts from its list.
    startPurchaser();
    raise(EventNames::NotEnoughKey);
    seconds(0.5);
    shot("economy_offers_popup");
    press("moreOfferBtn");
    seconds(1);
    EXPECT_FALSE(popup->isShowDialog);
    auto* panel = IAPDialogHandler::instanceOrNull();
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->isShowIAPDialog());
    std::vector<IAPOfferButton*> offers;
    node("iapScrollView").getComponentsInChildren(offers);
    // Equal counts, together with the check that each button has an offer, catch a button without
    // an offer and a list entry without a button.
    EXPECT_EQ(offers.size(), IAPPurchaser::instance()->iapOfferList.size());
    for (IAPOfferButton* offer : offers) {
        ASSERT_TRUE(offer->iapOffer) << offer->productId;
        EXPECT_EQ(offer->priceText->text(), offer->iapOffer->PriceText) << offer->productId;
        EXPECT_FALSE(offer->iapOffer->PriceText.empty());
    }
    EXPECT_TRUE(bar->IsPaused) << "the store counts as a system dialog";
    shot("economy_store_panel");
    // The same back key that closes the popup closes the store as well, and the bar's pause must
    // end with it.
    engine.service<Input>().key(Key::back);
    seconds(1);
    EXPECT_FALSE(panel->isShowIAPDialog());
    EXPECT_FALSE(bar->IsPaused);
}

// A tap starts the purchase; until it ends every offer button and the bar refuse taps, so a
// second tap buys nothing more.
TEST_F(OffersTest, WhileAPurchaseRunsTheOfferButtonsAndTheBarDoNothing) {
    startPurchaser();
    bar->iapBtn();
    seconds(1);
    IAPOfferButton* five = node("offer_5keys").getComponent<IAPOfferButton>();
    five->Purchase();
    // The frame lets the tapped purchase get under way before the locks are checked.
    engine.runFrame();
    ASSERT_TRUE(IAPPurchaser::instance()->purchaseInProgress());
    EXPECT_FALSE(five->enabled);
    EXPECT_FALSE(node("offer_1500diamonds").getComponent<Button>()->interactable());
    EXPECT_TRUE(bar->disabledInteraction);
    // The first repeat calls Purchase() directly, past the button's own interactable check, while
    // the second goes through a tap on another offer; both have to be refused.
    five->Purchase();
    press("offer_30keys");
    engine.runFrames(3);
    EXPECT_EQ(store->pendingPurchases().size(), 1u) << "one purchase paid, however often tapped";
    // Settings or home would take the player away from the store, so the store still showing is
    // the proof that both calls were ignored.
    bar->SettingBtnOnPress();
    bar->homeBtn();
    seconds(0.5);
    EXPECT_TRUE(IAPDialogHandler::instanceOrNull()->isShowIAPDialog()) << "the bar's buttons did nothing";
}

// A store that could not start (here: no receipt secret) answers a tapped offer with a toast,
// and nothing is bought.
TEST_F(OffersTest, AnOfferTappedWhileTheStoreIsDownSaysSo) {
    SandboxStoreSettings down;
    // A file of its own keeps this store's pending purchases apart from those of the fixture's
    // store.
    down.pendingFile = folder_ / "pending-down.json";
    // The engine owns the new store, and the fixture's pointer is moved to it so that the later
    // checks read the store in use. The purchaser is given it before starting, because starting is
    // what fails here.
    store = &engine.setService(std::make_unique<SandboxStore>(engine, down, std::make_unique<AutoPurchaseSheet>()));
    IAPPurchaser::setStore(store);
    startPurchaser();
    ASSERT_FALSE(IAPPurchaser::instance()->IsInitialized());
    bar->iapBtn();
    seconds(1);
    press("offer_5keys");
    // The toast is read well within its 2.5 s on screen.
    seconds(0.6);
    EXPECT_EQ(childText(node("ToastText"), "label"), localized("store_unavailable"));
    shot("economy_store_unavailable");
    EXPECT_TRUE(store->pendingPurchases().empty());
    EXPECT_FALSE(IAPPurchaser::instance()->purchaseInProgress());
}

// Restore hands the store's pending purchases over again; one already being sent is not sent
// a second time.
TEST_F(OffersTest, RestoreFromTheStorePanelSendsNothingTwice) {
    startPurchaser();
    bar->iapBtn();
    seconds(1);
    press("offer_60diamonds");
    engine.runFrames(3);
    // The purchase must be pending before the restore, or the restore would have nothing to hand
    // over and the test would prove nothing.
    ASSERT_EQ(store->pendingPurchases().size(), 1u);
    int starts = 0;
    // Added only after the purchase began, so the count covers starts caused by the restore alone.
    EventCenter::instance().AddObserver(EventNames::IAPPurchaseStart,
                                        EventHandler::bind(this, 2, [&](const void*, const std::any&) { ++starts; }));
    IAPDialogHandler::instanceOrNull()->RestorePurchases();
    engine.runFrames(3);
    EXPECT_EQ(starts, 0);
    EXPECT_EQ(store->pendingPurchases().size(), 1u);
    EXPECT_TRUE(IAPPurchaser::instance()->purchaseInProgress());
    EventCenter::instance().RemoveObserver(EventNames::IAPPurchaseStart,
                                           EventHandler::bind(this, 2, [](const void*, const std::any&) {}));
}

}  // namespace
}  // namespace sl
