#pragma once
// The interface's click and cancel sounds, whatever the sound setting says. Lives for the
// whole run. Unless the first scene gives it a source and clips, it uses a source on its own
// node and the built-in "Sounds/SFX/click" and "Sounds/SFX/cancel".
#include "platform/audio/AudioSource.h"
#include "platform/core/Singleton.h"

namespace sl {

class SFXController : public PersistentSingleton<SFXController> {
  public:
    // Null (with a log line) before the first scene made one.
    static SFXController* Instance();

    AudioSource* audioSource = nullptr;
    AudioClipRef clickSFX;
    AudioClipRef cancelSFX;

    void PlayClickSFX();
    void PlayCancelSFX();

  protected:
    void awake() override;
};

}  // namespace sl
