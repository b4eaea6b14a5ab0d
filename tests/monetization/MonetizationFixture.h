#pragma once
// The purchase and reward services of one game run, signed in to a real server: the sandbox
// store (its pending purchases in the run's folder), the purchaser, house adverts and the
// video agent. stopRun() is the game being killed; startRun() its next start.
#include <memory>

#include "monetization/IAPPurchaser.h"
#include "monetization/RewardedVideoAgent.h"
#include "platform/services/HouseAds.h"
#include "platform/services/SandboxStore.h"
#include "story/events/EventCenter.h"
#include "story/events/EventNames.h"
#include "support/OnlineFixture.h"

namespace sl::test {

class MonetizationFixture : public OnlineFixture {
  protected:
    MonetizationFixture() {
        for (auto name : {EventNames::IAPPurchaseEnd, EventNames::RequestPopup})
            EventCenter::instance().AddObserver(
                name, EventHandler::bind(this, 1, [this, name](const void*, const std::any& p) {
                    if (name == EventNames::IAPPurchaseEnd) ++purchaseEnds;
                    else if (auto* kind = std::any_cast<std::string>(&p)) popups.push_back(*kind);
                }));
    }
    ~MonetizationFixture() override {
        stopRun();
        RewardedVideoAgent::setProvider(nullptr);
        for (auto name : {EventNames::IAPPurchaseEnd, EventNames::RequestPopup})
            EventCenter::instance().RemoveObserver(name, EventHandler::bind(this, 1, [](const void*, const std::any&) {}));
    }

    // Signs in and starts the store and the purchaser, as a start of the game does.
    void startRun(bool buy = true, std::string secret = kTestReceiptSecret) {
        signInOnServer();
        SandboxStoreSettings s;
        s.receiptSecret = std::move(secret);
        s.pendingFile = folder_ / "pending_purchases.json";
        store = std::make_unique<SandboxStore>(engine, s, std::make_unique<AutoPurchaseSheet>(buy));
        IAPPurchaser::setStore(store.get());
        purchaserNode = &engine.scenes().persistentScene().createNode("IAPPurchaser");
        purchaser = &purchaserNode->addComponent<IAPPurchaser>();
        ASSERT_TRUE(runUntil([&] { return purchaser->IsInitialized(); }));
    }
    // The game killed: purchaser and store gone, whatever they were doing.
    void stopRun() {
        if (purchaserNode) purchaserNode->destroy();
        purchaserNode = nullptr;
        purchaser = nullptr;
        engine.runFrame();
        IAPPurchaser::setStore(nullptr);
        store.reset();
    }
    void buy(const std::string& product) {
        purchaser->BuyProductID(product);
        ASSERT_TRUE(runUntil([&] { return !purchaser->purchaseInProgress(); }));
    }
    // Settles whatever a start delivered again.
    void waitForPurchases() {
        engine.runFrames(2);
        ASSERT_TRUE(runUntil([&] { return !purchaser->purchaseInProgress(); }));
        engine.runFrames(2);
        runUntil([] { return false; }, 0.3);  // an account refresh, if one was asked
    }
    int grants(const std::string& product) {
        int n = 0;
        for (const LedgerRow& row : server.ledger(userId()))
            n += row.action == "purchase" && row.detail.find(product) != std::string::npos;
        return n;
    }
    HouseAds& houseAds(double fillRate) {
        HouseAdSettings s;
        s.fillRate = fillRate;
        s.loadSeconds = 0.1;
        s.rewardedSeconds = 0.5;
        s.drawCard = false;
        s.seed = 3;
        auto& ads = engine.setService(std::make_unique<HouseAds>(engine, s));
        RewardedVideoAgent::setProvider(&ads);
        return ads;
    }

    std::unique_ptr<SandboxStore> store;
    Node* purchaserNode = nullptr;
    IAPPurchaser* purchaser = nullptr;
    int purchaseEnds = 0;
    std::vector<std::string> popups;
};

}  // namespace sl::test
