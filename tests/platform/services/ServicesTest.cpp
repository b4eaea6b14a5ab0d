// The desktop stand-ins of the phone SDKs, on their own.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>

#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/input/Button.h"
#include "platform/render/Renderer.h"
#include "platform/services/DesktopServices.h"
#include "platform/services/DrawnPurchaseSheet.h"
#include "platform/services/HouseAds.h"
#include "platform/services/JsonLinesAnalytics.h"
#include "platform/services/SandboxStore.h"
#include "platform/services/SocialLogin.h"
#include "support/TempFolder.h"

namespace sl {
namespace {


TEST(JsonLinesAnalytics, WritesOneObjectPerEvent) {
    testing::TempFolder temp("sl-analytics");
    const auto& folder = temp.path();
    {
        // The inner block ends the sink's life before the file is read, so nothing it wrote is
        // still held back in a buffer.
        JsonLinesAnalytics sink(folder / "events.jsonl");
        sink.logEvent("purchase", {{"key", "5_keys"}, {"book", 3}});
        sink.logEvent("disconnected", {});
    }
    std::ifstream in(folder / "events.jsonl");
    std::string line;
    std::vector<nlohmann::json> events;
    while (std::getline(in, line)) events.push_back(nlohmann::json::parse(line));
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0]["event"], "purchase");
    EXPECT_EQ(events[0]["parameters"]["key"], "5_keys");
    EXPECT_EQ(events[0]["parameters"]["book"], 3);
    EXPECT_TRUE(events[1]["parameters"].empty());
    // The time is text, and the closing Z marks it as UTC in ISO 8601.
    EXPECT_TRUE(events[1]["time"].get<std::string>().ends_with("Z"));
}

// Records what the store tells its listener.
class Listener final : public StoreListener {
  public:
    void OnInitialized() override { ++initialized; }
    void OnInitializeFailed(const std::string& reason) override { failedInit = reason; }
    // Keeps the purchase and gives back whatever the test has put in answer. With the default,
    // Pending, the store has to hold on to the purchase until confirmPendingPurchase is called.
    PurchaseProcessingResult ProcessPurchase(const StorePurchase& p) override {
        purchases.push_back(p);
        return answer;
    }
    // Keeps only the product's id and the reason, in order of arrival, so a test can compare them
    // as pairs.
    void OnPurchaseFailed(const StoreProduct& p, PurchaseFailureReason r) override {
        failures.emplace_back(p.id, r);
    }
    int initialized = 0;
    std::string failedInit;
    std::vector<StorePurchase> purchases;
    std::vector<std::pair<std::string, PurchaseFailureReason>> failures;
    PurchaseProcessingResult answer = PurchaseProcessingResult::Pending;
};

class SandboxStoreTest : public ::testing::Test {
  protected:
    SandboxStoreTest() : folder(temp.path()) {}
    // Makes a store over the same pending file at each call, so dropping one store and calling
    // this again acts as a restart of the app. The sheet answers by itself: true buys, false
    // cancels. The two frames let the store report its start and deliver purchases left from
    // before.
    std::unique_ptr<SandboxStore> open(bool buy = true) {
        SandboxStoreSettings s;
        s.receiptSecret = "sandbox";
        s.pendingFile = folder / "pending_purchases.json";
        auto store = std::make_unique<SandboxStore>(engine, s, std::make_unique<AutoPurchaseSheet>(buy));
        // "nothing.iap" is asked for although the catalogue does not hold it, so that the tests
        // can see how an unknown product is treated.
        store->initialize({{"5keys.mirel.iap"}, {"nothing.iap"}}, listener);
        engine.runFrames(2);
        return store;
    }
    // Must stay above folder, which the constructor fills from temp.path(): members are built in
    // the order they are declared.
    testing::TempFolder temp{"sl-store"};
    std::filesystem::path folder;
    Engine engine{Clock::fixedStep()};
    Listener listener;
};

