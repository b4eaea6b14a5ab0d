#pragma once
// Sparkles where the player touches: on every press that begins (a touch or the primary
// mouse button), the node moves there and its ParticleBurst emits `EmitAmount` particles.
// It lives on a canvas of its own, above the scenes' canvases, which survives scene changes;
// a later copy (the start-up scene loaded again) removes its own canvas.
#include "platform/core/Component.h"

namespace sl {

class ParticleBurst;

class TouchParticle : public Component {
  public:
    int EmitAmount = 3;
    ParticleBurst* emitter = nullptr;  // the node's own when unset

    static TouchParticle* instance() { return instance_; }
    ~TouchParticle() override;

  protected:
    void awake() override;
    void update() override;

  private:
    static inline TouchParticle* instance_ = nullptr;
};

}  // namespace sl
