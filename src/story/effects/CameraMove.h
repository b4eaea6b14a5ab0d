#pragma once
// Camera moves of rows. Backgrounds are measured in pixels, 100 to a world unit; pixel
// (512, 512) is the centre of the default view, whose half-height at zoom 1 is 5.12 units.
#include "platform/core/Math.h"
#include "story/script/ScriptRecords.h"

namespace sl {

class Camera2D;
class TweenManager;

struct CameraGeometry {
    static constexpr float pixelsPerUnit = 100;
    static constexpr float centrePixel = 512;
    static constexpr float halfHeightAtZoom1 = 5.12f;

    static Vec2 targetPosition(const CameraActionType& camera) {
        return {(static_cast<float>(camera.pixelPositionX) - centrePixel) / pixelsPerUnit,
                (static_cast<float>(camera.pixelPositionY) - centrePixel) / pixelsPerUnit};
    }
    static float targetHalfHeight(const CameraActionType& camera) {
        return halfHeightAtZoom1 / camera.zoomRate;
    }
};

// Stops the camera's running moves, then pans, rolls (the shorter way) and zooms it to the
// row's target together over `animationDuration`, with the tweens' default ease. Only when
// `cameraMovement` is true.
void moveStoryCamera(TweenManager& tweens, Camera2D& camera, const CameraActionType& action);

}  // namespace sl
