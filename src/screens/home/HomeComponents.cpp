/*
 * Ties the component type names used by home templates to code that builds them, and puts the two
 * home dialogs into a scene. Components without settings share one generic factory; the shelf
 * content and category factories first read a settings struct from the template's spec and then
 * copy it into the new component. Registration has to happen before a template naming these types
 * is instantiated, including the dialogs' own templates.
 */
#include "screens/home/HomeComponents.h"

#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/package/BuiltInResources.h"
#include "platform/template/Instantiate.h"
#include "platform/template/ComponentRegistry.h"
#include "screens/home/BookShelf.h"
#include "screens/home/BookShelfContent.h"
#include "screens/home/BookSystemDialog.h"
#include "screens/home/MainSceneController.h"
#include "screens/home/ResetProgressDialog.h"

namespace sl {
namespace {

// Serves components that take nothing from the template: spec and context are ignored, so this
// factory has no failure of its own to report.
template <class C>
Status addPlain(Node& node, const ComponentSpec&, const TemplateContext&) {
    node.addComponent<C>();
    return success();
}

// The initialisers are the values used where the template leaves a setting alone; describe ties
// each template key to the member that receives it.
struct ContentSettings {
    std::string categoryTemplate = "Prefabs/MainPrefab/shelfCategory";
    bool isBannerLayout = false;
    float categorySpacing = 560;
    template <class V>
    static void describe(V& v) {
        v("categoryTemplate", &ContentSettings::categoryTemplate);
        v("isBannerLayout", &ContentSettings::isBannerLayout);
        v("categorySpacing", &ContentSettings::categorySpacing);
    }
};

// The settings are read before the component is added, so a spec that does not read returns its
// error and leaves the node without a half-configured component.
Status makeContent(Node& node, const ComponentSpec& spec, const TemplateContext&) {
    auto s = spec.read<ContentSettings>();
    if (!s) return Error{s.error()};
    auto& content = node.addComponent<BookShelfContent>();
    content.CategoryPrefab = s->categoryTemplate;
    content.isBannerLayout = s->isBannerLayout;
    content.categorySpacing = s->categorySpacing;
    return success();
}

struct CategorySettings {
    std::string bookTemplate = "Prefabs/MainPrefab/shelfBook";
    float bookSpacing = 330;
    template <class V>
    static void describe(V& v) {
        v("bookTemplate", &CategorySettings::bookTemplate);
        v("bookSpacing", &CategorySettings::bookSpacing);
    }
};

Status makeCategory(Node& node, const ComponentSpec& spec, const TemplateContext&) {
    auto s = spec.read<CategorySettings>();
    if (!s) return Error{s.error()};
    auto& category = node.addComponent<BookShelfCategory>();
    category.BookPrefab = s->bookTemplate;
    category.bookSpacing = s->bookSpacing;
    return success();
}

}  // namespace

// The strings are the contract with the templates: renaming a class is free, but renaming a string
// breaks the templates that use it.
void registerHomeComponents(ComponentRegistry& registry) {
    registry.add("MainSceneController", addPlain<MainSceneController>);
    registry.add("BookShelf", addPlain<BookShelf>);
    registry.add("BookShelfBanner", addPlain<BookShelfBanner>);
    registry.add("BookShelfContent", makeContent);
    registry.add("BookShelfCategory", makeCategory);
    registry.add("BookShelfBook", addPlain<BookShelfBook>);
    registry.add("BookSystemDialog", addPlain<BookSystemDialog>);
    registry.add("ResetProgressDialog", addPlain<ResetProgressDialog>);
}

// Works through the dialogs in order and stops at the first missing layer or unreadable template.
// A dialog added before the failure stays in the scene, so an error does not mean that nothing
// changed.
Status addHomeDialogs(Scene& scene) {
    const std::pair<std::string_view, std::string_view> parts[] = {
        {"Prefabs/MainPrefab/bookSystemDialog", "SystemCanvas"},
        {"Prefabs/MainPrefab/resetProgressDialog", "PopupCanvas"}};
    for (auto [name, layerName] : parts) {
        Node* layer = scene.find(layerName);
        if (!layer) return Error{"the scene has no layer \"" + std::string(layerName) + "\""};
        auto document = BuiltInResources::shared().loadTemplate(name);
        if (!document) return Error{std::string(name) + " cannot be read: " + document.error()};
        TemplateContext context{&BuiltInResources::shared(), nullptr};
        layer->addChild(instantiate(**document, context));
    }
    return success();
}

}  // namespace sl
