// The economy around the story against a real storyloom-server: running short of keys opens
// the offers, a purchase in the sandbox store is granted once on both sides (also when the
// game is stopped while it is pending), the daily gift is claimed by watching a house advert,
// the first login's refill is collected, and failures grant nothing and leave the screen usable.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/game/GameRuntime.h"
#include "content/LocalizationManager.h"
#include "monetization/DailyReward.h"
#include "monetization/IAPPurchaser.h"
#include "platform/input/Button.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/richtext/RichTextLabel.h"
#include "platform/services/DesktopServices.h"
#include "screens/economy/CurrencyBarHandler.h"
#include "screens/economy/IAPDialogHandler.h"
#include "screens/economy/IAPOfferButton.h"
#include "screens/economy/IAPPromotionalDialog.h"
#include "screens/economy/RewardPopups.h"
#include "state/GameData.h"
#include "support/GameServerProcess.h"
#include "support/GameUnderTest.h"
#include "support/HomeScreen.h"
#include "support/TempFolder.h"

namespace sl {
namespace {

using testing::GameUnderTest;
using testing::SeenDialog;
using testing::TempFolder;

// A test owns one server and one data folder. Each game it makes uses both, so making a second one
// after the first is destroyed acts as a restart of the same installation with the same account.
class EconomyOnline : public ::testing::Test {
  protected:
    std::unique_ptr<GameUnderTest> game(std::function<void(Settings&)> adjust = {}) {
        auto made = std::make_unique<GameUnderTest>(server.address(), folder.path(), [adjust](Settings& s) {
            // By default the sandbox store signs with the secret the server knows. The adjustment
            // runs after this, so a test can replace it.
            s.receiptSecret = test::kTestReceiptSecret;
            if (adjust) adjust(s);
        });
        // The game is returned already running. Destroying the returned pointer stops it, while
        // the server and the saved files live on.
        made->start();
        return made;
    }
    // A node by name anywhere in the active scene, or "parent/child" below a named node.
    static Node* find(GameUnderTest& g, const std::string& name) {
        // Without a slash the position is npos, and the substring is the whole name.
        const auto slash = name.find('/');
        Node* first = g.engine.scenes().activeScene().findInDescendants(name.substr(0, slash));
        // The two-part form is for names that occur more than once, such as the collectBtn in both
        // the refill and the gift dialog. A missing parent gives null.
        return first && slash != std::string::npos ? first->find(name.substr(slash + 1)) : first;
    }
    // Taps a button of the active scene as a player would: only when it takes taps.
    static bool tap(GameUnderTest& g, const std::string& name) {
        Node* node = find(g, name);
        auto* button = node ? node->getComponent<Button>() : nullptr;
        // A button that is missing or not ready gives false instead of a failure, so the tap can
        // be used as a wait condition and repeated until it is taken.
        if (!button || !button->isInteractable()) return false;
        button->click();
        return true;
    }
    template <class C>
    static C* component(GameUnderTest& g, const std::string& name) {
        Node* node = find(g, name);
        return node ? node->getComponent<C>() : nullptr;
    }
    static bool home(GameUnderTest& g) {
        // The long limit leaves time for chapter 1 to play through before home appears.
        return g.runUntil([&] { return g.scene() == "MainScene"; }, 90);
    }
    std::string userId() {
        // The id is remembered once known. The saved preference is the fallback when no account is
        // loaded, and the result is empty if there has been no login.
        if (GameData::accountData && !GameData::accountData->user_id.empty()) user_ = GameData::accountData->user_id;
        if (user_.empty()) user_ = PreferenceStore(folder.path()).getString("GAME_DATA_USER_ID_KEY", "");
        return user_;
    }
    int ledgerRows(const std::string& action, const std::string& detail = "") {
        int n = 0;
        // An empty detail is found in every string, so leaving it out counts all rows of the
        // action.
        for (const auto& row : server.ledger(userId()))
            n += row.action == action && row.detail.find(detail) != std::string::npos;
        return n;
    }
    // The account's balance of a currency on the server, from its ledger.
    int serverBalance(const std::string& currency) {
        // Later rows overwrite earlier ones, so the last row of the currency decides. With no such
        // row the result stays -1, which no real balance matches.
        int balance = -1;
        for (const auto& row : server.ledger(userId()))
            if (row.currency == currency) balance = static_cast<int>(row.balanceAfter);
        return balance;
    }
    static int localKeys() { return GameData::getInstance() ? GameData::getInstance()->getUserKey() : -1; }
    std::size_t pendingOnDisk() {
        // The file is read directly, so this tells what would survive a stop at this moment,
        // whatever the game holds in memory.
        std::ifstream in(folder.path() / "pending_purchases.json");
        std::stringstream text;
        text << in.rdbuf();
        // Parsing without exceptions turns a missing or half-written file into a value that is not
        // an array, which counts as nothing pending.
        nlohmann::json list = nlohmann::json::parse(text.str(), nullptr, false);
        return list.is_array() ? list.size() : 0;
    }
    static bool sawDialog(GameUnderTest& g, const std::string& title) {
        // This searches the record of dialogs seen, so one that has already been closed still
        // counts.
        for (const SeenDialog& seen : g.seen)
            if (seen.title == title) return true;
        return false;
    }
    // Opens the store panel from the bar and buys a product from it.
    static void buyFromStore(GameUnderTest& g, const std::string& offerNode) {
        CurrencyBarHandler* bar = CurrencyBarHandler::instanceOrNull();
        // A failed assertion leaves only this helper, not the calling test, which goes on to its
        // own checks.
        ASSERT_TRUE(bar);
        // The bar must be free of popups and not blocked before its store button is used.
        ASSERT_TRUE(g.runUntil([&] { return !bar->disabledInteraction && !bar->IsOpenedPopup; }, 10));
        bar->iapBtn();
        ASSERT_TRUE(g.runUntil([&] { return IAPDialogHandler::instanceOrNull()->isShowIAPDialog(); }, 5));
        // The tap is itself the condition: it is tried until the button takes it, and then no
        // more, so one purchase is started.
        ASSERT_TRUE(g.runUntil([&] { return tap(g, offerNode); }, 5)) << offerNode << " takes no taps";
    }
    static bool purchaseSettled(GameUnderTest& g) {
        // This is also true when no purchase has begun, so it proves something only after a buy or
        // together with a check of the result.
        return g.runUntil([] { return IAPPurchaser::instance() && !IAPPurchaser::instance()->purchaseInProgress(); }, 20);
    }

