#pragma once
// Tells the character components when a node or component they point at goes away, so that a
// variant or a picture slot destroyed from outside is dropped instead of left dangling.
#include <vector>

#include "platform/core/Engine.h"

namespace sl {

class DestroyListener {
  public:
    virtual void onWatchedDestroyed(const void* nodeOrComponent) = 0;

  protected:
    ~DestroyListener() = default;
};

class DestroyWatch final : public EngineService {
  public:
    // Listeners add themselves when they first keep a pointer and remove themselves when they
    // go; removing one that is not there does nothing.
    static void add(DestroyListener& listener);
    static void remove(DestroyListener& listener);

    void onDestroyed(const void* nodeOrComponent) override;

  private:
    std::vector<DestroyListener*> listeners_;
};

}  // namespace sl