TEST_F(SandboxStoreTest, APurchaseCarriesASignedReceiptAndStaysPendingUntilConfirmed) {
    auto store = open();
    EXPECT_EQ(listener.initialized, 1);
    ASSERT_TRUE(store->product("5keys.mirel.iap"));
    EXPECT_EQ(store->product("5keys.mirel.iap")->localizedPriceString, "$0.99");
    EXPECT_FALSE(store->product("nothing.iap")) << "not in the catalogue";

    store->initiatePurchase("5keys.mirel.iap");
    EXPECT_TRUE(listener.purchases.empty()) << "never inside the call";
    // The answer is delivered by a later frame, so a caller is not called back in the middle of
    // its own call.
    engine.runFrames(2);
    ASSERT_EQ(listener.purchases.size(), 1u);
    auto receipt = nlohmann::json::parse(listener.purchases[0].receipt);
    EXPECT_EQ(receipt["product_id"], "5keys.mirel.iap");
    EXPECT_EQ(receipt["transaction_id"], listener.purchases[0].transactionId);
    // The signature covers three values joined by line breaks: product, transaction and purchase
    // time, in that order, with the store's receiptSecret as the key. Another order or separator
    // gives a different digest, so both sides must change together.
    EXPECT_EQ(receipt["signature"],
              hmacSha256Hex("sandbox", "5keys.mirel.iap\n" + receipt["transaction_id"].get<std::string>() +
                                           "\n" + std::to_string(receipt["purchase_time"].get<int64_t>())));

    // A restart delivers it again, until it is confirmed.
    store.reset();
    // Emptied so that whatever is found after the next open() was delivered by the new store.
    listener.purchases.clear();
    store = open();
    ASSERT_EQ(listener.purchases.size(), 1u);
    // The receipt must come back as the same text, signature included, and not be made anew with a
    // later time.
    EXPECT_EQ(listener.purchases[0].receipt, receipt.dump());
    // Confirming takes the purchase out of the pending file, which is why the third store below
    // has nothing to deliver.
    store->confirmPendingPurchase(listener.purchases[0].transactionId);
    store.reset();
    listener.purchases.clear();
    store = open();
    EXPECT_TRUE(listener.purchases.empty());
}

TEST_F(SandboxStoreTest, CancelledAndUnknownPurchasesFailWithTheirReason) {
    // The sheet says no here, so the first product fails by the user's choice. The second fails
    // because the store does not know it, whatever the sheet would answer.
    auto store = open(false);
    store->initiatePurchase("5keys.mirel.iap");
    store->initiatePurchase("nothing.iap");
    engine.runFrames(3);
    EXPECT_TRUE(listener.purchases.empty());
    ASSERT_EQ(listener.failures.size(), 2u);
    EXPECT_EQ(listener.failures[0], std::pair(std::string("5keys.mirel.iap"), PurchaseFailureReason::UserCancelled));
    EXPECT_EQ(listener.failures[1], std::pair(std::string("nothing.iap"), PurchaseFailureReason::ProductUnavailable));
    // A purchase that failed must leave nothing behind, or the next start would deliver something
    // that was not bought.
    EXPECT_TRUE(store->pendingPurchases().empty());
}

TEST_F(SandboxStoreTest, ABrokenPendingFileIsSetAsideAndNoSecretFailsTheStart) {
    // JSON that stops halfway. The temporary stream closes at the end of this statement, so the
    // text is on disk before the store reads it.
    std::ofstream(folder / "pending_purchases.json") << "[{\"product_id\":";
    auto store = open();
    // The unreadable file is kept under another name, so its content can still be looked at, and
    // no purchase is made up from it.
    EXPECT_TRUE(std::filesystem::exists(folder / "pending_purchases.json.broken"));
    EXPECT_TRUE(listener.purchases.empty());

    // Default settings carry no receiptSecret. The store then reports a failed start with a
    // reason, and OnInitialized is not called.
    SandboxStore unsigned_(engine, {}, std::make_unique<AutoPurchaseSheet>());
    Listener other;
    unsigned_.initialize({{"5keys.mirel.iap"}}, other);
    engine.runFrame();
    EXPECT_EQ(other.initialized, 0);
    EXPECT_FALSE(other.failedInit.empty());
}

