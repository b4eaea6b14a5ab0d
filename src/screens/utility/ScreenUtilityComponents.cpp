/*
 * Turns component specs from templates into components on nodes. A factory with settings reads
 * them into a small struct, whose `describe` pairs each template key with a member, and returns
 * the read error before it touches the node. Only then does it add the component and copy the
 * values over. `registerScreenUtilityComponents` ties the names templates use to these factories,
 * with `makePlain` standing in wherever there is nothing to read.
 */
#include "screens/utility/ScreenUtilityComponents.h"

#include "dialogs/NodePath.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "screens/utility/DeveloperAids.h"
#include "screens/utility/EntryAnimations.h"
#include "screens/utility/FPSLock.h"
#include "screens/utility/ParticleBurst.h"
#include "screens/utility/ScrollList.h"
#include "screens/utility/TouchParticle.h"
#include "screens/utility/LayoutFitting.h"

namespace sl {
namespace {

// Walks the enum from 0 to `inOutBack` and compares each value's `easeName`, so no second table of
// names is kept here. This relies on `inOutBack` being the last ease and on values without gaps:
// one added after it would not be found. The match is exact, capitals included.
Result<Ease> easeNamed(const std::string& name) {
    for (int i = 0; i <= static_cast<int>(Ease::inOutBack); ++i)
        if (easeName(static_cast<Ease>(i)) == name) return static_cast<Ease>(i);
    return Error{"\"" + name + "\" is no ease"};
}

// Shared by both entry animations. `offset` is a plain list, so its length is checked in
// `makeAnimation` and not while reading.
struct AnimationSettings {
    float animationDuration = 0.4f, animationStartDelay = 0;
    std::string ease = "outExpo";
    std::vector<float> offset;
    template <class V>
    static void describe(V& v) {
        v("animationDuration", &AnimationSettings::animationDuration);
        v("animationStartDelay", &AnimationSettings::animationStartDelay);
        v("ease", &AnimationSettings::ease);
        v("offset", &AnimationSettings::offset);
    }
};

// One body for both animation types. The ease name is resolved before `addComponent`, so an
// unknown name gives an error and leaves no half-configured component on the node.
template <class A>
Status makeAnimation(Node& node, const ComponentSpec& spec, const TemplateContext&) {
    auto s = spec.read<AnimationSettings>();
    if (!s) return Error{s.error()};
    auto ease = easeNamed(s->ease);
    if (!ease) return Error{ease.error()};
    auto& a = node.addComponent<A>();
    a.animationDuration = s->animationDuration;
    a.animationStartDelay = s->animationStartDelay;
    a.AnimationEase = *ease;
    // `if constexpr` drops the assignment for the other animation type, which therefore needs no
    // `offset` member. A list that is not exactly two long, such as the empty default, leaves the
    // component's own offset as it was.
    if constexpr (std::is_same_v<A, OnEnableMovementAnimation>)
        if (s->offset.size() == 2) a.offset = {s->offset[0], s->offset[1]};
    return success();
}

struct ScaleSettings {
    int referenceWidth = 800;
    std::string parent;
    template <class V>
    static void describe(V& v) {
        v("referenceWidth", &ScaleSettings::referenceWidth);
        v("parent", &ScaleSettings::parent);
    }
};

Status makeScale(Node& node, const ComponentSpec& spec, const TemplateContext&) {
    auto s = spec.read<ScaleSettings>();
    if (!s) return Error{s.error()};
    auto& scale = node.addComponent<ScaleRectTransformToParent>();
    scale.ReferenceWidth = s->referenceWidth;
    if (!s->parent.empty()) {
        // The path is resolved once, starting from this node, so the target must exist by now. A
        // path that finds nothing is logged with the pointer left null, and the factory still
        // reports success, so the rest of the template is not failed by it.
        scale.parentRectTransform = resolveNodePath(node, s->parent);
        if (!scale.parentRectTransform)
            logError("ScaleRectTransformToParent on \"{}\": no node \"{}\"", node.path(),
                     s->parent);
    }
    return success();
}

struct RatioEntry {
    std::vector<float> position;
    float ratio = 0;
    template <class V>
    static void describe(V& v) {
        v("position", &RatioEntry::position);
        v("ratio", &RatioEntry::ratio);
    }
};

struct RatioSettings {
    std::vector<RatioEntry> settings;
    template <class V>
    static void describe(V& v) {
        v("settings", &RatioSettings::settings);
    }
};

// Entries are appended in template order, each with its own position and ratio.
Status makeRatio(Node& node, const ComponentSpec& spec, const TemplateContext&) {
    auto s = spec.read<RatioSettings>();
    if (!s) return Error{s.error()};
    auto& byRatio = node.addComponent<SetArchoredPositionByAspectRatio>();
    for (const RatioEntry& e : s->settings) {
        // A position of the wrong length does not drop the entry: [100, -40] becomes {100, -40},
        // while [100] or an absent position becomes {0, 0} with the ratio kept.
        Vec2 at = e.position.size() == 2 ? Vec2{e.position[0], e.position[1]} : Vec2{0, 0};
        byRatio.settings.push_back({at, e.ratio});
    }
    return success();
}

struct RandomSettings {
    int percentage = 98;
    template <class V>
    static void describe(V& v) {
        v("percentage", &RandomSettings::percentage);
    }
};

Status makeRandom(Node& node, const ComponentSpec& spec, const TemplateContext&) {
    auto s = spec.read<RandomSettings>();
    if (!s) return Error{s.error()};
    node.addComponent<DestoryOnRandom>().percentage = s->percentage;
    return success();
}

// Serves two components: `makeFPSLock` uses only the first value and `makeTouchParticle` only the
// second. The template keys are capitalised, unlike the members they fill.
struct PacingSettings {
    int targetFPS = 60, emitAmount = 3;
    template <class V>
    static void describe(V& v) {
        v("TargetFPS", &PacingSettings::targetFPS);
        v("EmitAmount", &PacingSettings::emitAmount);
    }
};

Status makeFPSLock(Node& node, const ComponentSpec& spec, const TemplateContext&) {
    auto s = spec.read<PacingSettings>();
    if (!s) return Error{s.error()};
    node.addComponent<FPSLock>().TargetFPS = s->targetFPS;
    return success();
}

Status makeTouchParticle(Node& node, const ComponentSpec& spec, const TemplateContext&) {
    auto s = spec.read<PacingSettings>();
    if (!s) return Error{s.error()};
    // The emitter is not set here; `TouchParticle::awake` looks for a `ParticleBurst` on the same
    // node.
    node.addComponent<TouchParticle>().EmitAmount = s->emitAmount;
    return success();
}

struct ScrollSettings {
    std::string content = "content";
    bool horizontal = false;
    float endPadding = 0;
    template <class V>
    static void describe(V& v) {
        v("content", &ScrollSettings::content);
        v("horizontal", &ScrollSettings::horizontal);
        v("endPadding", &ScrollSettings::endPadding);
    }
};

Status makeScrollList(Node& node, const ComponentSpec& spec, const TemplateContext&) {
    auto s = spec.read<ScrollSettings>();
    if (!s) return Error{s.error()};
    auto& list = node.addComponent<ScrollList>();
    // The template key is `content`, but it holds a name and not a node: `ScrollList::awake` looks
    // the child up by it.
    list.contentName = s->content;
    list.horizontal = s->horizontal;
    list.endPadding = s->endPadding;
    return success();
}

// For components without settings. The spec is not read, so keys written under such a component
// have no effect and raise no error.
template <class C>
Status makePlain(Node& node, const ComponentSpec&, const TemplateContext&) {
    node.addComponent<C>();
    return success();
}

}  // namespace

// The strings are what templates must write, letter for letter, "DestoryOnRandom" included.
// Renaming a class leaves templates working as long as its string here stays the same.
void registerScreenUtilityComponents(ComponentRegistry& registry) {
    registry.add("OnEnableAnimation", makeAnimation<OnEnableAnimation>);
    registry.add("OnEnableMovementAnimation", makeAnimation<OnEnableMovementAnimation>);
    registry.add("ScaleRectTransformToParent", makeScale);
    registry.add("SetArchoredPositionByAspectRatio", makeRatio);
    registry.add("ScrollviewContent_Reset", makePlain<ScrollviewContent_Reset>);
    registry.add("ScrollList", makeScrollList);
    registry.add("KeepInScene", makePlain<KeepInScene>);
    registry.add("VersionInfoText", makePlain<VersionInfoText>);
    registry.add("DebugObject", makePlain<DebugObject>);
    registry.add("DestoryOnRandom", makeRandom);
    registry.add("ShowFPS", makePlain<ShowFPS>);
    registry.add("ScreenCapturer", makePlain<ScreenCapturer>);
    registry.add("FPSLock", makeFPSLock);
    registry.add("ParticleBurst", makePlain<ParticleBurst>);
    registry.add("TouchParticle", makeTouchParticle);
}

}  // namespace sl
