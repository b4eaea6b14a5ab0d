/*
 * Takes a component through its life. The run methods check and set the state flags, then pass the
 * hook to call(), which catches what it throws so that one failing component does not stop the
 * frame. enabled_ is what was asked for, while enableCalled_ is what has taken effect and pairs
 * each onEnable with one onDisable. Removal has two steps: destroy() only files the request, and
 * runDestroy() runs the last hooks.
 */
#include "platform/core/Component.h"

#include <cxxabi.h>

#include <cstdlib>
#include <exception>
#include <memory>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"

namespace sl {
namespace {

// Indexed by the value of Component::Hook, so the names must keep the enum's order: pause is 6 and
// gives "onApplicationPause".
const char* hookName(int hook) {
    static constexpr const char* names[] = {"awake",     "onEnable",  "start",
                                            "update",    "onDisable", "onDestroy",
                                            "onApplicationPause", "onApplicationQuit"};
    return names[hook];
}

}  // namespace

Component::~Component() {
    if (!Engine::exists()) return;
    // The derived class is already gone here, so no hook can run; routines and services are only
    // told to forget this address.
    Engine::current().routines().stopAll(this);
    Engine::current().announceDestroyed(this);
}

template <class F>
void Component::call(Hook hook, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        // One flag covers all hooks: an update that throws every frame is logged once, yet goes on
        // being called.
        if (!failureLogged_)
            logError("{}.{} failed on node \"{}\": {}", typeName(), hookName(static_cast<int>(hook)),
                     node_ ? node_->path() : std::string(), e.what());
        failureLogged_ = true;
    } catch (...) {
        if (!failureLogged_)
            logError("{}.{} failed on node \"{}\" with an unknown exception", typeName(),
                     hookName(static_cast<int>(hook)), node_ ? node_->path() : std::string());
        failureLogged_ = true;
    }
}

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Off a live, active node, or before awake, only the wish is recorded and no hook runs.
    if (!node_ || !node_->isLive() || !node_->activeInHierarchy() || !awoken_) return;
    if (enabled)
        runEnable();
    else
        runDisable();
}

bool Component::isActiveAndEnabled() const { return enableCalled_; }

void Component::destroy() {
    if (destroyRequested_) return;
    destroyRequested_ = true;
    if (node_ && node_->scene()) node_->scene()->scheduleDestroy(*this);
}

RoutineHandle Component::startRoutine(Routine routine) {
    if (!enableCalled_) {
        logWarning("{} on \"{}\" cannot start a routine while inactive", typeName(),
                   node_ ? node_->path() : std::string());
        return {};
    }
    return engine().routines().start(std::move(routine), this);
}

void Component::stopRoutine(RoutineHandle handle) { engine().routines().stop(handle); }

void Component::stopAllRoutines() {
    // Also reached from runDestroy(), which may run when no engine exists.
    if (Engine::exists()) engine().routines().stopAll(this);
}

Engine& Component::engine() const { return Engine::current(); }

std::string Component::typeName() const {
    const char* mangled = typeid(*this).name();
    int status = 0;
    // __cxa_demangle allocates with malloc, hence std::free. If it fails, the mangled name is
    // used.
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && demangled ? demangled.get() : mangled;
    if (name.starts_with("sl::")) name.erase(0, 4);
    return name;
}

void Component::runAwake() {
    awoken_ = true;
    // Remembers the current update pass. Woken during pass 7, the component is skipped by
    // runStartAndUpdate(7) and first updated in pass 8. Passes count from 1, so 0 delays nothing.
    awakeEpoch_ = Engine::exists() ? Engine::current().updateEpoch_ : 0;
    call(Hook::awake, [this] { awake(); });
}

void Component::runEnable() {
    if (enableCalled_ || destroyCalled_) return;
    // Set before the hook, because startRoutine() refuses while it is false and onEnable() may
    // want to start one.
    enableCalled_ = true;
    call(Hook::onEnable, [this] { onEnable(); });
}

void Component::runDisable() {
    if (!enableCalled_) return;
    // Cleared before the hook, so onDisable() can no longer start a routine.
    enableCalled_ = false;
    call(Hook::onDisable, [this] { onDisable(); });
}

void Component::runStartAndUpdate(std::uint64_t epoch) {
    // A component woken during this update pass gets its first update next frame.
    if (!enableCalled_ || destroyRequested_ || awakeEpoch_ == epoch) return;
    if (!started_) {
        started_ = true;
        call(Hook::start, [this] { start(); });
        // start() may have disabled the component, which then gets no update.
        if (!enableCalled_) return;
    }
    call(Hook::update, [this] { update(); });
}

void Component::runDestroy() {
    if (destroyCalled_) return;
    // Gives an enabled component its onDisable before onDestroy. Setting destroyCalled_ afterwards
    // keeps runEnable() from bringing it back.
    runDisable();
    destroyCalled_ = true;
    stopAllRoutines();
    if (awoken_) call(Hook::onDestroy, [this] { onDestroy(); });
}

void Component::runPause(bool paused) {
    // Goes by awoken_ and not by enabled_, so disabled components hear of it too.
    if (awoken_ && !destroyCalled_) call(Hook::pause, [&] { onApplicationPause(paused); });
}

void Component::runQuit() {
    if (awoken_ && !destroyCalled_) call(Hook::quit, [this] { onApplicationQuit(); });
}

}  // namespace sl
