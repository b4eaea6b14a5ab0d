#pragma once
// Makes the node tree of a template. The tree comes back detached, so the caller decides where
// it goes and whether it is active before any component wakes: components are created here
// and woken when the tree joins a live scene.
#include <memory>

#include "platform/template/ComponentRegistry.h"
#include "platform/template/TemplateDocument.h"

namespace sl {

class Node;

// A component type nobody registered, or settings its factory refuses, is logged once per
// call and left out; the rest of the tree is still made.
std::unique_ptr<Node> instantiate(const TemplateDocument& document,
                                  const TemplateContext& context = {});

}  // namespace sl
