#include "characters/DestroyWatch.h"

#include <algorithm>

namespace sl {

void DestroyWatch::add(DestroyListener& listener) {
    auto& list = Engine::current().service<DestroyWatch>().listeners_;
    if (std::find(list.begin(), list.end(), &listener) == list.end()) list.push_back(&listener);
}

void DestroyWatch::remove(DestroyListener& listener) {
    if (!Engine::exists()) return;
    if (DestroyWatch* watch = Engine::current().findService<DestroyWatch>())
        std::erase(watch->listeners_, &listener);
}

void DestroyWatch::onDestroyed(const void* nodeOrComponent) {
    // By index, so that a listener added while others are told is safe.
    for (std::size_t i = 0; i < listeners_.size(); ++i)
        listeners_[i]->onWatchedDestroyed(nodeOrComponent);
}

}  // namespace sl
