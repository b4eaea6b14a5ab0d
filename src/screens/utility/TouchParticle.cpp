/*
 * Keeps one touch-effect node alive across scenes and, when a press begins, moves it there and
 * lets its emitter burst. `awake` decides which copy stays: the first claims `instance_`, and a
 * later one destroys its whole tree from the top.
 */
#include "screens/utility/TouchParticle.h"

#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/input/Input.h"
#include "platform/render/Canvas.h"
#include "platform/render/Renderer.h"
#include "screens/utility/ParticleBurst.h"

namespace sl {
namespace {

Node& topOf(Node& node) {
    Node* top = &node;
    while (top->parent()) top = top->parent();
    return *top;
}

}  // namespace

TouchParticle::~TouchParticle() {
    // A later copy being destroyed must not clear the pointer to the one that stays.
    if (instance_ == this) instance_ = nullptr;
}

void TouchParticle::awake() {
    if (instance_ && instance_ != this) {
        topOf(node()).destroy();
        return;
    }
    instance_ = this;
    engine().scenes().dontDestroyOnLoad(node());
    if (!emitter) emitter = node().getComponent<ParticleBurst>();
}

void TouchParticle::update() {
    if (instance_ != this || !emitter) return;
    const auto& presses = engine().service<Input>().pressesThisFrame();
    if (presses.empty()) return;
    // Screen pixels (y down, from the top left) to the canvas (y up, from the middle).
    Vec2 screen = engine().service<Renderer>().screenSize();
    float scale = Canvas::scaleFor(screen);
    if (scale <= 0) return;
    Vec2 at = presses.front();
    // On a 1000 by 2000 screen at scale 2, a press at (750, 500) lands at (125, 250). Only the
    // frame's first press is used.
    node().setLocalPosition({(at.x - screen.x / 2) / scale, (screen.y / 2 - at.y) / scale});
    emitter->Emit(EmitAmount);
}

}  // namespace sl
