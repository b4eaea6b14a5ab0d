#pragma once
// A development check: when it starts it loads a chapter script's resources through the
// loader and shows the loaded characters and backgrounds on a showcase, so an author sees
// that every resource loads.
#include "platform/core/Component.h"
#include "story/ChapterScript.h"

namespace sl {

class ChapterResourcesLoader;

// What the checker shows the loaded resources on (the characters' resource showcase).
class IResourcesShowcase {
  public:
    virtual ~IResourcesShowcase() = default;
    virtual void ShowAll(ChapterResourcesLoader& loader) = 0;
};

class ChapterResourcesChecker : public Component {
  public:
    ChapterResourcesLoader* loader = nullptr;
    IResourcesShowcase* showcase = nullptr;
    const ChapterScript* script = nullptr;

    void CheckScript(const ChapterScript* chapter);

  protected:
    void start() override { CheckScript(script); }
};

}  // namespace sl
