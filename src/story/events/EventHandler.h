#pragma once
// A handler of bus events with an identity that can be compared: two handlers are equal when
// they call the same method on the same object (or carry the same owner and id), so an observer
// removes itself by presenting an equal handler again.
//
//     EventHandler::method(this, &CurrencyBar::OnCurrencyUpdated)   // void (const void*, const
//     std::any&) EventHandler::method(this, &CurrencyBar::Refresh)             // void ()
//     EventHandler::bind(this, 1, [this](const void*, const std::any& p) { ... })
//
// The sender is an untyped pointer (null when absent); the parameter is a std::any (empty when
// absent, which costs no allocation).
#include <any>
#include <cstddef>
#include <cstring>
#include <functional>
#include <type_traits>

namespace sl {

class EventHandler {
  public:
    using Function = std::function<void(const void* sender, const std::any& parameter)>;

    // The empty handler: adding or removing it is refused.
    EventHandler() = default;

    // A method of the owner (or of one of its bases), with or without the two values.
    template <class O, class C>
    static EventHandler method(O* owner, void (C::*m)(const void*, const std::any&)) {
        static_assert(std::is_base_of_v<C, O>, "the method belongs to another class");
        return fromMethod(static_cast<C*>(owner), m);
    }
    template <class O, class C>
    static EventHandler method(O* owner, void (C::*m)()) {
        static_assert(std::is_base_of_v<C, O>, "the method belongs to another class");
        return fromMethod(static_cast<C*>(owner), m);
    }
    // A function (often a lambda) whose identity is its owner and an id the owner chooses.
    static EventHandler bind(const void* owner, int id, Function function) {
        EventHandler h;
        if (!function) return h;
        h.owner_ = owner;
        h.ops_ = &boundOps;
        std::memcpy(h.key_, &id, sizeof id);
        h.function_ = std::move(function);
        return h;
    }

    explicit operator bool() const { return ops_ != nullptr; }
    void operator()(const void* sender, const std::any& parameter) const {
        ops_->call(*this, sender, parameter);
    }
    bool operator==(const EventHandler& other) const {
        return owner_ == other.owner_ && ops_ == other.ops_ &&
               (ops_ == nullptr || ops_->same(key_, other.key_));
    }

  private:
    // One per kind of handler and method type: equal handlers share it.
    struct Ops {
        void (*call)(const EventHandler&, const void* sender, const std::any& parameter);
        bool (*same)(const unsigned char* a, const unsigned char* b);
    };

    template <class M>
    static M load(const unsigned char* key) {
        M m;
        std::memcpy(&m, key, sizeof m);
        return m;
    }

    template <class C, class M>
    static void callMethod(const EventHandler& h, const void* sender, const std::any& parameter) {
        C* owner = static_cast<C*>(const_cast<void*>(h.owner_));
        M m = load<M>(h.key_);
        if constexpr (std::is_invocable_v<M, C*, const void*, const std::any&>)
            (owner->*m)(sender, parameter);
        else
            (owner->*m)();
    }
    template <class M>
    static bool sameMethod(const unsigned char* a, const unsigned char* b) {
        return load<M>(a) == load<M>(b);
    }
    template <class C, class M>
    static constexpr Ops methodOps{&callMethod<C, M>, &sameMethod<M>};

    template <class C, class M>
    static EventHandler fromMethod(C* owner, M m) {
        static_assert(sizeof m <= sizeof key_);
        EventHandler h;
        if (!owner || !m) return h;
        h.owner_ = owner;
        h.ops_ = &methodOps<C, M>;
        std::memcpy(h.key_, &m, sizeof m);
        return h;
    }

    static void callBound(const EventHandler& h, const void* sender, const std::any& parameter) {
        h.function_(sender, parameter);
    }
    static bool sameId(const unsigned char* a, const unsigned char* b) {
        return load<int>(a) == load<int>(b);
    }
    static constexpr Ops boundOps{&callBound, &sameId};

    const void* owner_ = nullptr;
    const Ops* ops_ = nullptr;
    alignas(std::max_align_t) unsigned char key_[16] = {};  // the method pointer, or the id
    Function function_;
};

}  // namespace sl
