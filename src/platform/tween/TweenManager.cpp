// Making tweens, their target index, and stopping them. Playback is in TweenPlayback.cpp.
#include "platform/tween/TweenManager.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/Node.h"

namespace sl {
namespace {

// Compares by position in TweenKind, so the shake and punch kinds must stay together there, from
// shakePosition to punchScale.
bool isShakeOrPunch(TweenKind kind) {
    return kind >= TweenKind::shakePosition && kind <= TweenKind::punchScale;
}

}  // namespace

// Registers for the tweens phase of each frame. The engine is kept by reference and used again in
// the destructor, so it must outlive the manager.
TweenManager::TweenManager(Engine& engine) : engine_(engine) {
    engine_.joinPhase(FramePhase::tweens, *this);
}

TweenManager::~TweenManager() {
    engine_.leavePhase(*this);
}

void TweenManager::runPhase(FramePhase phase) {
    if (phase != FramePhase::tweens) return;
    // Both times are passed on because each tween chooses between them with its unscaled flag.
    update(engine_.clock().deltaTime(), engine_.clock().unscaledDeltaTime());
}

// Makes a live slot for every kind of tween and returns its index. slots_ and extras_ grow
// together, so one index serves both. The caller then fills in the end values or the extra data
// that belongs to the kind.
std::uint32_t TweenManager::make(TweenKind kind, Node* node, const void* target, double duration) {
    std::uint32_t i;
    if (!freeSlots_.empty()) {
        i = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        i = static_cast<std::uint32_t>(slots_.size());
        slots_.emplace_back();
        extras_.emplace_back();
    }
    TweenSlot& s = slots_[i];
    // The generation must survive the reset. If it went back to its first value, an old handle to
    // this slot could match the new tween.
    const std::uint32_t generation = s.generation;
    s = TweenSlot{};
    s.generation = generation;
    s.kind = kind;
    s.node = node;
    s.target = target;
    s.duration = duration > 0 ? duration : 0;  // also turns NaN into an instant tween
    s.alive = true;
    // Shakes and punches shape their own motion, and a sequence's time has to pass evenly for its
    // entries to start when they were placed.
    if (isShakeOrPunch(kind) || kind == TweenKind::sequence) s.ease = Ease::linear;
    order_.push_back(i);
    indexTarget(target);
    ++active_;
    return i;
}

// Shared by the tweens that drive a node towards fixed values. The node is also the target, which
// is how kill(), isTweening() and onDestroyed() find the tween. `to` is copied at once, so it may
// point at a caller's local array.
Tween TweenManager::nodeTween(TweenKind kind, Node& node, const float* to, int count,
                              double duration, std::uint8_t axes) {
    const std::uint32_t i = make(kind, &node, &node, duration);
    TweenSlot& s = slots_[i];
    std::copy(to, to + count, s.to);
    // A rotation has a single value; it is repeated so that both places of s.to are filled.
    if (kind == TweenKind::rotation || kind == TweenKind::localRotation) s.to[1] = to[0];
    s.axes = axes;
    return handle(i);
}

Tween TweenManager::move(Node& node, Vec2 to, double duration) {
    const float v[] = {to.x, to.y};
    return nodeTween(TweenKind::position, node, v, 2, duration);
}
// In the single-axis calls `axes` is 1 for x and 2 for y, and the 0 merely fills the place of the
// other axis.
Tween TweenManager::moveX(Node& node, float x, double duration) {
    const float v[] = {x, 0};
    return nodeTween(TweenKind::position, node, v, 2, duration, 1);
}
Tween TweenManager::moveY(Node& node, float y, double duration) {
    const float v[] = {0, y};
    return nodeTween(TweenKind::position, node, v, 2, duration, 2);
}
Tween TweenManager::moveLocal(Node& node, Vec2 to, double duration) {
    const float v[] = {to.x, to.y};
    return nodeTween(TweenKind::localPosition, node, v, 2, duration);
}
Tween TweenManager::moveLocalX(Node& node, float x, double duration) {
    const float v[] = {x, 0};
    return nodeTween(TweenKind::localPosition, node, v, 2, duration, 1);
}
Tween TweenManager::moveLocalY(Node& node, float y, double duration) {
    const float v[] = {0, y};
    return nodeTween(TweenKind::localPosition, node, v, 2, duration, 2);
}
Tween TweenManager::rotate(Node& node, float degrees, double duration) {
    return nodeTween(TweenKind::rotation, node, &degrees, 1, duration);
}
Tween TweenManager::rotateLocal(Node& node, float degrees, double duration) {
    return nodeTween(TweenKind::localRotation, node, &degrees, 1, duration);
}
Tween TweenManager::scale(Node& node, Vec2 to, double duration) {
    const float v[] = {to.x, to.y};
    return nodeTween(TweenKind::scale, node, v, 2, duration);
}
Tween TweenManager::scale(Node& node, float to, double duration) {
    return scale(node, Vec2{to, to}, duration);
}
Tween TweenManager::scaleX(Node& node, float x, double duration) {
    const float v[] = {x, 0};
    return nodeTween(TweenKind::scale, node, v, 2, duration, 1);
}
Tween TweenManager::scaleY(Node& node, float y, double duration) {
    const float v[] = {0, y};
    return nodeTween(TweenKind::scale, node, v, 2, duration, 2);
}
Tween TweenManager::size(Node& node, Vec2 to, double duration) {
    const float v[] = {to.x, to.y};
    return nodeTween(TweenKind::size, node, v, 2, duration);
}

// Only the points are stored here; the second member of PathData starts empty.
Tween TweenManager::path(Node& node, std::vector<Vec2> points, double duration) {
    const std::uint32_t i = make(TweenKind::path, &node, &node, duration);
    extras_[i].data = PathData{std::move(points), {}};
    return handle(i);
}
Tween TweenManager::pathLocal(Node& node, std::vector<Vec2> points, double duration) {
    const std::uint32_t i = make(TweenKind::localPath, &node, &node, duration);
    extras_[i].data = PathData{std::move(points), {}};
    return handle(i);
}

// Overwrites the seed in `shape`, so the 0 that the callers below pass has no meaning.
Tween TweenManager::shake(TweenKind kind, Node& node, double duration, ShakeShape shape) {
    // splitmix64: each shake gets its own seed, the same ones in the same order every run
    std::uint64_t z = (seed_ += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    shape.seed = static_cast<std::uint32_t>(z ^ (z >> 31));
    // Brings the stray angle into the range that ShakeShape describes.
    shape.randomness = std::clamp(shape.randomness, 0.0f, 180.0f);
    const std::uint32_t i = make(kind, &node, &node, duration);
    extras_[i].data = shape;
    return handle(i);
}
Tween TweenManager::shakePosition(Node& node, double duration, Vec2 strength, int vibrato,
                                  float randomness, bool snapping, bool fadeOut) {
    Tween t = shake(TweenKind::shakePosition, node, duration,
                    {strength, vibrato, randomness, fadeOut, 0});
    return t.setSnapping(snapping);
}
Tween TweenManager::shakeRotation(Node& node, double duration, float strength, int vibrato,
                                  float randomness, bool fadeOut) {
    // Strength is given for both axes because ShakeShape holds a Vec2; a one-axis shake reads x
    // alone.
    return shake(TweenKind::shakeRotation, node, duration,
                 {{strength, strength}, vibrato, randomness, fadeOut, 0});
}
Tween TweenManager::shakeScale(Node& node, double duration, Vec2 strength, int vibrato,
                               float randomness, bool fadeOut) {
    return shake(TweenKind::shakeScale, node, duration,
                 {strength, vibrato, randomness, fadeOut, 0});
}

Tween TweenManager::punch(TweenKind kind, Node& node, double duration, PunchShape shape) {
    const std::uint32_t i = make(kind, &node, &node, duration);
    extras_[i].data = shape;
    return handle(i);
}
Tween TweenManager::punchPosition(Node& node, Vec2 amount, double duration, int vibrato,
                                  float elasticity) {
    return punch(TweenKind::punchPosition, node, duration, {amount, vibrato, elasticity});
}
Tween TweenManager::punchRotation(Node& node, float amount, double duration, int vibrato,
                                  float elasticity) {
    return punch(TweenKind::punchRotation, node, duration, {{amount, amount}, vibrato, elasticity});
}
Tween TweenManager::punchScale(Node& node, Vec2 amount, double duration, int vibrato,
                               float elasticity) {
    return punch(TweenKind::punchScale, node, duration, {amount, vibrato, elasticity});
}

// `target` is only a key for finding the tween and may be null. The values themselves go through
// `get` and `set`.
Tween TweenManager::value(const void* target, std::function<float()> get,
                          std::function<void(float)> set, float to, double duration) {
    // Calling an empty std::function throws, so it is refused here. The default handle returned
    // has no manager, so the calls made on it do nothing.
    if (!get || !set) {
        logWarning("Tween: a value tween needs a getter and a setter; nothing animated");
        return {};
    }
    const std::uint32_t i = make(TweenKind::floatValue, nullptr, target, duration);
    slots_[i].to[0] = to;
    extras_[i].data = FloatAccess{std::move(get), std::move(set)};
    return handle(i);
}
Tween TweenManager::value(const void* target, std::function<Vec2()> get,
                          std::function<void(Vec2)> set, Vec2 to, double duration) {
    if (!get || !set) {
        logWarning("Tween: a value tween needs a getter and a setter; nothing animated");
        return {};
    }
    const std::uint32_t i = make(TweenKind::vec2Value, nullptr, target, duration);
    slots_[i].to[0] = to.x;
    slots_[i].to[1] = to.y;
    extras_[i].data = Vec2Access{std::move(get), std::move(set)};
    return handle(i);
}
Tween TweenManager::color(const void* target, std::function<Color()> get,
                          std::function<void(Color)> set, Color to, double duration) {
    if (!get || !set) {
        logWarning("Tween: a colour tween needs a getter and a setter; nothing animated");
        return {};
    }
    const std::uint32_t i = make(TweenKind::colorValue, nullptr, target, duration);
    const float v[] = {to.r, to.g, to.b, to.a};
    std::copy(v, v + 4, slots_[i].to);
    extras_[i].data = ColorAccess{std::move(get), std::move(set)};
    return handle(i);
}

// A tween without a value: its duration is the wait and its completion callback is the call. A
// wait of zero or less becomes a duration of 0.
Tween TweenManager::delayedCall(double seconds, std::function<void()> callback,
                                const void* target) {
    const std::uint32_t i = make(TweenKind::call, nullptr, target, seconds);
    extras_[i].onComplete = std::move(callback);
    return handle(i);
}

Sequence TweenManager::sequence(const void* target) {
    // The timeline starts with length 0 and grows as entries, callbacks and intervals are added.
    const std::uint32_t i = make(TweenKind::sequence, nullptr, target, 0);
    // place(), placeCallback() and retire() recognise or read a sequence by this data; std::get
    // would throw if it were absent.
    extras_[i].data = SequenceData{};
    return Sequence(this, {i, slots_[i].generation});
}

// --- lookup and the target index ---

TweenSlot* TweenManager::find(TweenId id) {
    return isLive(id.index, id.generation) ? &slots_[id.index] : nullptr;
}

// The bounds test comes first, so an index past the end is never read. The generation tells the
// tween a handle was made for from a later one in the same slot.
bool TweenManager::isLive(std::uint32_t index, std::uint32_t generation) const {
    return index < slots_.size() && slots_[index].alive && slots_[index].generation == generation;
}

// Climbs to the outermost sequence, or returns the index itself for a tween that stands alone. It
// ends because canPlace() refuses a placement that would close a ring of parents.
std::uint32_t TweenManager::rootOf(std::uint32_t index) const {
    while (slots_[index].parent != noSlot) index = slots_[index].parent;
    return index;
}

// targets_ counts the live tweens of each key, and retire() takes them out again. A null target is
// not counted and so cannot be found by kill().
void TweenManager::indexTarget(const void* target) {
    if (target) ++targets_[target];
}

void TweenManager::unindexTarget(const void* target) {
    if (!target) return;
    auto it = targets_.find(target);
    // A key is removed when its count reaches zero, so its mere presence answers isTweening().
    if (it != targets_.end() && --it->second == 0) targets_.erase(it);
}

void TweenManager::setTarget(std::uint32_t index, const void* target) {
    TweenSlot& s = slots_[index];
    // Changing the key of a node tween would stop onDestroyed() from finding it, and it would keep
    // a pointer to a node that is gone.
    if (s.node) {
        logWarning("Tween: a node tween is keyed by its node; the target stays");
        return;
    }
    // The old key is released before the new one is counted, which keeps both counts right even
    // when they are the same.
    unindexTarget(s.target);
    s.target = target;
    indexTarget(target);
}

// True also while a tween waits out its delay or sits in a sequence.
bool TweenManager::isTweening(const void* target) const {
    return target && targets_.find(target) != targets_.end();
}

// --- stopping ---

void TweenManager::retire(std::uint32_t index) {
    // Ends a tween and everything inside it, without callbacks. Callers pass the root, since this
    // goes down to the children but not up to the parent.
    TweenSlot& s = slots_[index];
    // A second call must change nothing, or active_ and the target count would drop twice and the
    // slot would be freed twice.
    if (!s.alive) return;
    s.alive = false;
    ++s.generation;  // every handle to it goes quiet at once
    --active_;
    unindexTarget(s.target);
    // The slot is only queued. Its callback and data stay until collect(), so a callback that
    // kills its own tween does not destroy the function stored for it.
    retired_.push_back(index);
    if (auto* q = std::get_if<SequenceData>(&extras_[index].data))
        for (const SequenceEntry& e : q->entries)
            if (e.child != noSlot && isLive(e.child, e.childGeneration)) retire(e.child);
}

// Expects a root index; callers holding a tween inside a sequence go through rootOf() first.
void TweenManager::stop(std::uint32_t root, bool complete) {
    if (!complete) {
        retire(root);
        return;
    }
    TweenSlot& s = slots_[root];
    if (s.loops < 0) s.loops = 1;  // a tween looping for ever completes at the end of a cycle
    // Covers the delay and every cycle: a delay of 0.5 with three cycles of 1 second gives 3.5.
    advance(root, s.delay + s.duration * s.loops);
}

// Stops the tweens keyed by `target`, each with its whole sequence, and returns how many roots
// were stopped. Two matching tweens in one sequence therefore count once.
int TweenManager::kill(const void* target, bool complete) {
    if (!isTweening(target)) return 0;
    if (!complete) {  // no callbacks run, so nothing can change under the loop
        int count = 0;
        for (std::uint32_t i = 0; i < slots_.size(); ++i)
            if (slots_[i].alive && slots_[i].target == target) {
                // This also ends the siblings, so the alive test passes over them when the loop
                // gets there.
                retire(rootOf(i));
                ++count;
            }
        return count;
    }
    // Completion callbacks may make or stop tweens: choose first, then complete.
    std::vector<TweenId> chosen;
    for (std::uint32_t i = 0; i < slots_.size(); ++i)
        if (slots_[i].alive && slots_[i].target == target) {
            const std::uint32_t root = rootOf(i);
            // The generation is stored as well, because a callback may end the tween before its
            // turn comes.
            chosen.push_back({root, slots_[root].generation});
        }
    int count = 0;
    // Skips what has ended meanwhile, such as a root chosen twice because two of its tweens match.
    for (TweenId id : chosen)
        if (isLive(id.index, id.generation)) {
            stop(id.index, true);
            ++count;
        }
    return count;
}

int TweenManager::killAll(bool complete) {
    // Only roots are chosen, as their children end with them. Tweens that completion callbacks
    // make during the second loop are not in the list and keep running.
    std::vector<TweenId> chosen;
    for (std::uint32_t i = 0; i < slots_.size(); ++i)
        if (slots_[i].alive && slots_[i].parent == noSlot)
            chosen.push_back({i, slots_[i].generation});
    int count = 0;
    for (TweenId id : chosen)
        if (isLive(id.index, id.generation)) {
            stop(id.index, complete);
            ++count;
        }
    return count;
}

// The pointer is compared as a key and not followed here. One tween of a lost object ends its
// whole sequence, and no completion callback runs.
void TweenManager::onDestroyed(const void* nodeOrComponent) {
    if (!isTweening(nodeOrComponent)) return;  // the usual case: one hash look-up
    for (std::uint32_t i = 0; i < slots_.size(); ++i)
        if (slots_[i].alive && slots_[i].target == nodeOrComponent) retire(rootOf(i));
}

// Returns the slots of ended tweens for reuse. Tweens that have joined a sequence also leave
// order_, since the sequence's time drives them.
void TweenManager::collect() {
    // This has to happen before the slots are freed: make() adds an index to order_ each time, so
    // a stale entry would list a reused slot twice.
    std::erase_if(
        order_, [this](std::uint32_t i) { return !slots_[i].alive || slots_[i].parent != noSlot; });
    for (std::uint32_t i : retired_) {
        // Releases whatever the callback and the data hold, such as captured objects or path
        // points, and leaves the slot's extras empty for its next tween.
        extras_[i].onComplete = nullptr;
        extras_[i].data = std::monostate{};
        freeSlots_.push_back(i);
    }
    retired_.clear();
}

// --- sequences ---

bool TweenManager::canPlace(const TweenSlot& sequence, std::uint32_t sequenceIndex, TweenId child) {
    const TweenSlot* c = find(child);
    const char* problem = nullptr;
    // The order matters: the null test on `c` must come before the tests that read it. A child
    // without a parent is itself a root, so comparing it with the sequence's root catches a ring
    // at any depth. If A holds B, adding A to B finds A as B's root and is refused.
    if (sequence.started)
        problem = "the sequence has already started";
    else if (!c)
        problem = "the tween has already ended";
    else if (c->parent != noSlot)
        problem = "the tween is already in a sequence";
    else if (c->started)
        problem = "the tween has already started";
    else if (c->loops < 0)
        problem = "the tween loops for ever";
    else if (rootOf(sequenceIndex) == child.index)
        problem = "a sequence cannot hold itself";
    if (problem) logWarning("Sequence: not added, {}", problem);
    return problem == nullptr;
}

// Puts a tween on the timeline at `at`, or at the start of the last one for a join. It keeps the
// entries sorted by start time and the sequence's duration at the latest end.
void TweenManager::place(TweenId sequence, double at, TweenId child, bool isJoin) {
    TweenSlot* q = find(sequence);
    if (!q || q->kind != TweenKind::sequence || !canPlace(*q, sequence.index, child)) return;
    auto& data = std::get<SequenceData>(extras_[sequence.index].data);
    if (isJoin) at = data.lastStart;
    // A negative start becomes 0, and so does NaN, because of the order of the arguments.
    at = std::max(0.0, at);
    TweenSlot& c = slots_[child.index];
    c.parent = sequence.index;
    // Read once, at this moment, so a nested sequence must be filled before it is placed. The loop
    // count is positive here because canPlace() refuses endless tweens.
    const double span = c.delay + c.duration * c.loops;
    SequenceEntry entry{at, child.index, child.generation, false, {}};
    // upper_bound puts the entry behind those with the same start, so they stay in the order they
    // were added.
    auto pos = std::upper_bound(data.entries.begin(), data.entries.end(), at,
                                [](double t, const SequenceEntry& e) { return t < e.at; });
    data.entries.insert(pos, std::move(entry));
    // Set for an insert as well, so a join after insert(2, a) starts at 2.
    data.lastStart = at;
    // A tween at 1 with a delay of 0.5 and two cycles of 1 second ends at 3.5. A shorter one
    // leaves the duration unchanged.
    q->duration = std::max(q->duration, at + span);
}

// A callback is an entry with noSlot as its child. It does not touch lastStart, so a join after it
// still pairs with the last tween.
void TweenManager::placeCallback(TweenId sequence, double at, std::function<void()> callback) {
    TweenSlot* q = find(sequence);
    if (!q || q->kind != TweenKind::sequence) return;
    if (q->started) {
        logWarning("Sequence: not added, the sequence has already started");
        return;
    }
    auto& data = std::get<SequenceData>(extras_[sequence.index].data);
    at = std::max(0.0, at);
    auto pos = std::upper_bound(data.entries.begin(), data.entries.end(), at,
                                [](double t, const SequenceEntry& e) { return t < e.at; });
    data.entries.insert(pos, SequenceEntry{at, noSlot, 0, false, std::move(callback)});
    // A callback beyond the end lengthens the timeline: one at 2 on a sequence of length 1 makes
    // it 2.
    q->duration = std::max(q->duration, at);
}

// Adds empty time by moving the end, with no entry, so the next append() starts that much later. A
// negative interval adds nothing.
void TweenManager::extend(TweenId sequence, double seconds) {
    TweenSlot* q = find(sequence);
    if (!q || q->kind != TweenKind::sequence) return;
    if (q->started) {
        logWarning("Sequence: not added, the sequence has already started");
        return;
    }
    q->duration += std::max(0.0, seconds);
}

}  // namespace sl
