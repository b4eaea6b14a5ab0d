#pragma once
#include <functional>
#include <string>

// The game's three scenes from their templates, each with the loading screen and the dialog
// layer on top: "SplashScene" (start-up, with the agreement and login dialogs), "MainScene"
// (the home screen) and "GamePlayScene" (the story player with its chapter controller).
namespace sl {

class SceneManager;

struct GameSceneOptions {
    bool autoPlay = false;  // the story taps its lines and takes first choices by itself
    // Gets one transcript line per row entered (--transcript); empty: none.
    std::function<void(const std::string&)> transcript;
};

void registerGameScenes(SceneManager& scenes, GameSceneOptions options);

}  // namespace sl
