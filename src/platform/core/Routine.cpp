/*
 * Records what each suspended routine waits for and passes control between nested ones. An await
 * stores its kind, deadline and starting count in the promise, and the root's leaf points at the
 * innermost promise, so the waiting step is found without walking the chain. Nested routines take
 * root and scheduler from their parent; the outermost one needs its scheduler set before its first
 * step, since the waits read it.
 */
#include "platform/core/Routine.h"

#include <exception>

#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/core/RoutineScheduler.h"

namespace sl {
namespace {

void beginWait(Routine::promise_type& p, RoutineWait wait, double until = 0) {
    p.wait = wait;
    p.until = until;
    // The count comes from the end-of-frame passes or from the frames, depending on the kind, so
    // the two must not be compared.
    p.since = wait == RoutineWait::endOfFrame ? p.scheduler->endOfFramePass()
                                               : p.scheduler->clock().frameCount();
    p.root->leaf = &p;
}

}  // namespace

void Routine::promise_type::unhandled_exception() const noexcept {
    try {
        // Rethrows the exception in flight to learn its type. It ends here: an awaiting parent
        // then continues as if the child had finished normally.
        throw;
    } catch (const std::exception& e) {
        logError("Routine stopped by an exception: {}", e.what());
    } catch (...) {
        logError("Routine stopped by an unknown exception");
    }
}

coro::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
    promise_type& p = h.promise();
    p.done = true;
    // An outermost routine returns to whoever resumed it and stays suspended, marked done, until
    // its frame is destroyed.
    if (!p.parent) return coro::noop_coroutine();
    // Hand control back to the routine that awaited this one, in the same step.
    p.root->leaf = p.parent;
    p.parent->wait = RoutineWait::none;
    return Handle::from_promise(*p.parent);
}

coro::coroutine_handle<> Routine::NestedAwaiter::await_suspend(Handle parent) noexcept {
    promise_type& pp = parent.promise();
    promise_type& cp = child.promise();
    cp.parent = &pp;
    cp.root = pp.root;
    cp.scheduler = pp.scheduler;
    pp.wait = RoutineWait::child;
    pp.root->leaf = &cp;
    // Returning the handle starts the child at once, without waiting for a frame.
    return child;
}

void NextFrame::await_suspend(Routine::Handle h) const noexcept {
    beginWait(h.promise(), RoutineWait::nextFrame);
}

void Seconds::await_suspend(Routine::Handle h) const noexcept {
    auto& p = h.promise();
    // Stored as a point in time: 0.5 seconds begun at 10 end at 10.5.
    beginWait(p, RoutineWait::scaledUntil, p.scheduler->clock().time() + seconds);
}

void RealSeconds::await_suspend(Routine::Handle h) const noexcept {
    auto& p = h.promise();
    beginWait(p, RoutineWait::realUntil, p.scheduler->clock().unscaledTime() + seconds);
}

void EndOfFrame::await_suspend(Routine::Handle h) const noexcept {
    beginWait(h.promise(), RoutineWait::endOfFrame);
}

void WaitUntil::await_suspend(Routine::Handle h) const noexcept {
    auto& p = h.promise();
    beginWait(p, RoutineWait::until);
    // The pointer stays valid during the wait because the awaited object lives in the suspended
    // routine's frame.
    p.condition = &condition;
}

}  // namespace sl
