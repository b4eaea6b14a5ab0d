#pragma once
// What the tween manager keeps per tween (internal to the tween library). The hot part is
// small and read every frame; the cold part holds callbacks, accessors and curves.
#include <cstdint>
#include <functional>
#include <limits>
#include <variant>
#include <vector>

#include "platform/core/Math.h"
#include "platform/tween/CatmullRomPath.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Shake.h"

namespace sl {

class Node;

enum class LoopType : std::uint8_t {
    restart,  // every cycle runs from the start value to the end value
    yoyo,     // every other cycle runs back
};

// Shakes and punches stay next to each other: the manager checks them as one range.
enum class TweenKind : std::uint8_t {
    call,  // no value: a delayed call or a pause
    position,
    localPosition,
    rotation,
    localRotation,
    scale,
    size,
    floatValue,
    vec2Value,
    colorValue,
    shakePosition,
    shakeRotation,
    shakeScale,
    punchPosition,
    punchRotation,
    punchScale,
    path,
    localPath,
    sequence,
};

inline constexpr std::uint32_t noSlot = std::numeric_limits<std::uint32_t>::max();

struct TweenSlot {
    Node* node = nullptr;          // the node a node tween writes to
    const void* target = nullptr;  // what kill(target) and destruction match
    double time = 0;               // time run so far, delay included
    double delay = 0;
    double duration = 0;  // one cycle
    float from[4] = {};
    float to[4] = {};  // rotation: [0] the shortest way's end, [1] the asked angle
    std::uint32_t generation = 0;
    std::uint32_t parent = noSlot;  // the sequence that plays this tween
    std::int32_t loops = 1;         // -1: for ever
    TweenKind kind = TweenKind::call;
    Ease ease = defaultEase;
    LoopType loopType = LoopType::restart;
    std::uint8_t axes = 3;  // bit 0: x, bit 1: y (the axes a move or scale writes)
    bool alive = false;
    bool started = false;
    bool unscaled = false;
    bool snapping = false;
};

struct FloatAccess {
    std::function<float()> get;
    std::function<void(float)> set;
};
struct Vec2Access {
    std::function<Vec2()> get;
    std::function<void(Vec2)> set;
};
struct ColorAccess {
    std::function<Color()> get;
    std::function<void(Color)> set;
};
struct PathData {
    std::vector<Vec2> waypoints;  // as asked; the curve adds the start point when it begins
    CatmullRomPath curve;
};
struct SequenceEntry {
    double at = 0;
    std::uint32_t child = noSlot;  // a tween, or noSlot for a callback
    std::uint32_t childGeneration = 0;
    bool fired = false;
    std::function<void()> callback;
};
struct SequenceData {
    std::vector<SequenceEntry> entries;  // sorted by start time
    double lastStart = 0;                // where join() places the next tween
};

struct TweenExtras {
    std::function<void()> onComplete;
    std::variant<std::monostate, FloatAccess, Vec2Access, ColorAccess, ShakeShape, PunchShape,
                 PathData, SequenceData>
        data;
};

}  // namespace sl
