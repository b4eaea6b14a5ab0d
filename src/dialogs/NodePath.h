#pragma once
// Node references in template settings: "a/b" is below the component's own node, "/a/b" is
// from the top of the tree the node sits in (the template's root when that is a top-level
// node of its scene); "" names nothing.
#include <string_view>

namespace sl {

class Node;

Node* resolveNodePath(const Node& from, std::string_view path);

// The component of type T on the named node, or null (logged, naming the path and the type).
template <class T>
T* resolveComponent(const Node& from, std::string_view path, std::string_view what);

}  // namespace sl

#include "platform/core/Log.h"
#include "platform/core/Node.h"

namespace sl {

template <class T>
T* resolveComponent(const Node& from, std::string_view path, std::string_view what) {
    if (path.empty()) return nullptr;
    Node* node = resolveNodePath(from, path);
    T* component = node ? node->getComponent<T>() : nullptr;
    if (!component)
        logError("{} on \"{}\": \"{}\" names no {}", what, from.path(), path,
                 node ? "such component" : "node");
    return component;
}

}  // namespace sl
