#pragma once
// `storyloom --play PACKAGE --chapter N`: plays one chapter of a package file in the engine
// the game made (a window, or headless), and returns the exit code (see PlaySession.h).
namespace sl {

class Engine;
struct Settings;

int runPlayMode(Engine& engine, const Settings& settings);

}  // namespace sl
