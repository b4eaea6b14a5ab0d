// Purchases through the sandbox store, confirmed by a real storyloom-server.
#include <gtest/gtest.h>

#include <fstream>

#include "monetization/IAPOfferEntry.h"
#include "monetization/MonetizationFixture.h"

namespace sl {
namespace {

// Nothing is started by the fixture itself; a test calls startRun() when it wants a store and
// purchaser. A new account begins with 5 keys and 10 diamonds, the base of the sums below.
class PurchaseTest : public test::MonetizationFixture {};

TEST_F(PurchaseTest, FiveKeysAreGrantedOnceOnBothSidesAfterTheServerAccepts) {
    startRun();
    ASSERT_EQ(data->getUserKey(), 5);
    EXPECT_EQ(purchaser->iapOfferList.front()->PriceText, "$0.99");
    purchaser->iapOfferList.front()->DoPurchase();  // "5keys.mirel.iap"
    // Long enough for the store to record the purchase, but well short of the two seconds before
    // the receipt goes out. The checks that follow see the state in between.
    engine.runFrames(3);
    EXPECT_EQ(store->pendingPurchases().size(), 1u) << "kept on disk until the server accepts";
    EXPECT_EQ(data->getUserKey(), 5) << "nothing before the server's 200";
    ASSERT_TRUE(runUntil([&] { return !purchaser->purchaseInProgress(); }));
    // The 5 keys at the start plus the 5 bought. The server's count must agree, and its ledger
    // must hold a single grant.
    EXPECT_EQ(data->getUserKey(), 10);
    EXPECT_EQ(serverCount("key_count"), 10);
    EXPECT_EQ(grants("5keys.mirel.iap"), 1);
    EXPECT_TRUE(store->pendingPurchases().empty());
    EXPECT_TRUE(GameData::accountData->is_pay_user);
    ASSERT_FALSE(dialogs.warnings().empty());
    EXPECT_EQ(dialogs.warnings().back().title, "Payment Success!");
    EXPECT_EQ(purchaseEnds, 1);
    EXPECT_EQ(analytics.count("purchase"), 2) << "started and granted";
}

TEST_F(PurchaseTest, AComboAddsKeysAndDiamonds) {
    startRun();
    buy(test::kComboProduct);
    EXPECT_EQ(data->getUserKey(), 5 + test::kComboKeys);
    EXPECT_EQ(data->getUserGem(), 10 + test::kComboDiamonds);
    EXPECT_EQ(serverCount("key_count"), 5 + test::kComboKeys);
    EXPECT_EQ(serverCount("gem_count"), 10 + test::kComboDiamonds);
}

// The sample server grants each product the game sells exactly what the game adds locally,
// so the two counts never drift apart after a purchase.
TEST_F(PurchaseTest, EveryOfferIsGrantedByTheSampleServerAsTheGameGrantsIt) {
    startRun();
    for (const auto& offer : defaultIAPOffers()) {
        SCOPED_TRACE(offer->IAPID);
        // The offer's class decides which amounts are expected. A plain key or diamond offer
        // leaves the other count at 0, so the checks below also catch a server that adds something
        // extra.
        int32_t keys = 0, gems = 0;
        if (auto* k = dynamic_cast<IAPOfferEntry_Heart*>(offer.get())) keys = k->HeartAmount;
        if (auto* d = dynamic_cast<IAPOfferEntry_Diamond*>(offer.get())) gems = d->DiamondAmount;
        if (auto* c = dynamic_cast<IAPOfferEntry_Combo*>(offer.get()))
            keys = c->HeartAmount, gems = c->DiamondAmount;
        // All offers are bought on one account and the counts keep growing, so each round compares
        // with the values just before its own purchase.
        const int keysBefore = serverCount("key_count"), gemsBefore = serverCount("gem_count");
        buy(offer->IAPID);
        EXPECT_EQ(serverCount("key_count"), keysBefore + keys);
        EXPECT_EQ(serverCount("gem_count"), gemsBefore + gems);
        // Comparing the totals of both sides catches a drift that the server's own increase would
        // not show.
        EXPECT_EQ(data->getUserKey(), serverCount("key_count"));
        EXPECT_EQ(data->getUserGem(), serverCount("gem_count"));
    }
}

TEST_F(PurchaseTest, KilledBeforeTheReceiptWasSentIsGrantedOnceAtTheNextStart) {
    startRun();
    purchaser->BuyProductID("5keys.mirel.iap");
    engine.runFrames(3);
    ASSERT_EQ(store->pendingPurchases().size(), 1u);
    stopRun();  // inside the two seconds before the receipt goes out
    EXPECT_EQ(serverCount("key_count"), 5);

    // The new store reads the same pending file in the run's folder, so the purchase is delivered
    // again without the player buying anything.
    startRun();
    waitForPurchases();
    EXPECT_EQ(serverCount("key_count"), 10);
    EXPECT_EQ(data->getUserKey(), 10);
    EXPECT_EQ(grants("5keys.mirel.iap"), 1);
    EXPECT_TRUE(store->pendingPurchases().empty());

    // One more start checks that the accepted purchase really left the pending file; otherwise it
    // would be delivered a second time.
    stopRun();
    startRun();
    waitForPurchases();
    EXPECT_EQ(data->getUserKey(), 10) << "nothing left to deliver";
}

TEST_F(PurchaseTest, KilledAfterTheServerGrantedIsNotGrantedTwiceLocally) {
    startRun();
    purchaser->BuyProductID("5keys.mirel.iap");
    engine.runFrames(3);
    ASSERT_EQ(store->pendingPurchases().size(), 1u);
    // Copied, because stopRun() destroys the store that holds the list.
    const std::string receipt = store->pendingPurchases()[0].receipt;
    stopRun();
    // The receipt reached the server, but the game died before it read the answer.
    auto answer = server.post("send_iap_receipt_api",
                              {{"user_id", userId()}, {"token", GameData::myToken}, {"app_version", "0.1.0"},
                               {"platform_type", "a"}, {"language_code", "en"}, {"receipt_data", receipt}});
    ASSERT_EQ(answer["result_code"], "200");

    startRun();  // the account says 10 keys already
    EXPECT_EQ(data->getUserKey(), 10);
    // The start delivers the pending purchase again, though its keys are already in the account.
    // The count must stay at 10 and not reach 15, and the purchase must still leave the pending
    // list.
    waitForPurchases();
    EXPECT_EQ(data->getUserKey(), 10);
    EXPECT_EQ(serverCount("key_count"), 10);
    EXPECT_EQ(grants("5keys.mirel.iap"), 1);
    EXPECT_TRUE(store->pendingPurchases().empty());
}

TEST_F(PurchaseTest, AReceiptTheServerRefusesGrantsNothingAndStaysPending) {
    // The store makes its receipts with a secret the server does not share, so the server refuses
    // them while the purchase in the store itself goes through.
    startRun(true, "not-the-servers-secret");
    buy("20diamonds.mirel.iap");
    EXPECT_EQ(data->getUserGem(), 10);
    EXPECT_EQ(serverCount("gem_count"), 10);
    ASSERT_EQ(dialogs.warnings().size(), 1u);
    EXPECT_NE(dialogs.warnings()[0].text.find("could not be verified"), std::string::npos);
    // Staying in the list means the purchase can be offered again at a later start.
    EXPECT_EQ(store->pendingPurchases().size(), 1u);
    EXPECT_EQ(purchaseEnds, 1);
}

TEST_F(PurchaseTest, AReceiptReplayedByAnotherAccountIsRefused) {
    startRun();
    purchaser->BuyProductID("20diamonds.mirel.iap");
    // Waits just until the purchase is recorded. The copy must be taken before the server accepts,
    // since the entry is then removed.
    ASSERT_TRUE(runUntil([&] { return !store->pendingPurchases().empty(); }));
    const StorePurchase paid = store->pendingPurchases()[0];
    ASSERT_TRUE(runUntil([&] { return !purchaser->purchaseInProgress(); }));
    ASSERT_EQ(serverCount("gem_count"), 30);
    stopRun();

    // A new installation (a new account) offers the same receipt as its own.
    prefs.deleteAll();
    GameData::clearSession();
    // Written between stopRun() and startRun(), while no store is alive, so the next store finds
    // this entry when it starts. The product, transaction and receipt are those of the first
    // account.
    std::ofstream(folder_ / "pending_purchases.json")
        << nlohmann::json::array({{{"product_id", paid.productId},
                                   {"transaction_id", paid.transactionId},
                                   {"receipt", paid.receipt}}})
               .dump();
    // The first account's success message would otherwise still be in the list.
    dialogs.clear();
    startRun();
    waitForPurchases();
    EXPECT_EQ(data->getUserGem(), 10);
    EXPECT_EQ(serverCount("gem_count"), 10);
    ASSERT_FALSE(dialogs.warnings().empty());
    EXPECT_NE(dialogs.warnings().back().text.find("already processed"), std::string::npos);
    EXPECT_EQ(store->pendingPurchases().size(), 1u) << "not confirmed";
}

TEST_F(PurchaseTest, TheStoreCancellingTellsThePlayerAndGrantsNothing) {
    // With false the purchase sheet declines, so the purchase ends before there is a receipt.
    startRun(false);
    buy("5keys.mirel.iap");
    EXPECT_EQ(data->getUserKey(), 5);
    EXPECT_EQ(purchaseEnds, 1);
    EXPECT_EQ(analytics.count("purchase_fail"), 1);
    ASSERT_EQ(dialogs.warnings().size(), 1u);
    // Checks that the message has a real localized title and not the fallback text.
    EXPECT_NE(dialogs.warnings()[0].title, "Localized text not found");
    EXPECT_TRUE(store->pendingPurchases().empty());
}

TEST_F(PurchaseTest, UnknownProductsAndAnUnreadyStoreStartNothing) {
    startRun();
    // Even a product the store does not know must end the purchase with an event, so whoever waits
    // for the end is released.
    buy("nothing.mirel.iap");
    EXPECT_EQ(purchaseEnds, 1);
    EXPECT_TRUE(store->pendingPurchases().empty());
    // A purchase of a product no offer lists is answered Complete and grants nothing.
    StorePurchase stray{"stray.iap", "t1", "{}"};
    // Calls the purchaser directly, as a store delivering a purchase would. Complete tells the
    // store it is finished with, so it is not offered again.
    EXPECT_EQ(purchaser->ProcessPurchase(stray), PurchaseProcessingResult::Complete);
}

TEST_F(PurchaseTest, RestoreDeliversPendingPurchasesOnce) {
    startRun(true, "not-the-servers-secret");
    buy("5keys.mirel.iap");
    ASSERT_EQ(store->pendingPurchases().size(), 1u);
    purchaser->RestorePurchases();
    // The second call comes before the first has finished. The refused purchase must stay in the
    // list as one entry, neither doubled nor lost, and grant nothing.
    purchaser->RestorePurchases();
    waitForPurchases();
    EXPECT_EQ(data->getUserKey(), 5);
    EXPECT_EQ(store->pendingPurchases().size(), 1u);
}

TEST_F(PurchaseTest, TheFirstShortageActivatesTheComboForSevenDays) {
    // Needs no startRun(): activating the offer is a static call that works on the stored
    // preferences.
    EXPECT_TRUE(IAPPurchaser::activateComboOffer());
    const std::string expiry = prefs.getString("GAME_DATA_FIRST_TIME_COMBO_EXPIRETIME_KEY");
    EXPECT_EQ(expiry, formatUtcTime(now + std::chrono::days(7)));
    // Moves the clock exactly to the expiry. Even then the offer is not activated again, and the
    // stored time stays as first written.
    now += std::chrono::days(7);
    EXPECT_FALSE(IAPPurchaser::activateComboOffer()) << "once per installation";
    EXPECT_EQ(prefs.getString("GAME_DATA_FIRST_TIME_COMBO_EXPIRETIME_KEY"), expiry);
}

}  // namespace
}  // namespace sl
