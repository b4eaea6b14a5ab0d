// Running tweens: the frame update, start values, progress and writing values.
#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/tween/TweenManager.h"

namespace sl {
namespace {

// Summed frame steps drift below exact sums; a 0.5 s tween at 1/60 s must end on frame 30.
constexpr double epsilon = 1e-9;

// Exact at both ends, so a tween lands on its end value whatever the rounding on the way.
float mix(float a, float b, float t) {
    // The plain formula can miss b: from 1e8 to 1 in floats, b - a rounds to -1e8 and the sum
    // gives 0 instead of 1.
    return t == 1 ? b : a + (b - a) * t;
}

float snapped(const TweenSlot& s, float v) {
    return s.snapping ? std::round(v) : v;
}
Vec2 snapped(const TweenSlot& s, Vec2 v) {
    return {snapped(s, v.x), snapped(s, v.y)};
}

Vec2 mixVec2(const TweenSlot& s, float t) {
    return snapped(s, Vec2{mix(s.from[0], s.to[0], t), mix(s.from[1], s.to[1], t)});
}

// Keeps the axes a one-axis move or scale leaves alone as they are now.
Vec2 onAxes(const TweenSlot& s, Vec2 now, Vec2 v) {
    return {s.axes & 1 ? v.x : now.x, s.axes & 2 ? v.y : now.y};
}

// On the way it follows to[0], which may lie outside one turn; at t == 1 it switches to the asked
// angle. From 350 to 10, to[0] is 370: halfway writes 360, the end writes 10.
float angle(const TweenSlot& s, float t) {
    return snapped(s, t == 1 ? s.to[1] : mix(s.from[0], s.to[0], t));
}

void setFrom(TweenSlot& s, Vec2 v) {
    s.from[0] = v.x;
    s.from[1] = v.y;
}

// Turns an exception from a user's getter or setter into a log entry and false; the callers then
// retire the whole tween tree, so a broken accessor isn't called again each frame.
template <class F>
bool guarded(F&& f) {
    try {
        f();
        return true;
    } catch (const std::exception& e) {
        logError("Tween stopped by an exception: {}", e.what());
    } catch (...) {
        logError("Tween stopped by an unknown exception");
    }
    return false;
}

}  // namespace

void TweenManager::update(double deltaTime, double unscaledDeltaTime) {
    if (updating_) return;  // a callback that runs a frame must not run the tweens twice
    updating_ = true;
    // Tweens made from here on (by callbacks) are appended and wait for the next frame.
    const std::size_t count = order_.size();
    // Goes by index up to the count taken above: a callback may append to order_ and move its
    // storage, which would break iterators.
    for (std::size_t k = 0; k < count; ++k) {
        const std::uint32_t i = order_[k];
        const TweenSlot& s = slots_[i];
        // Skips tweens that ended earlier in this same pass, and children, whose time comes from
        // their sequence in advanceSequence.
        if (!s.alive || s.parent != noSlot) continue;
        advance(i, s.time + (s.unscaled ? unscaledDeltaTime : deltaTime));
    }
    updating_ = false;
    // Must come after the loop: ended slots stay unused until here, so indices held by the pass
    // can't come to mean another tween.
    collect();
}

// Takes the tween's total time, not a step: update passes the old time plus the frame's step,
// advanceSequence passes the time since the entry's start.
void TweenManager::advance(std::uint32_t index, double time) {
    TweenSlot& s = slots_[index];
    s.time = time;
    double local = time - s.delay;
    // A start missed by rounding alone counts as reached: with a delay of 0.5 and a time 1e-10
    // short of it, local is -1e-10, passes this test and is raised to 0 below.
    if (local + epsilon < 0) return;
    local = std::max(local, 0.0);  // within rounding of the start: at the start
    const std::uint32_t generation = s.generation;
    if (!s.started) {
        s.started = true;
        begin(index);
        // The getter run by begin may have thrown or killed this tween; the generation taken
        // before tells whether the slot still holds it.
        if (!isLive(index, generation)) return;
    }
    const TweenSlot& now = slots_[index];  // a getter may have made tweens and moved slots_
    const Progress p = progress(now, local);
    if (now.kind == TweenKind::sequence)
        advanceSequence(index, p.done ? now.duration : local);
    else
        apply(index, p.eased);
    // User code run above may already have ended the tween; finishing it again would retire the
    // slot twice. p is a copy, so it outlives any move of slots_.
    if (p.done && isLive(index, generation)) finish(index);
}

TweenManager::Progress TweenManager::progress(const TweenSlot& s, double local) const {
    const bool yoyo = s.loopType == LoopType::yoyo;
    // Completes at once on the end value, and keeps the division below away from zero.
    if (s.duration <= 0) return {1, true};
    const double total =
        s.loops < 0 ? std::numeric_limits<double>::infinity() : s.duration * s.loops;
    // A yoyo with an even number of cycles ends back at its start: 2 loops of 0.5 s end at 1.0 s
    // with 0. The ends skip the ease, so they are exact. Endless tweens never get here, as their
    // total is infinite.
    if (local + epsilon >= total) return {yoyo && s.loops % 2 == 0 ? 0.0f : 1.0f, true};
    const double cycles = local / s.duration;
    const double whole = std::floor(cycles);
    float t = static_cast<float>(cycles - whole);
    // Mirrors t before easing, so the way back retraces the way out. With a duration of 0.5 and
    // local at 0.6, cycles is 1.2, whole is 1, and t goes from 0.2 to 0.8.
    if (yoyo && static_cast<std::int64_t>(whole) % 2 == 1) t = 1 - t;
    return {evaluate(s.ease, t), false};
}

void TweenManager::begin(std::uint32_t index) {
    TweenSlot& s = slots_[index];
    Node* n = s.node;
    switch (s.kind) {
        case TweenKind::position:
            setFrom(s, n->position());
            break;
        case TweenKind::localPosition:
        case TweenKind::shakePosition:
        case TweenKind::punchPosition:
            setFrom(s, n->localPosition());
            break;
        case TweenKind::rotation:
        case TweenKind::localRotation:
            s.from[0] = s.kind == TweenKind::rotation ? n->rotation() : n->localRotation();
            // std::remainder gives the turn between -180 and 180: from 350 to 10 the difference of
            // -340 becomes 20, so to[0] is 370.
            s.to[0] = s.from[0] + std::remainder(s.to[1] - s.from[0], 360.0f);
            break;
        case TweenKind::shakeRotation:
        case TweenKind::punchRotation:
            s.from[0] = n->localRotation();
            break;
        case TweenKind::scale:
        case TweenKind::shakeScale:
        case TweenKind::punchScale:
            setFrom(s, n->localScale());
            break;
        case TweenKind::size:
            setFrom(s, n->size());
            break;
        case TweenKind::path:
        case TweenKind::localPath: {
            auto& d = std::get<PathData>(extras_[index].data);
            std::vector<Vec2> points;
            points.reserve(d.waypoints.size() + 1);
            points.push_back(s.kind == TweenKind::path ? n->position() : n->localPosition());
            points.insert(points.end(), d.waypoints.begin(), d.waypoints.end());
            d.curve = CatmullRomPath(std::move(points));
            break;
        }
        case TweenKind::floatValue:
        case TweenKind::vec2Value:
        case TweenKind::colorValue: {
            float from[4] = {};
            TweenExtras& x = extras_[index];
            const bool ok = guarded([&] {
                if (auto* f = std::get_if<FloatAccess>(&x.data)) from[0] = f->get();
                if (auto* v = std::get_if<Vec2Access>(&x.data)) {
                    const Vec2 got = v->get();
                    from[0] = got.x, from[1] = got.y;
                }
                if (auto* c = std::get_if<ColorAccess>(&x.data)) {
                    const Color got = c->get();
                    from[0] = got.r, from[1] = got.g, from[2] = got.b, from[3] = got.a;
                }
            });
            // Retires the topmost sequence, not just this tween, so a failing child ends
            // everything that plays with it.
            if (!ok) return retire(rootOf(index));
            std::copy(from, from + 4, slots_[index].from);  // the getter may have moved slots_
            break;
        }
        case TweenKind::call:
        case TweenKind::sequence:
            break;
    }
}

void TweenManager::apply(std::uint32_t index, float t) {
    TweenSlot& s = slots_[index];
    Node* n = s.node;
    const Vec2 from{s.from[0], s.from[1]};
    switch (s.kind) {
        case TweenKind::position:
            // With both axes written there is no need to read the current position first.
            n->setPosition(s.axes == 3 ? mixVec2(s, t) : onAxes(s, n->position(), mixVec2(s, t)));
            break;
        case TweenKind::localPosition:
            n->setLocalPosition(onAxes(s, n->localPosition(), mixVec2(s, t)));
            break;
        case TweenKind::rotation:
            n->setRotation(angle(s, t));
            break;
        case TweenKind::localRotation:
            n->setLocalRotation(angle(s, t));
            break;
        case TweenKind::scale:
            n->setLocalScale(onAxes(s, n->localScale(), mixVec2(s, t)));
            break;
        case TweenKind::size:
            n->setSize(mixVec2(s, t));
            break;
        case TweenKind::shakePosition:
        case TweenKind::shakeRotation:
        case TweenKind::shakeScale: {
            const auto& shape = std::get<ShakeShape>(extras_[index].data);
            const bool oneAxis = s.kind == TweenKind::shakeRotation;
            const Vec2 o = shakeOffset(shape, s.duration, t, oneAxis);
            // Offsets are added to the placement stored by begin, not the current one, so they
            // don't pile up from frame to frame.
            if (s.kind == TweenKind::shakePosition) n->setLocalPosition(snapped(s, from + o));
            if (s.kind == TweenKind::shakeRotation) n->setLocalRotation(snapped(s, from.x + o.x));
            if (s.kind == TweenKind::shakeScale) n->setLocalScale(snapped(s, from + o));
            break;
        }
        case TweenKind::punchPosition:
        case TweenKind::punchRotation:
        case TweenKind::punchScale: {
            const Vec2 o = punchOffset(std::get<PunchShape>(extras_[index].data), t);
            if (s.kind == TweenKind::punchPosition) n->setLocalPosition(snapped(s, from + o));
            if (s.kind == TweenKind::punchRotation) n->setLocalRotation(snapped(s, from.x + o.x));
            if (s.kind == TweenKind::punchScale) n->setLocalScale(snapped(s, from + o));
            break;
        }
        case TweenKind::path:
        case TweenKind::localPath: {
            const Vec2 p = snapped(s, std::get<PathData>(extras_[index].data).curve.at(t));
            if (s.kind == TweenKind::path)
                n->setPosition(p);
            else
                n->setLocalPosition(p);
            break;
        }
        case TweenKind::floatValue:
        case TweenKind::vec2Value:
        case TweenKind::colorValue:
            applyValue(index, t);
            break;
        case TweenKind::call:
        case TweenKind::sequence:
            break;
    }
}

void TweenManager::applyValue(std::uint32_t index, float t) {
    float v[4];
    // Mixes all four values into a local array before the setter runs, since the setter may make
    // tweens and move slots_. Components a kind doesn't use are simply not passed on.
    for (int k = 0; k < 4; ++k)
        v[k] = snapped(slots_[index], mix(slots_[index].from[k], slots_[index].to[k], t));
    TweenExtras& x = extras_[index];  // a deque: stays put while the setter makes tweens
    const bool ok = guarded([&] {
        if (auto* f = std::get_if<FloatAccess>(&x.data)) f->set(v[0]);
        if (auto* p = std::get_if<Vec2Access>(&x.data)) p->set({v[0], v[1]});
        if (auto* c = std::get_if<ColorAccess>(&x.data)) c->set({v[0], v[1], v[2], v[3]});
    });
    if (!ok) retire(rootOf(index));
}

void TweenManager::advanceSequence(std::uint32_t index, double local) {
    // A started sequence takes no new entries, so this list does not move while callbacks run.
    auto& entries = std::get<SequenceData>(extras_[index].data).entries;
    const std::uint32_t generation = slots_[index].generation;
    for (SequenceEntry& e : entries) {
        // Entries are sorted by start time, so the first one not yet due ends the pass.
        if (local + epsilon < e.at) break;
        if (e.child == noSlot) {
            if (!e.fired) {
                // Marked before the call because the list is walked again from the front every
                // frame; the callback runs once, even if it throws.
                e.fired = true;
                invoke(e.callback);
            }
        } else if (isLive(e.child, e.childGeneration)) {
            // The child's time counts from its own entry: at 0.75 s into the sequence, a child
            // placed at 0.5 gets 0.25. Children that have ended fail the check above and are
            // passed over.
            advance(e.child, local - e.at);
        }
        // A callback or a failing child may have ended this sequence; the remaining entries must
        // then not run.
        if (!isLive(index, generation)) return;
    }
}

void TweenManager::finish(std::uint32_t index) {
    // Moved out and run last, so the callback finds this tween already ended and can kill or make
    // tweens on the same target without touching it.
    std::function<void()> callback = std::move(extras_[index].onComplete);
    extras_[index].onComplete = nullptr;
    retire(index);
    if (callback) invoke(callback);
}

// Unlike guarded, a failure here is only logged: the tween or sequence that called carries on.
void TweenManager::invoke(const std::function<void()>& callback) {
    try {
        callback();
    } catch (const std::exception& e) {
        logError("Tween callback failed: {}", e.what());
    } catch (...) {
        logError("Tween callback failed with an unknown exception");
    }
}

}  // namespace sl
