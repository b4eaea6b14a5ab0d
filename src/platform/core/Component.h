#pragma once
// Behaviour attached to a Node. The engine calls, in order: awake (once, when the node is
// first active in a live scene), onEnable (each time it becomes active and enabled), start
// (once, before its first update), update (every frame), onDisable, onDestroy; and
// onApplicationPause / onApplicationQuit. A hook that throws is logged once and skipped.
#include <cstdint>
#include <string>

#include "platform/core/Routine.h"

namespace sl {

class Engine;
class Node;

class Component {
public:
    Component() = default;
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    Node& node() const { return *node_; }
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const;
    // Removes the component at the end of the frame.
    void destroy();
    bool isDestroyed() const { return destroyRequested_; }

    RoutineHandle startRoutine(Routine routine);
    void stopRoutine(RoutineHandle handle);
    void stopAllRoutines();

    Engine& engine() const;
    // The type's name as people read it, for log lines.
    std::string typeName() const;

protected:
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void update() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onApplicationPause(bool /*paused*/) {}
    virtual void onApplicationQuit() {}

private:
    friend class Node;
    friend class Scene;
    friend class Engine;
    enum class Hook : std::uint8_t { awake, onEnable, start, update, onDisable, onDestroy, pause, quit };
    template <class F>
    void call(Hook hook, F&& f);
    void runAwake();
    void runEnable();
    void runDisable();
    void runStartAndUpdate(std::uint64_t epoch);
    void runDestroy();
    void runPause(bool paused);
    void runQuit();

    Node* node_ = nullptr;
    std::uint64_t awakeEpoch_ = 0;
    bool enabled_ = true;
    bool awoken_ = false;
    bool enableCalled_ = false;
    bool started_ = false;
    bool destroyRequested_ = false;
    bool destroyCalled_ = false;
    bool failureLogged_ = false;
};

}  // namespace sl
