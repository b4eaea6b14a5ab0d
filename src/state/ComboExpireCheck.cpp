/*
 * Decides from two stored preferences whether the combo offer is running, shows one of two node
 * sets to match, and counts the rest of the offer down. Enabling the component takes the decision
 * and caches the end time; each update then works from that cache and repeats the decision once
 * the countdown reaches zero. While the offer is unavailable, updates do nothing, so a newly
 * started offer appears at the next enable.
 */
#include "state/ComboExpireCheck.h"

#include <fmt/format.h>

#include "platform/core/Node.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/richtext/RichTextLabel.h"
#include "state/GameDataKeys.h"
#include "story/data/GamePlayerStore.h"

namespace sl {

bool ComboExpireCheck::CheckCombo() {
    PreferenceStore* prefs = GamePlayerStore::preferenceStore();
    std::string firstTime =
        prefs ? prefs->getString(GameDataKeys::GAME_DATA_FIRST_TIME_OUT_OF_RESOURCE_KEY, "true")
              : "true";
    // A missing store or key also reads as "true", so the offer stays off until something else is
    // stored.
    if (firstTime == "true") return false;
    return utcNow() < GetExpireTime();
}

UtcTime ComboExpireCheck::GetExpireTime() {
    PreferenceStore* prefs = GamePlayerStore::preferenceStore();
    // The earliest date makes the comparison in CheckCombo fail, so an offer without a readable
    // end counts as over.
    if (!prefs) return earliestUtcTime();
    std::string text = prefs->getString(GameDataKeys::GAME_DATA_FIRST_TIME_COMBO_EXPIRETIME_KEY, "");
    return parseUtcTime(text).value_or(earliestUtcTime());
}

void ComboExpireCheck::SetObjectActive(bool available) {
    for (Node* n : ComboAvailableObjects)
        if (n) n->setActive(available);
    for (Node* n : ComboUnavailableObjects)
        if (n) n->setActive(!available);
}

void ComboExpireCheck::UpdateTimerText(int64_t countdown) {
    if (!timerText || countdown < 0) return;
    // Each unit drops what the larger one already holds: 90061 seconds give 1 day, 25 % 24 = 1
    // hour, 1501 % 60 = 1 minute and 1 second.
    timerText->setText(fmt::format("{}d{}h{}m{}s left", countdown / 86400, countdown / 3600 % 24,
                                   countdown / 60 % 60, countdown % 60));
}

void ComboExpireCheck::onEnable() {
    comboAvailable = CheckCombo();
    SetObjectActive(comboAvailable);
    if (comboAvailable) expireTime = GetExpireTime();
}

void ComboExpireCheck::update() {
    if (!comboAvailable) return;
    const int64_t countdown = (expireTime - utcNow()).count();
    UpdateTimerText(countdown);
    if (countdown <= 0) {
        comboAvailable = CheckCombo();
        SetObjectActive(comboAvailable);
    }
}

}  // namespace sl
