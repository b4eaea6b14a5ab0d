#pragma once
// Component factories by type name, so that templates can name components ("Image",
// "AlphaGroup", "MessageBox") without this library knowing them. Each library registers its
// own components once at start-up (for example registerRenderComponents()):
//
//   sl::registerComponent("Image", [](sl::Node& node, const sl::ComponentSpec& spec,
//                                     const sl::TemplateContext& context) -> sl::Status {
//       auto settings = spec.read<ImageSettings>();
//       if (!settings) return sl::Error{settings.error()};
//       node.addComponent<Image>(...);
//       return sl::success();
//   });
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Result.h"
#include "platform/template/TemplateDocument.h"

namespace sl {

class Node;
class ComponentRegistry;
class AssetSource;

// What an instantiation can reach: the pictures of the template's package and the factories.
struct TemplateContext {
    AssetSource* assets = nullptr;
    const ComponentRegistry* registry = nullptr;  // null: the global registry
};

// Adds the component to the node from its settings; an error leaves the node without it.
using ComponentFactory =
    std::function<Status(Node& node, const ComponentSpec& spec, const TemplateContext& context)>;

class ComponentRegistry {
  public:
    // The process-wide registry that templates use unless a context names another.
    static ComponentRegistry& global();

    // A later registration under the same name replaces the earlier one.
    void add(std::string type, ComponentFactory factory);
    const ComponentFactory* find(std::string_view type) const;
    bool contains(std::string_view type) const { return find(type) != nullptr; }
    std::vector<std::string> types() const;

  private:
    std::map<std::string, ComponentFactory, std::less<>> factories_;
};

inline void registerComponent(std::string type, ComponentFactory factory) {
    ComponentRegistry::global().add(std::move(type), std::move(factory));
}

}  // namespace sl
