/*
 * Holds the callbacks queued for a node until it wakes, sharing one component among those who add
 * them.
 */
#include "dialogs/TemplateLinks.h"

#include "platform/core/Node.h"

namespace sl {

TemplateLinks& TemplateLinks::on(Node& node) {
    if (auto* links = node.getComponent<TemplateLinks>()) return *links;
    return node.addComponent<TemplateLinks>();
}

void TemplateLinks::awake() {
    std::vector<std::function<void()>> links;
    // Emptied before the calls, so a link that queues another does not change the list being
    // walked.
    links.swap(links_);
    for (auto& link : links) link();
}

}  // namespace sl
