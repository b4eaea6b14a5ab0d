/*
 * Checks two parts that act on time gone by: the popup for keys refilled during an absence, and
 * the limited offer that hides once it ends. Tests move now by hand and drive the components with
 * pauses and frames. The key count and the offer's end have to outlast an absence, so they lie in
 * the preference store, where tests read or set them.
 */
#include <gtest/gtest.h>

#include "platform/richtext/RichTextLabel.h"
#include "state/ComboExpireCheck.h"
#include "state/HeartRecoveryCheck.h"
#include "story/events/EventCenter.h"
#include "story/events/EventNames.h"
#include "support/GameStateFixture.h"

namespace sl {
namespace {

using namespace std::chrono_literals;

class HeartRecoveryTest : public test::GameStateFixture {
  protected:
    HeartRecoveryTest() {
        EventCenter::instance().AddObserver(
            EventNames::RequestPopup, EventHandler::bind(this, 1, [this](const void*, const std::any& p) {
                // any_cast on a pointer gives null for another payload type instead of throwing,
                // so such events are skipped.
                if (const std::string* kind = std::any_cast<std::string>(&p)) popups.push_back(*kind);
            }));
    }
    ~HeartRecoveryTest() override {
        EventCenter::instance().RemoveObserver(EventNames::RequestPopup,
                                               EventHandler::bind(this, 1, [](const void*, const std::any&) {}));
    }
    // Runs one frame so that the component has started before a test pauses the application.
    HeartRecoveryCheck& check() {
        auto& c = engine.scenes().persistentScene().createNode("HeartRecoveryCheck")
                      .addComponent<HeartRecoveryCheck>();
        engine.runFrame();  // start
        return c;
    }
    std::vector<std::string> popups;
};

// Spending 3 of 5 keys leaves 2, which the pause stores. The 3600 s away are two periods of 1800
// s, so the resume finds 4, more than 2, and asks for one popup, not one per key.
TEST_F(HeartRecoveryTest, KeysThatGrewWhileAwayAskForTheRefillPopupOnce) {
    signIn(0, 5);
    check();
    EXPECT_TRUE(popups.empty()) << "nothing stored yet";
    ASSERT_TRUE(data->removeUserKeyData(3));  // 2 keys, the period starts now
    engine.applicationPause(true);
    EXPECT_EQ(prefs.getInt("PREVIOUS_KEY_AMOUNT"), 2);
    now += 3600s;  // two periods
    engine.applicationPause(false);
    EXPECT_EQ(data->getUserKey(), 4);
    EXPECT_EQ(popups, std::vector<std::string>{"HeartRecoverDialog"});
}

// At the maximum of 5 the timer grants nothing, however long the absence, so the stored and the
// current count are equal.
TEST_F(HeartRecoveryTest, NoPopupWhenTheCountDidNotGrow) {
    signIn(0, 5);
    check();
    engine.applicationPause(true);
    now += 7200s;
    engine.applicationPause(false);
    EXPECT_EQ(data->getUserKey(), 5);
    EXPECT_TRUE(popups.empty());
}

class ComboExpireTest : public test::GameStateFixture {
  protected:
    // Writes the two preferences of an activated offer: the flag, which reads "false" from then
    // on, and the end time.
    void activate(UtcTime end) {
        prefs.setString("GAME_DATA_FIRST_TIME_OUT_OF_RESOURCE_KEY", "false");
        prefs.setString("GAME_DATA_FIRST_TIME_COMBO_EXPIRETIME_KEY", formatUtcTime(end));
    }
    // A check with one node of each list, enabled on a new node.
    ComboExpireCheck& make() {
        Scene& scene = engine.scenes().activeScene();
        available = &scene.createNode("Available");
        unavailable = &scene.createNode("Unavailable");
        Node& host = scene.createNode("Combo");
        // The host stays inactive until both lists are filled, because enabling the component is
        // what shows or hides their nodes.
        host.setActive(false);
        auto& c = host.addComponent<ComboExpireCheck>();
        c.ComboAvailableObjects = {available};
        c.ComboUnavailableObjects = {unavailable};
        host.setActive(true);
        return c;
    }
    Node* available = nullptr;
    Node* unavailable = nullptr;
};

// An end time that cannot be read becomes the earliest date, which lies in the past, so the offer
// is over rather than endless.
TEST_F(ComboExpireTest, AnOfferNeverActivatedOrUnreadableCountsAsEnded) {
    EXPECT_FALSE(ComboExpireCheck::CheckCombo());
    prefs.setString("GAME_DATA_FIRST_TIME_OUT_OF_RESOURCE_KEY", "false");
    prefs.setString("GAME_DATA_FIRST_TIME_COMBO_EXPIRETIME_KEY", "soon");
    EXPECT_EQ(ComboExpireCheck::GetExpireTime(), earliestUtcTime());
    EXPECT_FALSE(ComboExpireCheck::CheckCombo());
}

// No frame runs here, so the switch has to happen on enabling and not in a later update.
TEST_F(ComboExpireTest, AnOfferThatEndedWhileAwayIsHiddenWhenEnabled) {
    activate(now - 1s);
    auto& c = make();
    EXPECT_FALSE(c.comboAvailable);
    EXPECT_FALSE(available->activeSelf());
    EXPECT_TRUE(unavailable->activeSelf());
}

TEST_F(ComboExpireTest, ARunningOfferCountsDownAndHidesAtItsEnd) {
    activate(now + 90061s);  // 1d1h1m1s
    auto& c = make();
    RichTextLabel& label = engine.scenes().activeScene().createNode("Timer").addComponent<RichTextLabel>();
    c.timerText = &label;
    ASSERT_TRUE(c.comboAvailable);
    EXPECT_TRUE(available->activeSelf());
    EXPECT_FALSE(unavailable->activeSelf());
    engine.runFrame();
    EXPECT_EQ(label.text(), "1d1h1m1s left");
    // 3723 = 3600 + 2 * 60 + 3. The days are written even when there are none.
    c.UpdateTimerText(3723);
    EXPECT_EQ(label.text(), "0d1h2m3s left");

    // This lands exactly on the end, and an offer with no time left already counts as over.
    now += 90061s;
    engine.runFrame();
    EXPECT_FALSE(c.comboAvailable);
    EXPECT_FALSE(available->activeSelf());
    EXPECT_TRUE(unavailable->activeSelf());
}

}  // namespace
}  // namespace sl
