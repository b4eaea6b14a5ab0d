/*
 * Fades the language panel in and out and passes on the chosen code. Input is switched off before
 * either fade starts and comes back only when the fade-in completes, while the callback waits for
 * the end of the fade-out.
 */
#include "content/LanguageSelect.h"

#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/render/AlphaGroup.h"
#include "platform/tween/TweenManager.h"

namespace sl {

AlphaGroup& LanguageSelect::group() {
    if (!canvasGroup) canvasGroup = node().getComponent<AlphaGroup>();
    if (!canvasGroup) canvasGroup = &node().addComponent<AlphaGroup>(0.0f);  // hidden until opened
    return *canvasGroup;
}

void LanguageSelect::fadeTo(float alpha, std::function<void()> then) {
    TweenManager& tweens = engine().service<TweenManager>();
    AlphaGroup* group = &this->group();
    // The group's address identifies its tween. Ending the running fade first keeps two from
    // writing alpha at once, as when Confirm comes during Open.
    tweens.kill(group);
    tweens
        .value(
            group, [group] { return group->alpha(); }, [group](float a) { group->setAlpha(a); },
            alpha, fadeSeconds)
        .onComplete(std::move(then));
}

void LanguageSelect::Open(std::function<void(const std::string&)> onChosen) {
    callback = std::move(onChosen);
    AlphaGroup* panel = &group();
    panel->setInteractable(false);
    fadeTo(1, [panel] { panel->setInteractable(true); });
}

void LanguageSelect::Confirm(const std::string& SelectedLanguage) {
    group().setInteractable(false);
    fadeTo(0, [this, SelectedLanguage] {
        if (callback) callback(SelectedLanguage);
    });
}

}  // namespace sl
