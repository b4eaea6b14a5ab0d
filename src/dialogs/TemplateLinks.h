#pragma once
// Node references of template settings are resolved once the whole tree exists: a factory
// queues a link on the node, and the links run when the node first wakes (before the
// components added after them).
#include <functional>
#include <vector>

#include "platform/core/Component.h"

namespace sl {

class Node;

class TemplateLinks : public Component {
  public:
    // The node's link list, added to the node when it has none.
    static TemplateLinks& on(Node& node);
    void add(std::function<void()> link) { links_.push_back(std::move(link)); }

  protected:
    void awake() override;

  private:
    std::vector<std::function<void()>> links_;
};

}  // namespace sl
