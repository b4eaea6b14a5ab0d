/*
 * Asks for a popup when the player holds more keys than when the app was last left. Pausing or
 * quitting stores the key count as a baseline; starting or resuming compares the current count
 * with it.
 */
#include "state/HeartRecoveryCheck.h"

#include <string>

#include "platform/prefs/PreferenceStore.h"
#include "state/GameData.h"
#include "story/data/GamePlayerStore.h"
#include "story/events/EventCenter.h"
#include "story/events/EventNames.h"

namespace sl {

void HeartRecoveryCheck::awake() {
    claimInstance();
}

void HeartRecoveryCheck::start() {
    if (instance() == this) CheckRecovery();
}

void HeartRecoveryCheck::CheckRecovery() {
    GameData* data = GameData::getInstance();
    if (!data) return;
    // Must run before the count is read, so that keys that fell due while away are included: 2
    // saved and two periods elapsed give 4, and the popup is requested.
    data->UpdateTimer();
    PreferenceStore* prefs = GamePlayerStore::preferenceStore();
    const int64_t current = data->getUserKey();
    // With no baseline stored, the current count stands in for it, so a first run requests no
    // popup.
    const int64_t previous =
        prefs ? prefs->getInt(GameDataKeys::PREVIOUS_KEY_AMOUNT, current) : current;
    if (previous < current)
        EventCenter::instance().RaiseEvent(EventNames::RequestPopup, this,
                                           std::string(HeartRecoverDialog));
}

void HeartRecoveryCheck::SaveKeyAmount() {
    GameData* data = GameData::getInstance();
    PreferenceStore* prefs = GamePlayerStore::preferenceStore();
    if (data && prefs) prefs->setInt(GameDataKeys::PREVIOUS_KEY_AMOUNT, data->getUserKey());
}

void HeartRecoveryCheck::onApplicationPause(bool paused) {
    if (instance() != this) return;
    if (paused) SaveKeyAmount();
    else CheckRecovery();
}

void HeartRecoveryCheck::onApplicationQuit() {
    if (instance() == this) SaveKeyAmount();
}

}  // namespace sl
