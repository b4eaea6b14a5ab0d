#pragma once
// The engine: clock, routines, scenes and services, and the frame loop that runs them.
// One frame: input → update → routines due → tweens → render → end-of-frame waiters, then the
// removals asked for during the frame. One engine exists at a time; Engine::current() finds it.
#include <memory>
#include <typeindex>
#include <vector>

#include "platform/core/Clock.h"
#include "platform/core/RoutineScheduler.h"
#include "platform/core/SceneManager.h"

namespace sl {

enum class FramePhase { input, update, routines, tweens, render, endOfFrame };
// Moments when what is kept in memory should reach the disk.
enum class Lifecycle { pause, resume, quit, sceneChange };

// A part of the engine that lives as long as the engine (renderer, audio, tweens, HTTP…)
// and may take part in phases of the frame.
class EngineService {
public:
    virtual ~EngineService() = default;
    virtual void runPhase(FramePhase /*phase*/) {}
    // A node or component is going away; drop everything that points at it (tweens,
    // hit targets, pending draws).
    virtual void onDestroyed(const void* /*nodeOrComponent*/) {}
    // After the components have had their pause, resume or quit hooks, and after the old
    // scene is gone in a scene change.
    virtual void onLifecycle(Lifecycle /*moment*/) {}
};

class Engine {
public:
    explicit Engine(Clock clock = Clock::real());
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& current();
    static bool exists();

    Clock& clock() { return clock_; }
    RoutineScheduler& routines() { return routines_; }
    SceneManager& scenes() { return *scenes_; }

    // The service of type T, made on first use (T is built from Engine& when it can be).
    template <class T>
    T& service() {
        if (T* s = findService<T>()) return *s;
        std::unique_ptr<T> made;
        if constexpr (std::is_constructible_v<T, Engine&>)
            made = std::make_unique<T>(*this);
        else
            made = std::make_unique<T>();
        T& ref = *made;
        services_.push_back({std::type_index(typeid(T)), std::move(made)});
        return ref;
    }
    template <class T>
    T* findService() const {
        for (const auto& s : services_)
            if (s.type == std::type_index(typeid(T))) return static_cast<T*>(s.service.get());
        return nullptr;
    }
    // Puts a ready-made service in place (for example a headless renderer in tests).
    template <class T>
    T& setService(std::unique_ptr<T> service) {
        std::erase_if(services_, [](const Slot& s) { return s.type == std::type_index(typeid(T)); });
        T& ref = *service;
        services_.push_back({std::type_index(typeid(T)), std::move(service)});
        return ref;
    }
    // Services call this to run in a phase of every frame, in the order they ask.
    void joinPhase(FramePhase phase, EngineService& service);
    void leavePhase(EngineService& service);

    // Node and Component destructors call this so services forget them.
    void announceDestroyed(const void* nodeOrComponent);

    void runFrame();
    void runFrames(int count);
    void requestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    // Application events from the platform; they reach every component that is awake.
    void applicationPause(bool paused);
    void applicationQuit();

private:
    friend class Component;
    struct Slot {
        std::type_index type;
        std::unique_ptr<EngineService> service;
    };
    struct PhaseMember {
        FramePhase phase;
        EngineService* service;
    };
    void runServices(FramePhase phase);
    void announce(Lifecycle moment);
    void updateComponents();

    Clock clock_;
    RoutineScheduler routines_;
    std::vector<Slot> services_;
    std::vector<PhaseMember> phaseMembers_;
    std::unique_ptr<SceneManager> scenes_;
    std::vector<Component*> updateList_;
    std::uint64_t updateEpoch_ = 0;
    Engine* previous_ = nullptr;
    bool quitRequested_ = false;
};

}  // namespace sl
