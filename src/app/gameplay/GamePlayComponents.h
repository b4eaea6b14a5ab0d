#pragma once
// The components of the gameplay scene template that other folders do not register, with
// their settings:
//   Camera2D                orthographicSize, depth, backgroundColor [r, g, b, a]
//   CoverEffect             color, sortingOrder, softness
//   CameraEffect            enabled (covered from the start until the first reveal)
//   Canvas                  sortingOrder
//   DialogController, ChapterResourcesLoader, StoryAudio   (no settings)
//   AutoClicker, AutoChoice clickInterval (both start switched off)
//   SoundEffectHandler      soundClips: built-in clip names, index 0 the purchase chime
//   GamePlayStage           the node paths of GamePlayStage::Paths
// Also registers the drawing, character and dialog components.
#include "platform/template/ComponentRegistry.h"

namespace sl {

void registerGamePlayComponents(ComponentRegistry& registry = ComponentRegistry::global());

}  // namespace sl