    // Games are local to the tests and declared later, so they are gone before the folder and the
    // server are torn down.
    test::GameServerProcess server{test::GameServerProcess::Content::demoBooks};
    TempFolder folder{"storyloom-e2e-economy"};
    std::string user_;
};

TEST_F(EconomyOnline, TooFewKeysOpenTheOffersAndFiveBoughtKeysStartTheChapter) {
    // Both values are set before the first start, because the account gets its starting keys when
    // it is created. The keys then go 0, 1 after the login gift, 6 after the purchase and 4 after
    // the chapter.
    server.setConfigValue("start_key_count", 0);
    server.setConfigValue("chapter_price", 2);
    auto g = game();
    ASSERT_TRUE(home(*g)) << "chapter 1 is free on the first start and played through";
    EXPECT_EQ(ledgerRows("book_complete"), 1) << "the reward dialog collected chapter 1's reward once";
    // The day's first login brings one key: still one short of the chapter's price.
    auto* refill = component<HeartRecoverDialog>(*g, "HeartRecoverDialog");
    // The dialog has to be open before its button is tried. It closes some time after the tap,
    // hence the separate wait.
    ASSERT_TRUE(g->runUntil([&] { return refill->isOpen() && tap(*g, "HeartRecoverDialog/collectBtn"); }, 10));
    ASSERT_TRUE(g->runUntil([&] { return !refill->isOpen(); }, 10));
    EXPECT_EQ(localKeys(), 1);
    ASSERT_TRUE(g->runUntil([&] { return testing::playFromShelf(*g, 1); }, 10));
    auto* offers = component<IAPPromotionalDialog>(*g, "IAPPromotionalDialog");
    ASSERT_TRUE(offers);
    ASSERT_TRUE(g->runUntil([&] { return offers->isShowDialog; }, 10)) << "the server's 104 opens the offers";
    EXPECT_TRUE(find(*g, "NoKeyTextObject")->activeSelf());
    EXPECT_TRUE(find(*g, "ComboOfferObject")->activeSelf()) << "the first shortage shows the combo";
    // A store that answers has priced every offer by now: no placeholder is left on the popup.
    auto* combo = find(*g, "ComboOfferObject")->getComponentInChildren<IAPOfferButton>();
    ASSERT_TRUE(combo && combo->priceText);
    EXPECT_EQ(combo->priceText->text(), "$2.99");
    // A condition that is never true simply lets the game run for 0.3 seconds, so the popup has
    // settled for the screenshot.
    g->runUntil([] { return false; }, 0.3);
    g->shot("e2e_offers_on_too_few_keys");
    // The single key offers are behind this button, so the five keys can be tapped only after it.
    ASSERT_TRUE(tap(*g, "moreOfferBtn"));
    ASSERT_TRUE(g->runUntil([&] { return tap(*g, "offer_5keys"); }, 5));
    ASSERT_TRUE(purchaseSettled(*g));
    EXPECT_EQ(ledgerRows("purchase", "5keys.mirel.iap"), 1);
    // One key from the login and five bought.
    EXPECT_EQ(serverBalance("key"), 6);
    EXPECT_EQ(localKeys(), 6);
    EXPECT_EQ(pendingOnDisk(), 0u) << "confirmed once the server accepted";
    EXPECT_TRUE(sawDialog(*g, "Payment Success!"));
    IAPDialogHandler::instanceOrNull()->HideIAPDialog();
    // The count is taken before the start, so a longer list means the new chapter has really shown
    // a line.
    const std::size_t seenLines = g->lines.size();
    ASSERT_TRUE(g->runUntil([&] { return testing::playFromShelf(*g, 1); }, 10));
    ASSERT_TRUE(g->runUntil([&] { return g->lines.size() > seenLines; }, 40));
    EXPECT_EQ(GameData::selectedChapterID, 2);
    // Six keys less the price of two.
    EXPECT_EQ(localKeys(), 4);
    EXPECT_EQ(serverBalance("key"), 4);
    EXPECT_EQ(ledgerRows("purchase"), 1);
    EXPECT_EQ(ledgerRows("book_start"), 1) << "the refused start charged nothing";
}

TEST_F(EconomyOnline, APurchaseLeftPendingWhenTheGameStopsIsGrantedOnceAtTheNextStart) {
    {
        // The inner block ends the game's life in the middle of the purchase.
        auto g = game();
        ASSERT_TRUE(g->reachesStory());
        buyFromStore(*g, "offer_5keys");
        // The wait returns as soon as the purchase is on disk. The game writes it there before
        // sending the receipt, and that order is what lets a stopped purchase be found again.
        ASSERT_TRUE(g->runUntil([&] { return pendingOnDisk() == 1; }, 2));
        EXPECT_EQ(ledgerRows("purchase"), 0) << "stopped before the receipt went out";
    }
    {
        auto g = game();
        ASSERT_TRUE(g->reachesStory());
        // Ten is the five keys held before plus the five bought; a double grant would give
        // fifteen.
        ASSERT_TRUE(g->runUntil([&] { return ledgerRows("purchase") == 1 && localKeys() == 10; }, 20));
        ASSERT_TRUE(purchaseSettled(*g));
        EXPECT_EQ(serverBalance("key"), 10);
        EXPECT_EQ(pendingOnDisk(), 0u);
    }
    auto g = game();
    ASSERT_TRUE(g->reachesStory());
    // There is no event to wait for when nothing should happen, so the game gets three seconds in
    // which a repeat could show up.
    g->runUntil([] { return false; }, 3);
    EXPECT_EQ(ledgerRows("purchase"), 1) << "nothing is delivered a third time";
    EXPECT_EQ(localKeys(), 10);
}

// A purchase the store delivers again although the server granted it already (the answer
// was lost, or the store replays it): the server grants nothing twice and the game takes the
// server's counts instead of adding.
TEST_F(EconomyOnline, AReplayedReceiptGrantsNothingTwiceOnEitherSide) {
    const auto pending = folder.path() / "pending_purchases.json";
    const auto kept = folder.path() / "kept.json";
    {
        auto g = game();
        ASSERT_TRUE(g->reachesStory());
        buyFromStore(*g, "offer_20diamonds");
        ASSERT_TRUE(g->runUntil([&] { return pendingOnDisk() == 1; }, 2));
        // The copy must be made while the purchase is still listed, since settling it empties the
        // list.
        std::filesystem::copy_file(pending, kept);
        ASSERT_TRUE(purchaseSettled(*g));
        ASSERT_EQ(ledgerRows("purchase", "20diamonds"), 1);
    }
    // The game is stopped here, so it cannot write over the restored file, and the next start
    // finds a purchase that the server has already granted.
    std::filesystem::copy_file(kept, pending, std::filesystem::copy_options::overwrite_existing);
    auto g = game();
    ASSERT_TRUE(g->reachesStory());
    // The entry must go although nothing is granted, or it would be sent again at every start.
    ASSERT_TRUE(g->runUntil([&] { return pendingOnDisk() == 0; }, 20));
    ASSERT_TRUE(purchaseSettled(*g));
    EXPECT_EQ(ledgerRows("purchase", "20diamonds"), 1);
    EXPECT_EQ(GameData::getInstance()->getUserGem(), serverBalance("gem"));
    // Ten gems at first and twenty bought. A second grant would make it fifty.
    EXPECT_EQ(serverBalance("gem"), 10 + 20);
}

struct PurchaseFailure {
    const char* name;
    bool buy;                  // what the player answers on the store's sheet
    const char* receiptSecret;  // the sandbox store's; the server's is the test secret
    // Whether the purchase must still be on disk after the failure. A cancelled one leaves nothing
    // to retry.
    bool keptPending;
};

class EconomyPurchaseFailures : public EconomyOnline, public ::testing::WithParamInterface<PurchaseFailure> {};

TEST_P(EconomyPurchaseFailures, NothingIsGrantedAClearMessageShowsAndTheStoreStaysUsable) {
    const PurchaseFailure& c = GetParam();
    auto g = game([&](Settings& s) { s.receiptSecret = c.receiptSecret; });
    ASSERT_TRUE(g->reachesStory());
    const int keys = localKeys();
    // Only the automatic sheet can be told its answer, and it must be told before the purchase
    // asks for it.
    if (auto* sheet = dynamic_cast<AutoPurchaseSheet*>(&g->runtime->services().store().sheet()))
        sheet->setAnswer(c.buy);
    buyFromStore(*g, "offer_5keys");
    // Whether this tap is taken does not matter. The checks below allow one pending purchase at
    // most, so a second one would show.
    tap(*g, "offer_5keys");  // a second tap while the first runs
    ASSERT_TRUE(purchaseSettled(*g));
    ASSERT_TRUE(g->runUntil([&] { return !g->seen.empty(); }, 5));
    // The titles come from the game's own text table, so a change of wording does not break the
    // test.
    const std::string cancelled = LocalizationManager::Instance().GetLocalizedValue("iap_paymentCancel_title");
    const std::string refused = LocalizationManager::Instance().GetLocalizedValue("common_warning_title");
    EXPECT_TRUE(sawDialog(*g, c.buy ? refused : cancelled)) << c.name << ": " << g->seen.back().title;
    EXPECT_EQ(ledgerRows("purchase"), 0);
    EXPECT_EQ(localKeys(), keys);
    EXPECT_EQ(pendingOnDisk(), c.keptPending ? 1u : 0u) << "a refused receipt stays pending for a later try";
    // The button may come back a little after the purchase has settled, so it is waited for.
    EXPECT_TRUE(g->runUntil([&] { return component<IAPOfferButton>(*g, "offer_5keys")->enabled; }, 5));
    EXPECT_FALSE(CurrencyBarHandler::instanceOrNull()->disabledInteraction);
}

INSTANTIATE_TEST_SUITE_P(
    Store, EconomyPurchaseFailures,
    ::testing::Values(PurchaseFailure{"cancelled on the sheet", false, test::kTestReceiptSecret, false},
                      PurchaseFailure{"receipt refused", true, "a-secret-the-server-does-not-know", true}),
    [](const auto& tested) { return std::string(tested.param.keptPending ? "RefusedReceipt" : "CancelledSheet"); });

struct AdvertCase {
    const char* name;
    // At 1.0 an advert is there to show, at 0.0 there is none.
    double fillRate;
    bool closeEarly;
    bool granted;
};

class EconomyDailyGift : public EconomyOnline, public ::testing::WithParamInterface<AdvertCase> {};

// At home after chapter 1: the first login's refill opens by itself and is collected; then
// the gift box's advert, watched to its end, raises the keys on the server and locally.
TEST_P(EconomyDailyGift, TheGiftIsGrantedOnlyForAnAdvertWatchedToItsEnd) {
    const AdvertCase& c = GetParam();
    auto g = game([&](Settings& s) { s.adFillRate = c.fillRate; });
    ASSERT_TRUE(home(*g));
    auto* refill = component<HeartRecoverDialog>(*g, "HeartRecoverDialog");
    ASSERT_TRUE(refill);
    ASSERT_TRUE(g->runUntil([&] { return refill->isOpen(); }, 5)) << "the day's first login";
    g->runUntil([] { return false; }, 0.3);
    // Only the granted case takes screenshots, so the three cases do not overwrite each other's
    // pictures.
    if (c.granted) g->shot("e2e_heart_refill");
    const int keys = localKeys();
    ASSERT_TRUE(g->runUntil([&] { return tap(*g, "HeartRecoverDialog/collectBtn"); }, 5));
    ASSERT_TRUE(g->runUntil([&] { return !refill->isOpen(); }, 10));
    EXPECT_EQ(ledgerRows("daily_login_reward"), 1);
    EXPECT_EQ(localKeys(), serverBalance("key"));
    EXPECT_GT(localKeys(), keys);

    // Read after the refill is collected, so any later difference comes from the gift alone.
    const int before = localKeys();
    // This number counts down: a successful claim lowers it by one.
    const int claims = GameData::accountData->daily_reward_times;
    ASSERT_TRUE(g->runUntil([&] { return tap(*g, "DailyGift"); }, 5));
    auto* confirm = component<ConfirmAdsDialog>(*g, "ConfirmAdsDialog");
    ASSERT_TRUE(g->runUntil([&] { return confirm->isOpen(); }, 5));
    g->runUntil([] { return false; }, 0.3);
    if (c.granted) g->shot("e2e_confirm_advert");
    ASSERT_TRUE(g->runUntil([&] { return tap(*g, "watchBtn"); }, 5));
    HouseAds& ads = g->runtime->services().ads();
    if (c.closeEarly) {
        // The advert must be on screen before it can be closed early.
        ASSERT_TRUE(g->runUntil([&] { return ads.isShowing(); }, 5));
        ads.close();
    }
    auto* gift = component<DailyRewardDialog>(*g, "DailyRewardDialog");
    // Either outcome ends the wait. Without a grant the "No Ads" dialog is expected both when no
    // advert exists and when it is closed early.
    ASSERT_TRUE(g->runUntil([&] { return gift->isOpen() || sawDialog(*g, "No Ads"); }, 20)) << c.name;
    if (!c.granted) {
        EXPECT_FALSE(gift->isOpen());
        EXPECT_EQ(ledgerRows("daily_reward"), 0);
        EXPECT_EQ(localKeys(), before);
        EXPECT_EQ(GameData::accountData->daily_reward_times, claims) << "the claim is not counted";
        return;
    }
    g->runUntil([] { return false; }, 0.3);
    g->shot("e2e_daily_reward");
    ASSERT_TRUE(g->runUntil([&] { return tap(*g, "DailyRewardDialog/collectBtn"); }, 5));
    // The result is ignored on purpose: one ledger row and one key more show that the claim ran
    // once.
    tap(*g, "DailyRewardDialog/collectBtn");  // a second tap while the claim runs
    ASSERT_TRUE(g->runUntil([&] { return !gift->isOpen(); }, 10));
    EXPECT_EQ(ledgerRows("daily_reward"), 1);
    EXPECT_EQ(localKeys(), before + 1);
    EXPECT_EQ(serverBalance("key"), localKeys());
    EXPECT_EQ(GameData::accountData->daily_reward_times, claims - 1);
}

INSTANTIATE_TEST_SUITE_P(Adverts, EconomyDailyGift,
                         ::testing::Values(AdvertCase{"WatchedToTheEnd", 1.0, false, true},
                                           AdvertCase{"NoAdvertAvailable", 0.0, false, false},
                                           AdvertCase{"ClosedEarly", 1.0, true, false}),
                         [](const auto& tested) { return std::string(tested.param.name); });

}  // namespace
}  // namespace sl
