#pragma once
// Handles to running tweens. A handle is small, copyable and safe to keep after its tween has
// ended: every call on an ended tween does nothing (its slot's generation has moved on).
// Handles must not outlive the engine whose TweenManager made them.
//
//   tweens.move(node, {0, 300}, 0.5).setEase(Ease::outBack).setDelay(0.1).onComplete(done);
#include <cstdint>
#include <functional>

#include "platform/tween/Ease.h"
#include "platform/tween/TweenSlot.h"

namespace sl {

class TweenManager;

struct TweenId {
    std::uint32_t index = noSlot;
    std::uint32_t generation = 0;
    friend bool operator==(TweenId, TweenId) = default;
};

class Tween {
  public:
    Tween() = default;

    // Running (waiting out its delay counts); false once it completed or was killed.
    bool isActive() const;
    TweenId id() const { return id_; }

    Tween& setEase(Ease ease);
    // Seconds before the tween starts; its start value is read when the delay is over.
    Tween& setDelay(double seconds);
    // count cycles (-1: for ever); completion comes after the last.
    Tween& setLoops(int count, LoopType type = LoopType::restart);
    // Runs on unscaled time: on while the game is slowed or paused by the time scale.
    Tween& setUnscaled(bool unscaled = true);
    // Written values are rounded to whole units (pixels, degrees).
    Tween& setSnapping(bool snapping = true);
    // The key kill(target) matches, for value tweens, calls and sequences (a node tween's key
    // is its node). A Node or Component key also ends the tween when that object goes away.
    Tween& setTarget(const void* target);
    Tween& onComplete(std::function<void()> callback);

    // Stops the tween without its callback; with complete, first jumps to the end values and
    // runs the completion callbacks. A tween inside a sequence stops the whole sequence.
    void kill(bool complete = false);
    void complete() { kill(true); }

  protected:
    friend class TweenManager;
    Tween(TweenManager* manager, TweenId id) : manager_(manager), id_(id) {}
    TweenSlot* slot() const;

    TweenManager* manager_ = nullptr;
    TweenId id_{};
};

// Tweens and callbacks placed on one timeline. Build it before it starts (at the first frame
// after it is made, or after its delay); set a tween's delay and loops before adding it. Its
// tweens run on the sequence's time, so their own time setting is not used.
class Sequence : public Tween {
  public:
    Sequence() = default;

    // At the current end of the timeline.
    Sequence& append(Tween tween);
    // At the same start as the tween added last.
    Sequence& join(Tween tween);
    Sequence& insert(double at, Tween tween);
    Sequence& appendInterval(double seconds);
    Sequence& appendCallback(std::function<void()> callback);
    Sequence& insertCallback(double at, std::function<void()> callback);
    // Length of the timeline so far (delay not counted).
    double duration() const;

  private:
    friend class TweenManager;
    Sequence(TweenManager* manager, TweenId id) : Tween(manager, id) {}
};

}  // namespace sl
