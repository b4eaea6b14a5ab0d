/*
 * Builds a detached Node tree from a template, depth first: a node gets its transform, size, pivot
 * and active flag, then its components, then its children. One Builder lives for one instantiate
 * call and carries the document, the context and the chosen registry through the recursion, along
 * with the missing types already logged.
 */
#include "platform/template/Instantiate.h"

#include <set>

#include "platform/core/Log.h"
#include "platform/core/Node.h"

namespace sl {
namespace {

struct Builder {
    const TemplateDocument& document;
    const TemplateContext& context;
    const ComponentRegistry& registry;
    std::set<std::string, std::less<>> reported;

    void addComponent(Node& node, const ComponentSpec& spec) {
        const ComponentFactory* factory = registry.find(spec.type);
        if (!factory) {
            // insert reports whether the type is new to the set, so fifty nodes naming the same
            // unregistered type give one log line.
            if (reported.insert(spec.type).second)
                logError("Template {}: no component type \"{}\" is registered; left out",
                         document.name, spec.type);
            return;
        }
        Status made = (*factory)(node, spec, context);
        if (!made)
            logError("Template {}: component {} on {} left out: {}", document.name, spec.type,
                     node.name(), made.error());
    }

    std::unique_ptr<Node> make(const NodeSpec& spec) {
        auto node = std::make_unique<Node>(spec.name);
        node->setLocalPosition(spec.position);
        node->setLocalRotation(spec.rotation);
        node->setLocalScale(spec.scale);
        if (spec.size) node->setSize(*spec.size);
        if (spec.pivot) node->setPivot(*spec.pivot);
        node->setActive(spec.active);
        // A factory sees the node with its transform set, but before it has children or a parent.
        for (const ComponentSpec& c : spec.components) addComponent(*node, c);
        for (const NodeSpec& child : spec.children) node->addChild(make(child));
        return node;
    }
};

}  // namespace

std::unique_ptr<Node> instantiate(const TemplateDocument& document,
                                  const TemplateContext& context) {
    const ComponentRegistry& registry =
        context.registry ? *context.registry : ComponentRegistry::global();
    Builder builder{document, context, registry, {}};
    return builder.make(document.root);
}

}  // namespace sl
