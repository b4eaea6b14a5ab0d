/*
 * Owns the clock, routines, scenes and services and drives them through each frame. The
 * constructor makes the engine the one that current() returns, and the destructor hands that place
 * back to the engine before it. runFrame() fixes the order of work; services take part through
 * phaseMembers_, which is walked in the order they joined.
 */
#include "platform/core/Engine.h"

#include <cstdlib>

#include "platform/core/Log.h"

namespace sl {
namespace {
Engine* currentEngine = nullptr;
}

Engine::Engine(Clock clock) : clock_(clock), routines_(clock_) {
    previous_ = currentEngine;
    // Set before the scene manager is made, so code run from here on can already use current().
    currentEngine = this;
    scenes_ = std::make_unique<SceneManager>();
    scenes_->setOnSceneChange([this] { announce(Lifecycle::sceneChange); });
}

Engine::~Engine() {
    scenes_.reset();  // components may still use services in their last hooks
    // These are raw pointers into services_, so they go first. Services are then destroyed newest
    // first: one that asked for another in its constructor was stored after it, and so goes before
    // it.
    phaseMembers_.clear();
    while (!services_.empty()) services_.pop_back();
    currentEngine = previous_;
}

Engine& Engine::current() {
    if (!currentEngine) {
        logError("The engine was used before it was created");
        std::abort();
    }
    return *currentEngine;
}

bool Engine::exists() { return currentEngine != nullptr; }

void Engine::joinPhase(FramePhase phase, EngineService& service) {
    phaseMembers_.push_back({phase, &service});
}

void Engine::leavePhase(EngineService& service) {
    std::erase_if(phaseMembers_, [&](const PhaseMember& m) { return m.service == &service; });
}

void Engine::announceDestroyed(const void* nodeOrComponent) {
    for (auto& s : services_) s.service->onDestroyed(nodeOrComponent);
}

void Engine::runServices(FramePhase phase) {
    // Walks by index because a service may join a phase while running, which can reallocate the
    // vector; it is then reached in the same walk if the phase matches.
    for (std::size_t i = 0; i < phaseMembers_.size(); ++i)
        if (phaseMembers_[i].phase == phase) phaseMembers_[i].service->runPhase(phase);
}

void Engine::updateComponents() {
    // Raised before any hook runs, so a component woken during this pass records the same number
    // and waits for the next one.
    ++updateEpoch_;
    updateList_.clear();
    scenes_->collectUpdatable(updateList_);
    // Removals wait for the end of the frame, so every pointer here stays valid.
    for (Component* c : updateList_) c->runStartAndUpdate(updateEpoch_);
}

void Engine::runFrame() {
    clock_.tick();
    runServices(FramePhase::input);
    scenes_->advanceLoads();
    updateComponents();
    runServices(FramePhase::update);
    // Due routines resume after the components' updates and so see this frame's changes.
    routines_.resumeDue();
    runServices(FramePhase::routines);
    runServices(FramePhase::tweens);
    runServices(FramePhase::render);
    routines_.resumeEndOfFrame();
    runServices(FramePhase::endOfFrame);
    scenes_->processDestroyed();
}

void Engine::runFrames(int count) {
    // A quit request lets the current frame finish, removals included, and stops before the next.
    for (int i = 0; i < count && !quitRequested_; ++i) runFrame();
}

void Engine::applicationPause(bool paused) {
    scenes_->forEachComponent([paused](Component& c) { c.runPause(paused); });
    announce(paused ? Lifecycle::pause : Lifecycle::resume);
}

void Engine::applicationQuit() {
    // Components go first, so what they change in their last hooks is there when the services are
    // told.
    scenes_->forEachComponent([](Component& c) { c.runQuit(); });
    announce(Lifecycle::quit);
}

void Engine::announce(Lifecycle moment) {
    for (const Slot& s : services_) s.service->onLifecycle(moment);
}

}  // namespace sl
