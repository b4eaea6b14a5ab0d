#pragma once
// The screen utility components templates name, with their settings:
//   OnEnableAnimation          animationDuration, animationStartDelay, ease
//   OnEnableMovementAnimation  animationDuration, animationStartDelay, ease, offset [x, y]
//   ScaleRectTransformToParent referenceWidth, parent (a node path; the node's parent by default)
//   SetArchoredPositionByAspectRatio  settings: [{"position": [x, y], "ratio": w ÷ h}, ...]
//   ScrollviewContent_Reset, KeepInScene, VersionInfoText, DebugObject, ShowFPS, ScreenCapturer,
//                              ParticleBurst
//   ScrollList                 content (the moving child's name), horizontal, endPadding
//   DestoryOnRandom            percentage
//   FPSLock                    TargetFPS
//   TouchParticle              EmitAmount (with a ParticleBurst on the same node)
// `ease` is an ease's name ("outExpo", "outCubic", "linear", ...).
#include "platform/template/ComponentRegistry.h"

namespace sl {

void registerScreenUtilityComponents(ComponentRegistry& registry = ComponentRegistry::global());

}  // namespace sl
