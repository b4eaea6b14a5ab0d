#pragma once
// Volume fades on the tween service. The tween is keyed by the source, so
// tweens.kill(&source) stops a running fade.
#include "platform/audio/AudioSource.h"
#include "platform/tween/TweenManager.h"

namespace sl {

inline Tween fadeVolume(TweenManager& tweens, AudioSource& source, float to, double duration) {
    return tweens.value(
        &source, [&source] { return source.volume(); }, [&source](float v) { source.setVolume(v); },
        to, duration);
}

}  // namespace sl
