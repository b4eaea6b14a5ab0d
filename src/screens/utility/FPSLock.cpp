/*
 * Turns vertical sync off so that the target rate, not the display, paces the frames.
 */
#include "screens/utility/FPSLock.h"

#include "platform/core/Engine.h"
#include "platform/render/Renderer.h"

namespace sl {

void FPSLock::awake() {
    Renderer& renderer = engine().service<Renderer>();
    renderer.setVSync(false);
    renderer.setTargetFrameRate(TargetFPS);
}

}  // namespace sl
