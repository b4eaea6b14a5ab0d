#pragma once
// A fixed number of bubbles built once from a template and lent out: GetMessageBox gives a
// free one (none when all are out; the pool never grows), ReturnMessageBox takes it back.
#include <functional>
#include <vector>

#include "platform/core/Component.h"

namespace sl {

class MessageBox;
class Node;

class MessageBoxPool : public Component {
  public:
    // Builds one box under the given parent and returns it; the pool switches it off.
    using Prefab = std::function<MessageBox*(Node& parent)>;

    // Settings, read when the pool wakes.
    Prefab PoolingPrefab;
    int PoolSize = 0;

    // A free box, still switched off (the caller parents, activates and places it), or null.
    MessageBox* GetMessageBox();
    // Switches the box off and keeps it under the pool again.
    void ReturnMessageBox(MessageBox* box);

    const std::vector<MessageBox*>& PooledObject() const { return pooled_; }
    const std::vector<MessageBox*>& SpawnedObject() const { return spawned_; }

  protected:
    void awake() override;

  private:
    std::vector<MessageBox*> pooled_;  // a stack: the last returned is lent first
    std::vector<MessageBox*> spawned_;
};

}  // namespace sl
