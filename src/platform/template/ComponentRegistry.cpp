/*
 * Keeps component factories in a map by type name, with one shared registry made on the first call
 * to global().
 */
#include "platform/template/ComponentRegistry.h"

namespace sl {

ComponentRegistry& ComponentRegistry::global() {
    static ComponentRegistry registry;
    return registry;
}

void ComponentRegistry::add(std::string type, ComponentFactory factory) {
    factories_.insert_or_assign(std::move(type), std::move(factory));
}

const ComponentFactory* ComponentRegistry::find(std::string_view type) const {
    auto it = factories_.find(type);
    // The pointer stays valid while other types are added, since map entries do not move.
    return it == factories_.end() ? nullptr : &it->second;
}

std::vector<std::string> ComponentRegistry::types() const {
    std::vector<std::string> names;
    for (const auto& [name, factory] : factories_) names.push_back(name);
    return names;
}

}  // namespace sl
