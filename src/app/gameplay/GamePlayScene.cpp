/*
 * Builds the gameplay scene by instantiating its built-in template as one top node.
 * buildGamePlayScene() returns a failure to its caller, while the builder set up by
 * registerGamePlayScene() logs it and leaves the scene without that node.
 */
#include "app/gameplay/GamePlayScene.h"

#include "app/gameplay/GamePlayComponents.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/package/BuiltInResources.h"
#include "platform/template/Instantiate.h"

namespace sl {

Status buildGamePlayScene(Scene& scene) {
    auto document = BuiltInResources::shared().loadTemplate("Scenes/GamePlayScene");
    if (!document)
        return Error{"the scene template Scenes/GamePlayScene cannot be read: " + document.error()};
    TemplateContext context{&BuiltInResources::shared(), nullptr};
    scene.addNode(instantiate(**document, context));
    return success();
}

// Registers the bare scene; registerGameScenes() uses the same scene name for a version with
// further screens and the chapter controller.
void registerGamePlayScene(SceneManager& scenes) {
    registerGamePlayComponents();
    scenes.registerScene(std::string(gamePlaySceneName), [](Scene& scene) {
        if (Status built = buildGamePlayScene(scene); !built) logError("{}", built.error());
    });
}

}  // namespace sl
