/*
 * Keeps two live scenes, one that persists and one that is replaced, and builds new ones from
 * registered builders. loadScene builds and swaps within the call. loadSceneAsync only queues a
 * load: advanceLoads builds it in a later call, and processDestroyed swaps it in once pending
 * removals are done and activation is allowed.
 */
#include "platform/core/SceneManager.h"

#include <exception>

#include "platform/core/Log.h"

namespace sl {

SceneManager::SceneManager()
    : persistent_(std::make_unique<Scene>("DontDestroyOnLoad")),
      active_(std::make_unique<Scene>("Empty")) {
    persistent_->goLive();
    active_->goLive();
}

SceneManager::~SceneManager() {
    // Scenes built but not activated go first, then the active one, so its components can still
    // reach persistent nodes while they are torn down.
    loads_.clear();
    active_.reset();
    persistent_.reset();
}

void SceneManager::registerScene(std::string name, SceneBuilder builder) {
    // Registering a name again replaces its earlier builder.
    builders_[std::move(name)] = std::move(builder);
}

std::unique_ptr<Scene> SceneManager::build(const std::string& name) {
    auto scene = std::make_unique<Scene>(name);
    auto it = builders_.find(name);
    if (it == builders_.end()) {
        logError("Scene \"{}\" is not registered; loading an empty scene", name);
        return scene;
    }
    try {
        it->second(*scene);
    } catch (const std::exception& e) {
        // The scene is still returned, with whatever the builder had added before it threw.
        logError("Building scene \"{}\" failed: {}", name, e.what());
    }
    return scene;
}

void SceneManager::activate(std::unique_ptr<Scene> scene) {
    std::unique_ptr<Scene> old = std::move(active_);
    old.reset();  // the old scene's hooks run before the new one wakes
    if (onSceneChange_) onSceneChange_();
    active_ = std::move(scene);
    active_->goLive();
}

Scene& SceneManager::loadScene(const std::string& name) {
    activate(build(name));
    return *active_;
}

std::shared_ptr<SceneLoad> SceneManager::loadSceneAsync(const std::string& name) {
    auto load = std::make_shared<SceneLoad>(name);
    loads_.push_back(load);
    return load;
}

void SceneManager::advanceLoads() {
    for (auto& load : loads_) {
        // A load that is built but held back from activation is passed over, so it does not block
        // the building of those queued behind it.
        if (load->built_ || load->done_) continue;
        load->built_ = build(load->name_);
        load->progress_ = 0.9f;
        break;  // one scene built per frame
    }
}

void SceneManager::processDestroyed() {
    persistent_->processDestroyed();
    active_->processDestroyed();
    // Activation waits for the end of the frame so no running component loses its scene.
    for (auto& load : loads_) {
        // Two loads ready in the same call are both activated in the order requested, so the later
        // one ends up as the active scene.
        if (!load->built_ || !load->allowSceneActivation) continue;
        activate(std::move(load->built_));
        load->progress_ = 1.0f;
        load->done_ = true;
    }
    // Only the manager's share is dropped; a caller that kept the pointer can still read done and
    // progress.
    std::erase_if(loads_, [](const std::shared_ptr<SceneLoad>& l) { return l->done_; });
}

void SceneManager::dontDestroyOnLoad(Node& node) {
    // Climbs to the node without a parent, so everything under that ancestor moves along with the
    // given node.
    Node* top = &node;
    while (top->parent()) top = top->parent();
    if (top->scene() == persistent_.get()) return;
    top->setParent(&persistent_->root(), true);
}

Node* SceneManager::find(std::string_view path) const {
    // The active scene wins when both hold the same path.
    if (Node* n = active_->find(path)) return n;
    return persistent_->find(path);
}

void SceneManager::collectUpdatable(std::vector<Component*>& out) const {
    persistent_->collectUpdatable(out);
    active_->collectUpdatable(out);
}

void SceneManager::forEachComponent(const std::function<void(Component&)>& f) const {
    persistent_->forEachComponent(f);
    active_->forEachComponent(f);
}

}  // namespace sl
