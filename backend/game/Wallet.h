#pragma once
// The rules that move an account's balances, the same ones the game applies locally, so
// both sides agree on every count and due time. Pure functions over the account record.
#include "backend/content/GameConfig.h"
#include "backend/store/AccountTable.h"

namespace sl::backend {

// Grants every free key due by `now`, one per elapsed period, never beyond the maximum; the
// due time advances in whole periods. Starts the timer for an account below the maximum that
// has none running. Answers the number of keys granted.
int grantDueFreeKeys(AccountRecord& account, std::int64_t now, const GameConfig& config);

// Takes `amount` keys when the account holds that many. Dropping below the maximum with this
// spend starts the free-key period at `now`.
bool spendKeys(AccountRecord& account, int amount, std::int64_t now, const GameConfig& config);

bool spendGems(AccountRecord& account, int amount);

// The day used for daily rewards: a new one begins at the configured UTC hour.
std::int64_t dailyPeriod(std::int64_t now, const GameConfig& config);
std::int64_t nextDailyRefresh(std::int64_t now, const GameConfig& config);

// A new day restores the daily reward claims to the configured number.
void refreshDailyClaims(AccountRecord& account, std::int64_t now, const GameConfig& config);

// The daily login reward is pending until claimed in the current day.
bool loginRewardPending(const AccountRecord& account, std::int64_t now, const GameConfig& config);

}  // namespace sl::backend
