/*
 * Builds its boxes when it wakes, then moves them between a free list and a lent list. With a
 * PoolSize of 0 or less, or no template, waking builds nothing.
 */
#include "text/boxes/MessageBoxPool.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "text/boxes/MessageBox.h"

namespace sl {

void MessageBoxPool::awake() {
    if (PoolSize <= 0) return;
    if (!PoolingPrefab) {
        logError("MessageBoxPool on \"{}\" has no template", node().path());
        return;
    }
    for (int i = 0; i < PoolSize; ++i) {
        MessageBox* box = PoolingPrefab(node());
        // A template that gives null leaves the pool smaller than PoolSize.
        if (!box) continue;
        Node& n = box->node();
        n.setActive(false);
        n.setParent(&node(), false);
        n.setLocalPosition({0, 0});
        n.setLocalRotation(0);
        pooled_.push_back(box);
    }
}

MessageBox* MessageBoxPool::GetMessageBox() {
    if (pooled_.empty()) return nullptr;
    MessageBox* box = pooled_.back();
    pooled_.pop_back();
    spawned_.push_back(box);
    return box;
}

void MessageBoxPool::ReturnMessageBox(MessageBox* box) {
    if (!box) return;
    std::erase(spawned_, box);
    box->node().setActive(false);
    box->node().setParent(&node(), true);
    // A box returned twice must not enter the stack twice, or two callers could be lent the same
    // one.
    if (std::find(pooled_.begin(), pooled_.end(), box) == pooled_.end()) pooled_.push_back(box);
}

}  // namespace sl
