/*
 * Turns a path from a template setting into a node, climbing to the top of the tree for a leading
 * slash.
 */
#include "dialogs/NodePath.h"

namespace sl {

Node* resolveNodePath(const Node& from, std::string_view path) {
    if (path.empty()) return nullptr;
    if (path.front() != '/') return from.find(path);
    const Node* top = &from;
    while (top->parent()) top = top->parent();
    path.remove_prefix(1);
    // A bare "/" names the top node itself.
    if (path.empty()) return const_cast<Node*>(top);
    return top->find(path);
}

}  // namespace sl
