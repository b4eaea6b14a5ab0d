/*
 * Looks the key up in the localization manager and writes the result into the label. When the
 * manager is not ready, the key is missing or there is no label, it logs an error and leaves
 * localizated_ false, so the next onEnable tries again.
 */
#include "content/LocalizatedUIText.h"

#include "content/LocalizationManager.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/richtext/RichTextLabel.h"

namespace sl {

void LocalizatedUIText::onEnable() {
    // A direct call to UpdateToLocalizatedValue bypasses this test and writes the text again.
    if (!localizated_) UpdateToLocalizatedValue();
}

void LocalizatedUIText::UpdateToLocalizatedValue() {
    LocalizationManager* manager = LocalizationManager::instance();
    if (!manager || !manager->GetIsReady()) {
        logError("LocalizationManager Not Ready!");
        return;
    }
    if (!manager->GetLocalizedValueExist(LocalizationTextKey)) {
        logError("Localization Failed! Key: {}", LocalizationTextKey);
        return;
    }
    if (!text) text = node().getComponent<RichTextLabel>();
    if (!text) {
        logError("LocalizatedUIText on {}: no text label", node().path());
        return;
    }
    text->setText(manager->GetLocalizedValue(LocalizationTextKey));
    localizated_ = true;
}

}  // namespace sl