TEST_F(SandboxStoreTest, TheDrawnSheetAsksAndAnswersWithItsButtons) {
    auto& renderer = engine.setService(std::make_unique<Renderer>(engine, 540, 960));
    auto sheet = std::make_unique<DrawnPurchaseSheet>(engine);
    // Ownership of the sheet moves into the store below. This plain pointer is for looking only
    // and is good for as long as the store lives.
    DrawnPurchaseSheet* drawn = sheet.get();
    SandboxStoreSettings s;
    s.receiptSecret = "sandbox";
    SandboxStore store(engine, s, std::move(sheet));
    store.initialize({{"30keys.mirel.iap"}}, listener);
    engine.runFrame();
    store.initiatePurchase("30keys.mirel.iap");
    // The sheet opens within the call itself; only the result of the purchase waits for later
    // frames.
    ASSERT_TRUE(drawn->isOpen());
    const std::string shot = std::string(STORYLOOM_BUILD_DIR) + "/screenshots/sandbox_purchase_sheet.png";
    // A frame has already run, so frame 0 is past; a request for a past frame is expected to be
    // met by the next one drawn.
    renderer.requestScreenshot(0, shot);
    engine.runFrame();
    EXPECT_TRUE(std::filesystem::exists(shot));
    // The sheet lives in the persistent scene, not in the active one, and the path must match the
    // names of its nodes.
    Node* buy = engine.scenes().persistentScene().find("SandboxPurchaseSheet/Panel/Primary");
    ASSERT_TRUE(buy);
    buy->getComponent<Button>()->click();
    engine.runFrames(2);
    EXPECT_FALSE(drawn->isOpen());
    EXPECT_EQ(listener.purchases.size(), 1u);
}

TEST(SandboxCatalogue, ReadsAFileAndRefusesWhatIsNotOne) {
    testing::TempFolder temp("sl-catalogue");
    const auto& folder = temp.path();
    // The price is text to be shown as it is, so a comma and a euro sign pass through unchanged.
    std::ofstream(folder / "good.json") << R"([{"id": "5keys.mirel.iap", "price": "0,99 €", "title": "5"}])";
    auto good = readSandboxCatalogue(folder / "good.json");
    ASSERT_TRUE(good) << good.error();
    ASSERT_EQ(good->size(), 1u);
    EXPECT_EQ((*good)[0].price, "0,99 €");
    // In turn: no text at all, an object where a list is wanted, an id that is not text, an entry
    // without a price, and an entry that is not an object. One bad entry is enough for the whole
    // file to be refused.
    for (const char* bad : {"", "{}", "[{\"id\": 5, \"price\": \"1\"}]", "[{\"id\": \"a\"}]", "[1]"}) {
        std::ofstream(folder / "bad.json", std::ios::trunc) << bad;
        EXPECT_FALSE(readSandboxCatalogue(folder / "bad.json")) << bad;
    }
    EXPECT_FALSE(readSandboxCatalogue(folder / "missing.json"));

    // Made from the game's settings, the store falls back to the built-in catalogue.
    Engine engine{Clock::fixedStep()};
    // After the loop bad.json still holds "[1]", its last text, so this catalogue cannot be read
    // and the product found below comes from the built-in one. The 0 becomes the fill rate of the
    // adverts, as the last line checks.
    DesktopServices services(engine, {folder, "r", folder / "bad.json", 0, true});
    Listener listener;
    services.store().initialize({{"150keys.mirel.iap"}}, listener);
    engine.runFrame();
    ASSERT_TRUE(services.store().product("150keys.mirel.iap"));
    EXPECT_EQ(services.ads().settings().fillRate, 0);
}

