/*
 * Keeps the table of demo scenes that scene registration and the accepted values of --demo both
 * draw on.
 */
#include "app/Demos.h"

#include "app/demos/BubblesDemo.h"

#include "platform/core/Scene.h"

namespace sl {
namespace {

// An empty stage: proves the frame loop runs.
void buildEmptyDemo(Scene& scene) { scene.createNode("empty"); }

}  // namespace

const std::map<std::string, DemoBuilder>& demos() {
    static const std::map<std::string, DemoBuilder> table{
        {"empty", buildEmptyDemo},
        {"bubbles", buildBubblesDemo},
    };
    return table;
}

std::vector<std::string> demoNames() {
    std::vector<std::string> names;
    // The map iterates by key, so names come out sorted: bubbles, then empty.
    for (const auto& [name, builder] : demos()) names.push_back(name);
    return names;
}

}  // namespace sl
