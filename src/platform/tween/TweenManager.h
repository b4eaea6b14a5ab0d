#pragma once
// The tween service: animates node placement, sizes and any value over time, in the tweens
// phase of each frame. Reach it with engine.service<TweenManager>().
//
// A tween reads its start value when it starts (its first frame, or the end of its delay),
// advances by the frame's scaled time (or unscaled time, see setUnscaled) and on its last
// frame writes exactly its end value. At a fixed step of 1/60 s a 0.5 s tween ends on its
// 30th frame. Tweens made during the tweens phase (in a callback) start on the next frame.
// Every tween has a target key; kill(target) stops them all, and a tween whose node or
// component is destroyed ends silently. Creating tweens allocates; running them does not.
#include <cstdint>
#include <deque>
#include <functional>
#include <unordered_map>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/portable/PoolResource.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenSlot.h"

namespace sl {

class Node;

class TweenManager : public EngineService {
  public:
    explicit TweenManager(Engine& engine);
    ~TweenManager() override;
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // --- node placement: world (move, rotate) or local; rotation in degrees ---
    Tween move(Node& node, Vec2 to, double duration);
    Tween moveX(Node& node, float x, double duration);
    Tween moveY(Node& node, float y, double duration);
    Tween moveLocal(Node& node, Vec2 to, double duration);
    Tween moveLocalX(Node& node, float x, double duration);
    Tween moveLocalY(Node& node, float y, double duration);
    // Turns the shorter way round (350 to 10 passes through 0) and ends on exactly `degrees`.
    Tween rotate(Node& node, float degrees, double duration);
    Tween rotateLocal(Node& node, float degrees, double duration);
    Tween scale(Node& node, Vec2 to, double duration);
    Tween scale(Node& node, float to, double duration);
    Tween scaleX(Node& node, float x, double duration);
    Tween scaleY(Node& node, float y, double duration);
    // The UI rectangle's size.
    Tween size(Node& node, Vec2 to, double duration);
    // Along a Catmull-Rom curve from where the node is through every point, at even speed.
    Tween path(Node& node, std::vector<Vec2> points, double duration);
    Tween pathLocal(Node& node, std::vector<Vec2> points, double duration);

    // --- shakes and punches (local placement); they end where they started ---
    // vibrato: direction changes per second; randomness: degrees (0..180) each change may
    // stray from straight back; fadeOut: the shake dies down towards the end.
    Tween shakePosition(Node& node, double duration, Vec2 strength, int vibrato = 10,
                        float randomness = 90, bool snapping = false, bool fadeOut = true);
    Tween shakeRotation(Node& node, double duration, float strength = 90, int vibrato = 10,
                        float randomness = 90, bool fadeOut = true);
    Tween shakeScale(Node& node, double duration, Vec2 strength, int vibrato = 10,
                     float randomness = 90, bool fadeOut = true);
    // vibrato: swings over the whole punch; elasticity (0..1): how far a swing goes past the
    // start on the way back.
    Tween punchPosition(Node& node, Vec2 punch, double duration, int vibrato = 10,
                        float elasticity = 1);
    Tween punchRotation(Node& node, float punch, double duration, int vibrato = 10,
                        float elasticity = 1);
    Tween punchScale(Node& node, Vec2 punch, double duration, int vibrato = 10,
                     float elasticity = 1);

    // --- any value through a getter (read at the start) and a setter, keyed by target ---
    Tween value(const void* target, std::function<float()> get, std::function<void(float)> set,
                float to, double duration);
    Tween value(const void* target, std::function<Vec2()> get, std::function<void(Vec2)> set,
                Vec2 to, double duration);
    Tween color(const void* target, std::function<Color()> get, std::function<void(Color)> set,
                Color to, double duration);

    // Calls back after `seconds` (scaled time unless set unscaled).
    Tween delayedCall(double seconds, std::function<void()> callback, const void* target = nullptr);
    Sequence sequence(const void* target = nullptr);

    // Stops every tween keyed by target (with complete: each first jumps to its end and runs
    // its callbacks). Returns how many were stopped.
    int kill(const void* target, bool complete = false);
    int killAll(bool complete = false);
    bool isTweening(const void* target) const;
    std::size_t activeCount() const { return active_; }
    // Shakes draw their randomness from this seed, one shake after another.
    void setRandomSeed(std::uint64_t seed) { seed_ = seed; }

    void runPhase(FramePhase phase) override;
    void onDestroyed(const void* nodeOrComponent) override;

  private:
    friend class Tween;
    friend class Sequence;
    struct Progress {
        float eased;
        bool done;
    };

    std::uint32_t make(TweenKind kind, Node* node, const void* target, double duration);
    Tween handle(std::uint32_t index) { return Tween(this, {index, slots_[index].generation}); }
    Tween nodeTween(TweenKind kind, Node& node, const float* to, int count, double duration,
                    std::uint8_t axes = 3);
    Tween shake(TweenKind kind, Node& node, double duration, ShakeShape shape);
    Tween punch(TweenKind kind, Node& node, double duration, PunchShape shape);
    TweenSlot* find(TweenId id);
    bool isLive(std::uint32_t index, std::uint32_t generation) const;
    std::uint32_t rootOf(std::uint32_t index) const;

    void update(double deltaTime, double unscaledDeltaTime);
    void advance(std::uint32_t index, double time);
    void begin(std::uint32_t index);
    Progress progress(const TweenSlot& s, double local) const;
    void apply(std::uint32_t index, float eased);
    void applyValue(std::uint32_t index, float eased);
    void advanceSequence(std::uint32_t index, double local);
    void finish(std::uint32_t index);
    void retire(std::uint32_t index);
    void stop(std::uint32_t root, bool complete);
    void collect();
    void invoke(const std::function<void()>& callback);

    void setTarget(std::uint32_t index, const void* target);
    void indexTarget(const void* target);
    void unindexTarget(const void* target);
    bool canPlace(const TweenSlot& sequence, std::uint32_t sequenceIndex, TweenId child);
    void place(TweenId sequence, double at, TweenId child, bool isJoin);
    void placeCallback(TweenId sequence, double at, std::function<void()> callback);
    void extend(TweenId sequence, double seconds);

    Engine& engine_;
    std::vector<TweenSlot> slots_;
    std::deque<TweenExtras> extras_;    // by slot; a deque, so callbacks can make tweens safely
    std::vector<std::uint32_t> order_;  // top-level tweens in the order they were made
    std::vector<std::uint32_t> freeSlots_;
    std::vector<std::uint32_t> retired_;  // ended; their slots are reused after the frame
    std::vector<TweenId> scratch_;
    portable::PoolResource targetPool_;
    using TargetEntry = std::pair<const void* const, std::uint32_t>;
    std::unordered_map<const void*, std::uint32_t, std::hash<const void*>,
                       std::equal_to<const void*>, portable::PoolAllocator<TargetEntry>>
        targets_{portable::PoolAllocator<TargetEntry>(&targetPool_)};  // key → tweens
    std::size_t active_ = 0;
    std::uint64_t seed_ = 0x5EED;
    bool updating_ = false;
};

}  // namespace sl
