/*
 * Registers the character components under the names that templates use. For each name the
 * registry holds a function that adds the component to a node and returns a Status, so bad
 * settings come back as an error instead of a half-made component.
 */
#include "characters/CharacterComponents.h"

#include <string>

#include "characters/CharacterDressUp.h"
#include "characters/CharacterHandler.h"
#include "characters/NodeTag.h"
#include "platform/core/Node.h"

namespace sl {
namespace {

struct NodeTagSettings {
    std::string tag;
    template <class V>
    static void describe(V& v) {
        v("tag", &NodeTagSettings::tag);
    }
};

// For components without settings: the spec is ignored, so anything written there has no effect.
template <class T>
Status addPlain(Node& node, const ComponentSpec&, const TemplateContext&) {
    node.addComponent<T>();
    return success();
}

Status makeNodeTag(Node& node, const ComponentSpec& spec, const TemplateContext&) {
    auto settings = spec.read<NodeTagSettings>();
    // Returns before the component is added, leaving the node without a tag.
    if (!settings) return Error{settings.error()};
    node.addComponent<NodeTag>(settings->tag);
    return success();
}

}  // namespace

void registerCharacterComponents(ComponentRegistry& registry) {
    registry.add("CharacterHandler", addPlain<CharacterHandler>);
    registry.add("CharacterDressUp", addPlain<CharacterDressUp>);
    registry.add("NodeTag", makeNodeTag);
}

}  // namespace sl
