#pragma once
// The game itself: "SplashScene" first, against the game and content servers of the
// settings. Headless with --auto it plays on its own and ends when a completed chapter has
// brought it back to the home screen (exit 0), or after ten minutes (exit 5).
namespace sl {

class Engine;
struct Settings;

int runGame(Engine& engine, const Settings& settings);

}  // namespace sl
