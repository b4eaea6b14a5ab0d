#include "story/effects/CameraEffect.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/render/CoverEffect.h"

namespace sl {

void CameraEffect::setTransitionMaterial(CoverEffect* cover) {
    if (cover_ && cover_ != cover) cover_->setEnabled(false);
    cover_ = cover;
    showCover(isActiveAndEnabled());
}

void CameraEffect::setCutoff(float cutoff) {
    cutoff_ = std::clamp(cutoff, 0.0f, 1.0f);
    if (cover_) cover_->setCutoff(cutoff_);
}

void CameraEffect::onEnable() {
    showCover(true);
}

void CameraEffect::onDisable() {
    showCover(false);
}

// The cover is drawn exactly while this component is enabled.
void CameraEffect::showCover(bool shown) {
    if (!cover_) return;
    cover_->setCutoff(cutoff_);
    cover_->setEnabled(shown);
}

void CameraEffect::FadeIn(double duration, std::function<void()> OnComplete) {
    startFade(true, duration, std::move(OnComplete));
}

void CameraEffect::FadeOut(double duration, std::function<void()> OnComplete) {
    startFade(false, duration, std::move(OnComplete));
}

void CameraEffect::startFade(bool fadeIn, double duration, std::function<void()> onComplete) {
    // Routines need an active node; without one the fade cannot run, but the story must not
    // wait for ever on its completion.
    if (!node().activeInHierarchy()) {
        logWarning("CameraEffect on \"{}\" is inactive: the fade is skipped", node().path());
        setCutoff(fadeIn ? 1.0f : 0.0f);
        if (onComplete) onComplete();
        return;
    }
    setCutoff(fadeIn ? 0.0f : 1.0f);
    setEnabled(true);
    startRoutine(doFade(fadeIn, duration, std::move(onComplete)));
}

Routine CameraEffect::doFade(bool fadeIn, double duration, std::function<void()> onComplete) {
    // The first step ran in startFade: the cover is set and the component enabled.
    co_await NextFrame{};
    double elapsed = 0;
    while (elapsed < duration) {
        elapsed = std::min(elapsed + engine().clock().deltaTime(), duration);
        float share = static_cast<float>(elapsed / duration);
        setCutoff(fadeIn ? share : 1.0f - share);
        co_await NextFrame{};
    }
    setCutoff(fadeIn ? 1.0f : 0.0f);
    if (fadeIn) co_await Seconds{fadeInHold};
    setEnabled(false);
    if (onComplete) onComplete();
}

}  // namespace sl
