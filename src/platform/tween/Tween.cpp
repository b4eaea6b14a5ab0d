/*
 * Forwards the calls on a handle to the TweenManager that owns the tween. Each call looks its slot
 * up again through slot(), so a default or ended handle finds null and the call has no effect.
 * Simple settings are written straight to the slot; those that touch the target index or a
 * timeline go through the manager.
 */
#include "platform/tween/Tween.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/tween/TweenManager.h"

namespace sl {

TweenSlot* Tween::slot() const {
    return manager_ ? manager_->find(id_) : nullptr;
}

bool Tween::isActive() const {
    return slot() != nullptr;
}

// A sequence keeps the linear ease it was made with.
Tween& Tween::setEase(Ease ease) {
    if (TweenSlot* s = slot(); s && s->kind != TweenKind::sequence) s->ease = ease;
    return *this;
}

// Refused once in a sequence, because place() has already counted the delay into the timeline. A
// negative delay or NaN becomes 0.
Tween& Tween::setDelay(double seconds) {
    TweenSlot* s = slot();
    if (!s) return *this;
    if (s->started || s->parent != noSlot)
        logWarning("Tween: a delay is set before the tween starts or joins a sequence; ignored");
    else
        s->delay = seconds > 0 ? seconds : 0;
    return *this;
}

Tween& Tween::setLoops(int count, LoopType type) {
    TweenSlot* s = slot();
    if (!s) return *this;
    if (s->parent != noSlot || s->kind == TweenKind::sequence) {
        logWarning("Tween: loops are set on single tweens before they join a sequence; ignored");
        return *this;
    }
    // Any negative count means for ever and 0 means one cycle.
    s->loops = count < 0 ? -1 : std::max(1, count);
    s->loopType = type;
    return *this;
}

Tween& Tween::setUnscaled(bool unscaled) {
    if (TweenSlot* s = slot()) s->unscaled = unscaled;
    return *this;
}

Tween& Tween::setSnapping(bool snapping) {
    if (TweenSlot* s = slot()) s->snapping = snapping;
    return *this;
}

Tween& Tween::setTarget(const void* target) {
    if (slot()) manager_->setTarget(id_.index, target);
    return *this;
}

// Replaces an earlier callback. A delayedCall() keeps its own callback in this same field.
Tween& Tween::onComplete(std::function<void()> callback) {
    if (slot()) manager_->extras_[id_.index].onComplete = std::move(callback);
    return *this;
}

void Tween::kill(bool complete) {
    if (slot()) manager_->stop(manager_->rootOf(id_.index), complete);
}

Sequence& Sequence::append(Tween tween) {
    if (TweenSlot* s = slot()) manager_->place(id_, s->duration, tween.id(), false);
    return *this;
}

Sequence& Sequence::join(Tween tween) {
    // The 0 is not used: for a join, place() takes the start of the tween added last.
    if (slot()) manager_->place(id_, 0, tween.id(), true);
    return *this;
}

Sequence& Sequence::insert(double at, Tween tween) {
    if (slot()) manager_->place(id_, at, tween.id(), false);
    return *this;
}

Sequence& Sequence::appendInterval(double seconds) {
    // Only moves the end of the timeline, so a later join() still lines up with the tween before
    // the interval.
    if (slot()) manager_->extend(id_, seconds);
    return *this;
}

Sequence& Sequence::appendCallback(std::function<void()> callback) {
    if (TweenSlot* s = slot()) manager_->placeCallback(id_, s->duration, std::move(callback));
    return *this;
}

Sequence& Sequence::insertCallback(double at, std::function<void()> callback) {
    if (slot()) manager_->placeCallback(id_, at, std::move(callback));
    return *this;
}

double Sequence::duration() const {
    const TweenSlot* s = slot();
    return s ? s->duration : 0;
}

}  // namespace sl
