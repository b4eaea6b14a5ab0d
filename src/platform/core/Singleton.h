#pragma once
// Singletons on components, in the two kinds the game uses.
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"

namespace sl {

// A service that survives scene changes: the first instance stays, a later duplicate destroys
// its own node. Call claimInstance() first thing in awake().
template <class T>
class PersistentSingleton : public Component {
public:
    static T* instance() { return instance_; }

protected:
    ~PersistentSingleton() override {
        // Compared as the base: by now the object is no longer a T.
        if (instance_ && static_cast<PersistentSingleton*>(instance_) == this) instance_ = nullptr;
    }
    // False for a later duplicate, whose node is then destroyed.
    bool claimInstance() {
        T* self = static_cast<T*>(this);
        if (instance_ && instance_ != self) {
            node().destroy();
            return false;
        }
        instance_ = self;
        engine().scenes().dontDestroyOnLoad(node());
        return true;
    }

private:
    static inline T* instance_ = nullptr;
};

// A handler bound to its scene: a second instance replaces the first with an error, and the
// accessor complains when nothing is registered. T names itself with `static constexpr
// std::string_view singletonName`.
template <class T>
class SceneSingleton : public Component {
public:
    static T* Instance() {
        if (!instance_) logError("{} Instance not instantiate!", T::singletonName);
        return instance_;
    }
    static T* instanceOrNull() { return instance_; }

protected:
    ~SceneSingleton() override {
        // Compared as the base: by now the object is no longer a T.
        if (instance_ && static_cast<SceneSingleton*>(instance_) == this) instance_ = nullptr;
    }
    void registerInstance() {
        T* self = static_cast<T*>(this);
        if (instance_ && instance_ != self) logError("There are two instance of {}!", T::singletonName);
        instance_ = self;
    }

private:
    static inline T* instance_ = nullptr;
};

}  // namespace sl
