/*
 * Decides whether a node carries a tag by testing its own components, not those of parents or
 * children.
 */
#include "characters/NodeTag.h"

#include "platform/core/Node.h"

namespace sl {

bool NodeTag::hasTag(const Node& node, std::string_view tag) {
    for (const auto& c : node.components())
        if (auto* t = dynamic_cast<const NodeTag*>(c.get()); t && t->tag() == tag) return true;
    return false;
}

}  // namespace sl
