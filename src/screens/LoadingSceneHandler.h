#pragma once
// Moves the player between scenes behind the loading screen (bar, percentage, animation) and
// shows the dimmed connecting-to-server overlay while a server call is outstanding. The
// operations are static and work on the scene's node "loadingObj", found by name each time:
//   progressText, progressbarBG, loadingBarMask, loadingBarMask/progressbar (its horizontal
//   scale is the fraction shown), loadingImage (a GIFHandler), loadingStatusText,
//   loadingImageBG (full screen, behind the animation).
// The routines are started by callers on a component of their own; one that may be destroyed
// starts them on LoadingSceneHandler::instance.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Component.h"

namespace sl {

class Node;
class SceneLoad;

class LoadingSceneHandler : public Component {
  public:
    static constexpr std::string_view nodeName = "loadingObj";
    static constexpr int sceneLoadSortingOrder = 10;
    static constexpr int overlaySortingOrder = 5;
    static constexpr double coverFadeSeconds = 0.5;

    static inline LoadingSceneHandler* instance = nullptr;
    // Percent shown by the multi-step loader; later calls continue from it.
    static inline int displayProgress = 0;

    using LoadCallback = std::function<void(std::shared_ptr<SceneLoad>)>;
    // Where the selected book comes from, for its cover behind the gameplay scene's load.
    static void setSelectedBookSource(std::function<std::optional<int>()> source);

    static void initData() { displayProgress = 0; }
    static Routine StartLoadingScene(std::string scene);
    static Routine multiTaskLoadingScene(std::string scene, int progress);
    // Hands the held load to the callback instead of activating it.
    static Routine multiTaskLoadingScene(std::string scene, int progress, LoadCallback Callback);
    // A fraction 0..1 (package downloads).
    static void SetLoadingPercentage(float percentage);
    // A percent 0..100 on the given loading node.
    static void SetLoadingPercentage(Node& loading, float index);
    static Routine showConnectingToServer(bool isLoading);
    static void ShowConnectingToServer(bool isLoading);

    // The frame animation of "loadingImage".
    void startLoadingAnimation();
    void stopLoadingAnimation();
    bool animating() const { return loadingAnimation_.valid(); }

    ~LoadingSceneHandler() override;

  protected:
    void start() override;

  private:
    RoutineHandle loadingAnimation_;
    Component* animationOwner_ = nullptr;
};

}  // namespace sl
