#pragma once
// The screens' components by the names templates use, and the two pieces every scene holds:
//   LoadingSceneHandler                        (on "loadingObj")
//   GIFHandler          frames [picture names], nextImageTime
//   WarningDialogHandler autoPress (the button --auto presses, a child path)
//   ToastText           background, label (child paths)
//   LanguageSelect, SplashSceneController
#include "platform/core/Result.h"
#include "platform/template/ComponentRegistry.h"

namespace sl {

class Scene;

void registerScreenComponents(ComponentRegistry& registry = ComponentRegistry::global());

// Adds the loading screen ("Prefabs/CommonPrefab/loadingObj") and the dialog layer
// ("Prefabs/CommonPrefab/DialogCanvas" with the scene's "WarningDialog" and the toast) on top
// of a scene.
Status addLoadingScreen(Scene& scene);
Status addDialogCanvas(Scene& scene);

}  // namespace sl
