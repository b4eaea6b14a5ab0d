/*
 * Ties the component names used in templates to factory functions. A factory with settings reads
 * them from the spec into a small struct, returns the read error before it touches the node, and
 * otherwise adds the component and passes the values on. Each struct's describe() links a template
 * key to a member, and the member's initialiser is the value it starts from.
 * registerGamePlayComponents() puts the factories into the registry and has to run before a
 * template that uses these names is instantiated.
 */
#include "app/gameplay/GamePlayComponents.h"

#include "app/gameplay/GamePlayStage.h"
#include "app/gameplay/StoryAudio.h"
#include "characters/CharacterComponents.h"
#include "content/ChapterResourcesLoader.h"
#include "dialogs/DialogComponents.h"
#include "monetization/rateapp/RateAppComponents.h"
#include "platform/core/Node.h"
#include "platform/render/Camera2D.h"
#include "platform/render/CoverEffect.h"
#include "platform/template/RenderComponents.h"
#include "story/audio/BuiltInClips.h"
#include "story/audio/SoundEffectHandler.h"
#include "story/autoplay/AutoChoice.h"
#include "story/autoplay/AutoClicker.h"
#include "story/effects/CameraEffect.h"
#include "story/interpreter/DialogController.h"

namespace sl {
namespace {

// Fewer than three numbers, an empty list included, give the fallback. The fourth number is alpha
// and counts as 1 when left out: {1, 0, 0} becomes {1, 0, 0, 1}. Further numbers are ignored, and
// nothing is clamped here.
Color color(const std::vector<float>& c, Color fallback) {
    if (c.size() < 3) return fallback;
    return {c[0], c[1], c[2], c.size() > 3 ? c[3] : 1.0f};
}

// For components without settings. The spec is not looked at, so settings written for such a
// component in a template have no effect and raise no error here.
template <class C>
Status addPlain(Node& node, const ComponentSpec&, const TemplateContext&) {
    node.addComponent<C>();
    return success();
}

struct CameraSettings {
    float orthographicSize = Camera2D::defaultOrthographicSize;
    int depth = 0;
    // Kept as a plain list so that color() can tell a missing colour from a given one and fall
    // back to black.
    std::vector<float> backgroundColor;
    template <class V>
    static void describe(V& v) {
        v("orthographicSize", &CameraSettings::orthographicSize);
        v("depth", &CameraSettings::depth);
        v("backgroundColor", &CameraSettings::backgroundColor);
    }
};

Status makeCamera(Node& node, const ComponentSpec& spec, const TemplateContext&) {
    auto s = spec.read<CameraSettings>();
    if (!s) return Error{s.error()};
    auto& camera = node.addComponent<Camera2D>();
    camera.setOrthographicSize(s->orthographicSize);
    camera.setDepth(s->depth);
    camera.setBackgroundColor(color(s->backgroundColor, Color::black()));
    return success();
}

struct CoverSettings {
    std::vector<float> color;
    int sortingOrder = 0;
    float softness = 0.25f;
    template <class V>
    static void describe(V& v) {
        v("color", &CoverSettings::color);
        v("sortingOrder", &CoverSettings::sortingOrder);
        v("softness", &CoverSettings::softness);
    }
};

// A colour that is missing or has fewer than three numbers makes the cover black.
Status makeCover(Node& node, const ComponentSpec& spec, const TemplateContext&) {
    auto s = spec.read<CoverSettings>();
    if (!s) return Error{s.error()};
    auto& cover = node.addComponent<CoverEffect>();
    cover.setColor(color(s->color, Color::black()));
    cover.setSortingOrder(s->sortingOrder);
    cover.setSoftness(s->softness);
    return success();
}

// Shared by two factories: makeCameraEffect() uses enabled, makeAuto() uses clickInterval.
struct EnabledSettings {
    bool enabled = true;
    int sortingOrder = 0;
    float clickInterval = 1;
    template <class V>
    static void describe(V& v) {
        v("enabled", &EnabledSettings::enabled);
        v("sortingOrder", &EnabledSettings::sortingOrder);
        v("clickInterval", &EnabledSettings::clickInterval);
    }
};

Status makeCameraEffect(Node& node, const ComponentSpec& spec, const TemplateContext&) {
    auto s = spec.read<EnabledSettings>();
    if (!s) return Error{s.error()};
    node.addComponent<CameraEffect>().setEnabled(s->enabled);
    return success();
}

// Serves both automatic helpers; a type used here must offer setClickInterval() and SetON().
template <class Auto>
Status makeAuto(Node& node, const ComponentSpec& spec, const TemplateContext&) {
    auto s = spec.read<EnabledSettings>();
    if (!s) return Error{s.error()};
    auto& helper = node.addComponent<Auto>();
    helper.setClickInterval(s->clickInterval);
    // The helper starts switched off whatever the template says, so the story waits for the player
    // until other code calls SetON(true).
    helper.SetON(false);
    return success();
}

struct SoundSettings {
    std::vector<std::string> soundClips;
    template <class V>
    static void describe(V& v) {
        v("soundClips", &SoundSettings::soundClips);
    }
};

Status makeSounds(Node& node, const ComponentSpec& spec, const TemplateContext&) {
    auto s = spec.read<SoundSettings>();
    if (!s) return Error{s.error()};
    auto& sounds = node.addComponent<SoundEffectHandler>();
    // Each name adds exactly one entry, so a clip's position in the template's list is the index
    // it is played by. GamePlayStage plays index 0 for a purchase; reordering the list would
    // change that sound.
    for (const std::string& name : s->soundClips)
        sounds.soundClips.push_back(loadBuiltInClip(name));
    return success();
}

// Only stores the node paths. They must be in place before GamePlayStage::awake() resolves them to
// components.
Status makeStage(Node& node, const ComponentSpec& spec, const TemplateContext&) {
    auto s = spec.read<GamePlayStage::Paths>();
    if (!s) return Error{s.error()};
    node.addComponent<GamePlayStage>().paths = *s;
    return success();
}

}  // namespace

// Called by both registerGameScenes() and registerGamePlayScene(). The four calls at the top add
// the sets of other folders, the rest the components made here. Templates find a factory by its
// string, so renaming one here means renaming it in the templates as well.
void registerGamePlayComponents(ComponentRegistry& registry) {
    registerRenderComponents(registry);
    registerCharacterComponents(registry);
    registerDialogComponents(registry);
    registerRateAppComponents(registry);
    registry.add("Camera2D", makeCamera);
    registry.add("CoverEffect", makeCover);
    registry.add("CameraEffect", makeCameraEffect);
    registry.add("DialogController", addPlain<DialogController>);
    registry.add("ChapterResourcesLoader", addPlain<ChapterResourcesLoader>);
    registry.add("StoryAudio", addPlain<StoryAudio>);
    registry.add("AutoClicker", makeAuto<AutoClicker>);
    registry.add("AutoChoice", makeAuto<AutoChoice>);
    registry.add("SoundEffectHandler", makeSounds);
    registry.add("GamePlayStage", makeStage);
}

}  // namespace sl
