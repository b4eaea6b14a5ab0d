#pragma once
// The drawing components templates name: "Image", "AlphaGroup" and "Canvas". Settings:
//   Image:      sprite (a picture of the template's source), color [r, g, b, a], type
//               ("simple", "sliced", "filled"), border [left, bottom, right, top] (pixels),
//               spritePivot [x, y], pixelsPerUnit, preserveAspect, flipX, raycastTarget,
//               nativeSize (size the node to the picture), drawEmptyAsColor, fillMethod
//               ("horizontal", "vertical", "radial360"), fillAmount, fillOrigin, fillClockwise
//   AlphaGroup: alpha, interactable, blocksRaycasts
//   Canvas:     sortingOrder
// A picture that cannot be found leaves an empty image (one log line).
#include "platform/template/ComponentRegistry.h"

namespace sl {

void registerRenderComponents(ComponentRegistry& registry = ComponentRegistry::global());

}  // namespace sl
