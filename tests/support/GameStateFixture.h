#pragma once
// The game's state for a test: an engine on the fixed-step clock, a preference store in a
// temporary folder, GameData on a persistent node, a UTC clock the test sets, the headless
// server dialogs and an in-memory analytics sink. Everything is put back when it ends.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/services/Analytics.h"
#include "server/ServerDialogs.h"
#include "state/GameData.h"
#include "story/data/GamePlayerStore.h"
#include "support/TempFolder.h"

namespace sl::test {

class GameStateFixture : public ::testing::Test {
  protected:
    GameStateFixture() : folder_(temp_.path()), prefs(folder_) {
        GamePlayerStore::setPreferenceStore(&prefs);
        ServerDialogs::install(&dialogs);
        Analytics::install(&analytics);
        setUtcNowSource([this] { return now; });
        GameData::clearSession();
        data = &engine.scenes().persistentScene().createNode("GameData").addComponent<GameData>();
    }
    ~GameStateFixture() override {
        GameData::setServerLink(nullptr);
        GameData::pauseServices() = {};
        GameData::clearSession();
        setUtcNowSource({});
        Analytics::install(nullptr);
        ServerDialogs::install(nullptr);
        GamePlayerStore::setPreferenceStore(nullptr);
    }

    // An account and a configuration as start-up leaves them.
    void signIn(int32_t gems, int32_t keys, int32_t maxKeys = 5, int32_t period = 1800) {
        GetAccountAPI account;
        account.user_id = "u1";
        account.gem_count = std::to_string(gems);
        account.key_count = std::to_string(keys);
        GameData::accountData = account;
        GameConfigAPI config;
        config.max_free_key_count = maxKeys;
        config.each_free_key_time = period;
        GameData::gameConfig = config;
        data->initCurrencyData();
    }

    // Runs frames (sleeping a little between them, for network replies) until the condition
    // holds or the wall-clock limit passes.
    bool runUntil(const std::function<bool()>& done, double seconds = 15) {
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            engine.runFrame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    testing::TempFolder temp_{"sl-state"};
    std::filesystem::path folder_;
    Engine engine{Clock::fixedStep()};
    PreferenceStore prefs;
    HeadlessServerDialogs dialogs;
    MemoryAnalytics analytics;
    UtcTime now = *parseUtcTime("2025-06-15T12:00:00Z");
    GameData* data = nullptr;
};

}  // namespace sl::test
