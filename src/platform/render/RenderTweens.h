#pragma once
// Fades, colour changes and fills on the tween service, for images and alpha groups. Each
// tween is keyed by its component, so tweens.kill(&image) stops it, and it ends quietly when
// the component goes away.
#include "platform/render/AlphaGroup.h"
#include "platform/render/Image.h"
#include "platform/tween/TweenManager.h"

namespace sl {

inline Tween fade(TweenManager& tweens, Image& image, float to, double duration) {
    return tweens.value(
        &image, [&image] { return image.alpha(); }, [&image](float a) { image.setAlpha(a); }, to,
        duration);
}

inline Tween fade(TweenManager& tweens, AlphaGroup& group, float to, double duration) {
    return tweens.value(
        &group, [&group] { return group.alpha(); }, [&group](float a) { group.setAlpha(a); }, to,
        duration);
}

inline Tween color(TweenManager& tweens, Image& image, Color to, double duration) {
    return tweens.color(
        &image, [&image] { return image.color(); }, [&image](Color c) { image.setColor(c); }, to,
        duration);
}

inline Tween fill(TweenManager& tweens, Image& image, float to, double duration) {
    return tweens.value(
        &image, [&image] { return image.fillAmount(); },
        [&image](float f) { image.setFillAmount(f); }, to, duration);
}

}  // namespace sl
