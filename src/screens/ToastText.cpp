/*
 * Shows one message at a time by tweening the background's horizontal scale and the label's alpha.
 * ShowText resets both to hidden, starts the opening tweens and schedules hideLater, which calls
 * HideText when the wait is over. Each tween is tied to the object it changes, so the next
 * ShowText can kill it by that target.
 */
#include "screens/ToastText.h"

#include "content/LocalizationManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/richtext/RichTextLabel.h"
#include "platform/tween/TweenManager.h"

namespace sl {

ToastText::~ToastText() {
    if (instance_ == this) instance_ = nullptr;
}

void ToastText::awake() {
    // The first toast to awake keeps the place; the destructor frees it only if this one holds it.
    if (!instance_) instance_ = this;
    if (!bgTransform) bgTransform = node().find(backgroundPath);
    if (!label)
        if (Node* text = node().find(labelPath)) label = text->getComponent<RichTextLabel>();
    if (!bgTransform || !label)
        logError("ToastText on {} wants the children \"{}\" and \"{}\"", node().name(),
                 backgroundPath, labelPath);
    // Starts closed: the text transparent and the background at zero width, its height scale kept.
    if (label) {
        Color c = label->color();
        c.a = 0;
        label->setColor(c);
    }
    if (bgTransform) bgTransform->setLocalScale({0, bgTransform->localScale().y});
}

void ToastText::fadeLabel(float alpha, double seconds, double delay) {
    if (!label) return;
    RichTextLabel* text = label;
    // The label is the tween's target, which is what lets kill(label) stop it. It starts from the
    // current alpha.
    engine()
        .service<TweenManager>()
        .value(
            text, [text] { return text->color().a; },
            [text](float a) {
                Color c = text->color();
                c.a = a;
                text->setColor(c);
            },
            alpha, seconds)
        .setDelay(delay);
}

// The text fades in from 0.05 to 0.2 s, hiding starts at 2.5 s and is over at 2.65 s.
void ToastText::ShowText(std::string_view text) {
    TweenManager& tweens = engine().service<TweenManager>();
    if (label) {
        tweens.kill(label);
        Color c = label->color();
        c.a = 0;
        label->setColor(c);
        label->setText(text);
    }
    if (bgTransform) {
        tweens.kill(bgTransform);
        bgTransform->setLocalScale({0, bgTransform->localScale().y});
        tweens.scaleX(*bgTransform, 1, openSeconds).setEase(Ease::outBack);
    }
    fadeLabel(1, textFadeSeconds, showDelay);
    // Otherwise the older wait would close the new message early: one shown 2 s after the last
    // would stay only 0.5 s.
    if (hideTextCoroutine.valid()) stopRoutine(hideTextCoroutine);
    hideTextCoroutine = startRoutine(hideLater());
}

Routine ToastText::hideLater() {
    co_await Seconds{hideAfter};
    // Cleared before hiding, so hidePending() is false and a later ShowText does not stop a
    // finished routine.
    hideTextCoroutine = {};
    HideText();
}

void ToastText::HideText() {
    fadeLabel(0, hideSeconds, 0);
    if (bgTransform)
        engine().service<TweenManager>().scaleX(*bgTransform, 0, hideSeconds).setEase(Ease::outExpo);
}

// When the texts are not ready or the key is unknown, it logs an error and leaves the toast as it
// is.
void ToastText::ShowText_Localizated(std::string_view key) {
    LocalizationManager* manager = LocalizationManager::instance();
    if (!manager || !manager->GetIsReady()) {
        logError("LocalizationManager Not Ready!");
        return;
    }
    if (!manager->GetLocalizedValueExist(key)) {
        logError("Localization Failed! Key: {}", key);
        return;
    }
    ShowText(manager->GetLocalizedValue(key));
}

}  // namespace sl
