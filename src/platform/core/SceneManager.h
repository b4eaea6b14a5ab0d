#pragma once
// Named scenes built by registered builders, loaded at once or over frames with progress,
// plus one scene of nodes that survive every change of scene.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Scene.h"

namespace sl {

using SceneBuilder = std::function<void(Scene&)>;

// A scene being loaded over frames. Progress runs from 0 to 0.9 while the scene is built and
// stays at 0.9 until allowSceneActivation is set; activation then brings it to 1 and done.
class SceneLoad {
public:
    explicit SceneLoad(std::string name) : name_(std::move(name)) {}
    const std::string& sceneName() const { return name_; }
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    bool allowSceneActivation = true;

private:
    friend class SceneManager;
    std::string name_;
    std::unique_ptr<Scene> built_;
    float progress_ = 0;
    bool done_ = false;
};

class SceneManager {
public:
    SceneManager();
    ~SceneManager();

    void registerScene(std::string name, SceneBuilder builder);
    bool hasScene(const std::string& name) const { return builders_.contains(name); }

    Scene& activeScene() { return *active_; }
    Scene& persistentScene() { return *persistent_; }
    // Replaces the active scene now. An unknown name loads an empty scene and logs an error.
    Scene& loadScene(const std::string& name);
    std::shared_ptr<SceneLoad> loadSceneAsync(const std::string& name);

    // Moves a node (its top-level ancestor) to the scene that survives scene changes.
    void dontDestroyOnLoad(Node& node);
    // Looks in the active scene, then in the surviving one.
    Node* find(std::string_view path) const;

    // Frame work, called by the engine.
    void advanceLoads();
    void collectUpdatable(std::vector<Component*>& out) const;
    void forEachComponent(const std::function<void(Component&)>& f) const;
    void processDestroyed();
    // Told after the old scene is gone and before the new one wakes (the engine listens).
    void setOnSceneChange(std::function<void()> told) { onSceneChange_ = std::move(told); }

private:
    std::unique_ptr<Scene> build(const std::string& name);
    void activate(std::unique_ptr<Scene> scene);

    std::map<std::string, SceneBuilder, std::less<>> builders_;
    std::unique_ptr<Scene> persistent_;
    std::unique_ptr<Scene> active_;
    std::vector<std::shared_ptr<SceneLoad>> loads_;
    std::function<void()> onSceneChange_;
};

}  // namespace sl
