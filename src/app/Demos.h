#pragma once
// Small scenes that show one piece of the game on its own (`storyloom --demo NAME`).
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace sl {

class Scene;
using DemoBuilder = std::function<void(Scene&)>;

const std::map<std::string, DemoBuilder>& demos();
std::vector<std::string> demoNames();

}  // namespace sl
