/*
 * Moves the key and gem balances of an account record and works out its daily periods from a time
 * the caller passes in. Nothing here reads a clock or saves the record; both are left to the
 * caller. Granting and spending share freeKeyDue, which counts only while the keys are below the
 * maximum.
 */
#include "backend/game/Wallet.h"

#include <algorithm>

namespace sl::backend {
namespace {

constexpr std::int64_t kDay = 24 * 3600;

// Rounds down where C++ division rounds toward zero: -1 over 86400 gives -1, not 0, so a time
// before the first refresh hour gets its own period.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

}  // namespace

int grantDueFreeKeys(AccountRecord& a, std::int64_t now, const GameConfig& c) {
    const std::int64_t max = c.maxFreeKeyCount;
    const std::int64_t period = std::max(1, c.eachFreeKeyTime);
    if (a.keys >= max) return 0;
    if (a.freeKeyDue <= 0) {
        a.freeKeyDue = now + period;
        return 0;
    }
    if (a.freeKeyDue > now) return 0;
    // With a period of 600, a due time of 1000 and now at 2300 this is 1300 / 600 + 1 = 3, the 1
    // being the key due at 1000 itself.
    std::int64_t elapsed = (now - a.freeKeyDue) / period + 1;
    std::int64_t granted = std::min(elapsed, max - a.keys);
    a.keys += granted;
    a.freeKeyDue += granted * period;
    return static_cast<int>(granted);
}

bool spendKeys(AccountRecord& a, int amount, std::int64_t now, const GameConfig& c) {
    if (amount < 0 || a.keys < amount) return false;
    const std::int64_t max = c.maxFreeKeyCount;
    // An account already below the maximum keeps its running due time; restarting it on each spend
    // would push the next key away.
    if (a.keys >= max && a.keys - amount < max) a.freeKeyDue = now + std::max(1, c.eachFreeKeyTime);
    a.keys -= amount;
    return true;
}

bool spendGems(AccountRecord& a, int amount) {
    if (amount < 0 || a.gems < amount) return false;
    a.gems -= amount;
    return true;
}

std::int64_t dailyPeriod(std::int64_t now, const GameConfig& c) {
    return floorDiv(now - std::int64_t{c.dailyRefreshHourUtc} * 3600, kDay);
}

std::int64_t nextDailyRefresh(std::int64_t now, const GameConfig& c) {
    return (dailyPeriod(now, c) + 1) * kDay + std::int64_t{c.dailyRefreshHourUtc} * 3600;
}

void refreshDailyClaims(AccountRecord& a, std::int64_t now, const GameConfig& c) {
    std::int64_t today = dailyPeriod(now, c);
    if (a.dailyRewardPeriod == today) return;
    a.dailyRewardPeriod = today;
    a.dailyRewardTimes = c.dailyRewardHeartsMaxCount;
}

bool loginRewardPending(const AccountRecord& a, std::int64_t now, const GameConfig& c) {
    return a.loginRewardPeriod != dailyPeriod(now, c);
}

}  // namespace sl::backend
