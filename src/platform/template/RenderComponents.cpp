/*
 * Turns component specs from a template into Image, AlphaGroup and Canvas components on a node.
 * Registration ties each component name to a maker function; a maker reads the spec into a
 * settings struct, returns an error before touching the node if that fails, and otherwise adds the
 * component and copies the settings over. An image's texture comes from the engine's PictureCache,
 * looked up in the context's asset source.
 */
#include "platform/template/RenderComponents.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/render/AlphaGroup.h"
#include "platform/render/Canvas.h"
#include "platform/render/Image.h"
#include "platform/template/AssetSource.h"
#include "platform/template/PictureCache.h"

namespace sl {
namespace {

// Settings of an image as the spec spells them. describe pairs each key with its member, so a new
// field needs a line there too. The vectors start empty, which the code below takes as "not
// given".
struct ImageSettings {
    std::string sprite;
    std::vector<float> color;
    std::string type = "simple";
    std::vector<float> border;
    std::vector<float> spritePivot;
    float pixelsPerUnit = 100;
    bool preserveAspect = false;
    bool flipX = false;
    bool raycastTarget = true;
    bool nativeSize = false;
    bool drawEmptyAsColor = false;
    std::string fillMethod = "horizontal";
    float fillAmount = 1;
    int fillOrigin = 0;
    bool fillClockwise = true;
    template <class V>
    static void describe(V& v) {
        v("sprite", &ImageSettings::sprite);
        v("color", &ImageSettings::color);
        v("type", &ImageSettings::type);
        v("border", &ImageSettings::border);
        v("spritePivot", &ImageSettings::spritePivot);
        v("pixelsPerUnit", &ImageSettings::pixelsPerUnit);
        v("preserveAspect", &ImageSettings::preserveAspect);
        v("flipX", &ImageSettings::flipX);
        v("raycastTarget", &ImageSettings::raycastTarget);
        v("nativeSize", &ImageSettings::nativeSize);
        v("drawEmptyAsColor", &ImageSettings::drawEmptyAsColor);
        v("fillMethod", &ImageSettings::fillMethod);
        v("fillAmount", &ImageSettings::fillAmount);
        v("fillOrigin", &ImageSettings::fillOrigin);
        v("fillClockwise", &ImageSettings::fillClockwise);
    }
};

struct AlphaGroupSettings {
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    template <class V>
    static void describe(V& v) {
        v("alpha", &AlphaGroupSettings::alpha);
        v("interactable", &AlphaGroupSettings::interactable);
        v("blocksRaycasts", &AlphaGroupSettings::blocksRaycasts);
    }
};

// Fills the sprite from the settings, texture last, so that border, pivot and scale are set even
// when an error is returned.
Status fillSprite(Sprite& sprite, const ImageSettings& s, const TemplateContext& context) {
    // Only a list of exactly four numbers counts; with another length the sprite keeps its own
    // border. The pivot likewise needs two.
    if (s.border.size() == 4) sprite.border = {s.border[0], s.border[1], s.border[2], s.border[3]};
    if (s.spritePivot.size() == 2) sprite.pivot = {s.spritePivot[0], s.spritePivot[1]};
    // Zero or a negative scale falls back to 100.
    sprite.pixelsPerUnit = s.pixelsPerUnit > 0 ? s.pixelsPerUnit : 100;
    // No picture name is not an error, and is settled before the source is looked at, so a plain
    // coloured image needs no asset source.
    if (s.sprite.empty()) return success();
    if (!context.assets)
        return Error{"the picture \"" + s.sprite + "\" has no source to come from"};
    // The cache holds textures weakly, so the reference kept in the sprite is what keeps this one
    // alive.
    sprite.texture = Engine::current().service<PictureCache>().texture(*context.assets, s.sprite);
    return success();  // a missing picture is logged by the cache and drawn empty
}

Status makeImage(Node& node, const ComponentSpec& spec, const TemplateContext& context) {
    auto s = spec.read<ImageSettings>();
    if (!s) return Error{s.error()};
    Image& image = node.addComponent<Image>();
    Sprite sprite;
    // The status is held back until the end: an image without its picture still gets its sprite
    // and all other settings.
    Status filled = fillSprite(sprite, *s, context);
    image.setSprite(std::move(sprite));
    // Three numbers give an opaque colour, so 1, 0, 0 becomes 1, 0, 0, 1; fewer than three leave
    // the component's own colour.
    if (s->color.size() >= 3)
        image.setColor(
            {s->color[0], s->color[1], s->color[2], s->color.size() > 3 ? s->color[3] : 1.0f});
    // "simple" and unknown words match neither branch and leave the type the component started
    // with. The fill method below treats "horizontal" the same way.
    if (s->type == "sliced")
        image.setType(ImageType::sliced);
    else if (s->type == "filled")
        image.setType(ImageType::filled);
    if (s->fillMethod == "vertical")
        image.setFillMethod(FillMethod::vertical);
    else if (s->fillMethod == "radial360")
        image.setFillMethod(FillMethod::radial360);
    image.setFillAmount(s->fillAmount);
    image.setFillOrigin(s->fillOrigin);
    image.setFillClockwise(s->fillClockwise);
    image.setPreserveAspect(s->preserveAspect);
    image.setFlipX(s->flipX);
    image.setRaycastTarget(s->raycastTarget);
    image.setDrawEmptyAsColor(s->drawEmptyAsColor);
    // Comes after setSprite, so the sprite and its pixels per unit are already in place.
    if (s->nativeSize) image.setNativeSize();
    // A missing asset source is only logged, with the node's name, and the maker still reports
    // success.
    if (!filled) logError("Image on {}: {}", node.name(), filled.error());
    return success();
}

Status makeAlphaGroup(Node& node, const ComponentSpec& spec, const TemplateContext&) {
    auto s = spec.read<AlphaGroupSettings>();
    if (!s) return Error{s.error()};
    AlphaGroup& group = node.addComponent<AlphaGroup>(s->alpha);
    group.setAlpha(s->alpha);
    group.setInteractable(s->interactable);
    group.setBlocksRaycasts(s->blocksRaycasts);
    return success();
}

struct CanvasSettings {
    int sortingOrder = 0;
    template <class V>
    static void describe(V& v) {
        v("sortingOrder", &CanvasSettings::sortingOrder);
    }
};

// The settings are read first, so a bad spec leaves the node without a Canvas.
Status makeCanvas(Node& node, const ComponentSpec& spec, const TemplateContext&) {
    auto s = spec.read<CanvasSettings>();
    if (!s) return Error{s.error()};
    node.addComponent<Canvas>().setSortingOrder(s->sortingOrder);
    return success();
}

}  // namespace

// These strings are the component names the registry knows the makers by.
void registerRenderComponents(ComponentRegistry& registry) {
    registry.add("Image", makeImage);
    registry.add("AlphaGroup", makeAlphaGroup);
    registry.add("Canvas", makeCanvas);
}

}  // namespace sl
