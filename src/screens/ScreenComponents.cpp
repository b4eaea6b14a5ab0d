/*
 * Ties the component names used in templates to the functions that build them, and assembles the
 * two node trees that scenes share. A factory with settings reads them from the spec into a small
 * struct, returns the error if that fails, and otherwise adds the component and copies the values
 * over. The add functions instantiate built-in templates and hand the finished trees to the scene,
 * which owns them from then on.
 */
#include "screens/ScreenComponents.h"

#include "dialogs/DialogComponents.h"
#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/package/BuiltInResources.h"
#include "platform/template/AssetSource.h"
#include "platform/template/Instantiate.h"
#include "platform/template/PictureCache.h"
#include "platform/template/RenderComponents.h"
#include "content/LanguageSelect.h"
#include "screens/DialogAnimation.h"
#include "screens/splash/SplashSceneController.h"
#include "screens/GIFHandler.h"
#include "screens/LoadingSceneHandler.h"
#include "screens/ToastText.h"
#include "screens/WarningDialogHandler.h"

namespace sl {
namespace {

// describe() pairs each template key with its field; spec.read uses it to fill the struct.
struct GifSettings {
    std::vector<std::string> frames;
    double nextImageTime = 0.08;
    template <class V>
    static void describe(V& v) {
        v("frames", &GifSettings::frames);
        v("nextImageTime", &GifSettings::nextImageTime);
    }
};

Status makeGif(Node& node, const ComponentSpec& spec, const TemplateContext& context) {
    auto s = spec.read<GifSettings>();
    if (!s) return Error{s.error()};
    auto& gif = node.addComponent<GIFHandler>();
    gif.nextImageTime = s->nextImageTime;
    for (const std::string& name : s->frames) {
        Sprite frame;
        // Without an asset source the frame is still added, with no texture, so the list keeps one
        // entry per name.
        if (context.assets)
            frame.texture = Engine::current().service<PictureCache>().texture(*context.assets, name);
        gif.loadingImageList.push_back(std::move(frame));
    }
    return success();
}

struct WarningSettings {
    std::string autoPress;
    template <class V>
    static void describe(V& v) {
        v("autoPress", &WarningSettings::autoPress);
    }
};

Status makeWarning(Node& node, const ComponentSpec& spec, const TemplateContext&) {
    auto s = spec.read<WarningSettings>();
    if (!s) return Error{s.error()};
    // The path is read only when the dialog is shown, so setting it after the component was added
    // is early enough.
    node.addComponent<WarningDialogHandler>().autoPressButton = s->autoPress;
    return success();
}

struct ToastSettings {
    std::string background = "bg", label = "label";
    template <class V>
    static void describe(V& v) {
        v("background", &ToastSettings::background);
        v("label", &ToastSettings::label);
    }
};

Status makeToast(Node& node, const ComponentSpec& spec, const TemplateContext&) {
    auto s = spec.read<ToastSettings>();
    if (!s) return Error{s.error()};
    auto& toast = node.addComponent<ToastText>();
    toast.backgroundPath = s->background;
    toast.labelPath = s->label;
    return success();
}

// For components that take no settings from the template; the spec is ignored.
template <class C>
Status addPlain(Node& node, const ComponentSpec&, const TemplateContext&) {
    node.addComponent<C>();
    return success();
}

// The caller owns the returned tree. A template that cannot be read comes back as an error that
// names it.
Result<std::unique_ptr<Node>> instantiateBuiltIn(std::string_view name) {
    auto document = BuiltInResources::shared().loadTemplate(name);
    if (!document)
        return Error{"the template " + std::string(name) + " cannot be read: " + document.error()};
    TemplateContext context{&BuiltInResources::shared(), nullptr};
    return instantiate(**document, context);
}

}  // namespace

void registerScreenComponents(ComponentRegistry& registry) {
    registerRenderComponents(registry);
    registerDialogComponents(registry);  // buttons and labels
    registry.add("LoadingSceneHandler", addPlain<LoadingSceneHandler>);
    registry.add("LanguageSelect", addPlain<LanguageSelect>);
    registry.add("SplashSceneController", addPlain<SplashSceneController>);
    registry.add("GIFHandler", makeGif);
    registry.add("WarningDialogHandler", makeWarning);
    registry.add("ToastText", makeToast);
}

Status addLoadingScreen(Scene& scene) {
    auto loading = instantiateBuiltIn("Prefabs/CommonPrefab/loadingObj");
    if (!loading) return Error{loading.error()};
    scene.addNode(std::move(*loading));
    return success();
}

// Both trees are built before the scene is touched, so a failure of either leaves the scene as it
// was.
Status addDialogCanvas(Scene& scene) {
    auto canvas = instantiateBuiltIn("Prefabs/CommonPrefab/DialogCanvas");
    if (!canvas) return Error{canvas.error()};
    auto dialog = instantiateBuiltIn(WarningDialogHandler::messageTemplate);
    if (!dialog) return Error{dialog.error()};
    (*dialog)->setName(std::string(WarningDialogHandler::sceneDialogName));
    // Hidden but still active, the dialog can be found by name and lets taps through until it is
    // first shown.
    dialogAnimation(**dialog).hide();
    // The references to the layer and the dialog outlive the moves below, since only the owning
    // pointers change hands.
    Node& layer = **canvas;
    Node& placed = layer.addChild(std::move(*dialog));
    // Above the backgrounds, below the toast.
    if (Node* toast = layer.find("ToastText")) placed.setSiblingIndex(toast->siblingIndex());
    scene.addNode(std::move(*canvas));
    return success();
}

}  // namespace sl
