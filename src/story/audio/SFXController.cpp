/*
 * Plays the interface's click and cancel sounds through one audio source, which is settled
 * together with the clips when the component wakes.
 */
#include "story/audio/SFXController.h"

#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "story/audio/BuiltInClips.h"

namespace sl {

SFXController* SFXController::Instance() {
    SFXController* c = instance();
    if (!c) logError("SFXController Instance not instantiate!");
    return c;
}

void SFXController::awake() {
    // A component that fails to claim the instance stops here, before it adds a source or loads
    // clips.
    if (!claimInstance()) return;
    // A source already assigned wins, then one on the node, and only then is a new one added.
    if (!audioSource) audioSource = node().getComponent<AudioSource>();
    if (!audioSource) audioSource = &node().addComponent<AudioSource>();
    if (!clickSFX) clickSFX = loadBuiltInClip("Sounds/SFX/click");
    if (!cancelSFX) cancelSFX = loadBuiltInClip("Sounds/SFX/cancel");
}

void SFXController::PlayClickSFX() {
    if (audioSource) audioSource->playOneShot(clickSFX);
}

void SFXController::PlayCancelSFX() {
    if (audioSource) audioSource->playOneShot(cancelSFX);
}

}  // namespace sl
