#pragma once
// The story player's scene, "GamePlayScene": the built-in scene template
// "Scenes/GamePlayScene" instantiated as the scene's top node. Its GamePlayStage wires the
// interpreter, presenters, resources and audio when the scene goes live.
#include <string_view>

#include "platform/core/Result.h"

namespace sl {

class Scene;
class SceneManager;

inline constexpr std::string_view gamePlaySceneName = "GamePlayScene";

// Registers the scene's components and the scene itself.
void registerGamePlayScene(SceneManager& scenes);
// Fills a scene from the template; an error when the template cannot be read.
Status buildGamePlayScene(Scene& scene);

}  // namespace sl
