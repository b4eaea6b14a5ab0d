#pragma once
// Commits every preference store alive in the engine's run when the application pauses or
// quits and when a scene is replaced, so what the game saved at those moments is on disk
// before the player can leave.
#include <vector>

#include "platform/core/Engine.h"

namespace sl {

class PreferenceStore;

class PreferenceCommits final : public EngineService {
  public:
    ~PreferenceCommits() override;
    void add(PreferenceStore& store);
    void remove(PreferenceStore& store);
    void onLifecycle(Lifecycle moment) override;

  private:
    std::vector<PreferenceStore*> stores_;
};

}  // namespace sl