class HouseAdsTest : public ::testing::Test, public AdListener {
  protected:
    void onRewardedVideoRewarded(const std::string& placement) override { rewards.push_back(placement); }
    void onRewardedVideoClosed() override { ++closed; }
    void onInterstitialClosed() override { ++interstitialsClosed; }
    // Hands the adverts to the engine as a service, and the engine owns them from then on; the
    // test gets a reference. The fixed seed makes the draw for a fill come out the same in each
    // run.
    HouseAds& ads(double fill, bool draw = false) {
        HouseAdSettings s;
        s.fillRate = fill;
        s.drawCard = draw;
        s.seed = 1;
        auto& a = engine.setService(std::make_unique<HouseAds>(engine, s));
        a.initialize(*this);
        return a;
    }
    // Runs frames until the video is no longer loading, and gives the state it ended in. After 120
    // frames it gives up and returns loading, so a load that hangs fails the test instead of
    // blocking it.
    AdAvailability waitForLoad(HouseAds& a) {
        for (int i = 0; i < 120; ++i) {
            AdAvailability state = a.rewardedVideoAvailability();
            if (state != AdAvailability::loading) return state;
            engine.runFrame();
        }
        return AdAvailability::loading;
    }
    Engine engine{Clock::fixedStep()};
    std::vector<std::string> rewards;
    int closed = 0, interstitialsClosed = 0;
};

TEST_F(HouseAdsTest, AFillRateOfZeroNeverFindsAnAdvert) {
    auto& a = ads(0);
    // The first load starts with initialize(), so it is under way before any frame has run.
    EXPECT_EQ(a.rewardedVideoAvailability(), AdAvailability::loading);
    EXPECT_EQ(waitForLoad(a), AdAvailability::noFill);
    // An interstitial only tells whether it is ready, so the test waits 60 frames and checks that
    // it still is not.
    a.loadInterstitial();
    engine.runFrames(60);
    EXPECT_FALSE(a.isInterstitialReady());
}

TEST_F(HouseAdsTest, ARewardedVideoRewardsOnlyWhenWatchedToTheEnd) {
    auto& a = ads(1);
    ASSERT_EQ(waitForLoad(a), AdAvailability::available);
    a.showRewardedVideo("DefaultRewardedVideo");
    // After 240 frames the video must still run, and after 61 more, 301 in all, it must have
    // ended. Its length therefore has to lie between those two.
    engine.runFrames(60 * 4);
    EXPECT_TRUE(a.isShowing());
    EXPECT_TRUE(rewards.empty());
    engine.runFrames(60 + 1);
    EXPECT_FALSE(a.isShowing());
    EXPECT_EQ(rewards, std::vector<std::string>{"DefaultRewardedVideo"});
    EXPECT_EQ(closed, 1);

    ASSERT_EQ(waitForLoad(a), AdAvailability::available);
    a.showRewardedVideo("DefaultRewardedVideo");
    engine.runFrames(30);
    a.close();  // early
    // Closing early still reports the close, so closed goes to 2, while the number of rewards
    // stays at 1.
    EXPECT_EQ(rewards.size(), 1u);
    EXPECT_EQ(closed, 2);
}

TEST_F(HouseAdsTest, TheCardShowsTheCountdownAndAnInterstitialClosesAtOnce) {
    // Set before the adverts are made, since with drawCard on they need a renderer to show their
    // card.
    auto& renderer = engine.setService(std::make_unique<Renderer>(engine, 540, 960));
    auto& a = ads(1, true);
    ASSERT_EQ(waitForLoad(a), AdAvailability::available);
    a.showRewardedVideo("DefaultRewardedVideo");
    const std::string shot = std::string(STORYLOOM_BUILD_DIR) + "/screenshots/house_ad_card.png";
    renderer.requestScreenshot(0, shot);
    engine.runFrames(60);
    EXPECT_TRUE(std::filesystem::exists(shot));
    Node* close = engine.scenes().persistentScene().find("HouseAdCard/Panel/Secondary");
    ASSERT_TRUE(close);
    // The click ends the video at once: the next line checks it without running a frame. It also
    // counts as leaving early, so there is no reward.
    close->getComponent<Button>()->click();
    EXPECT_FALSE(a.isShowing());
    EXPECT_TRUE(rewards.empty());

    a.loadInterstitial();
    engine.runFrames(40);
    ASSERT_TRUE(a.isInterstitialReady());
    a.showInterstitial();
    // An interstitial has no countdown to sit through, and its close is reported inside this call.
    a.close();
    EXPECT_EQ(interstitialsClosed, 1);
}

}  // namespace
}  // namespace sl
