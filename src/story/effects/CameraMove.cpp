/*
 * Replaces whatever move the camera is making with tweens towards the row's target.
 */
#include "story/effects/CameraMove.h"

#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/render/Camera2D.h"
#include "platform/tween/TweenManager.h"

namespace sl {

void moveStoryCamera(TweenManager& tweens, Camera2D& camera, const CameraActionType& action) {
    if (!action.cameraMovement) return;
    Node& node = camera.node();
    // Pan and roll are filed under the node, the zoom under the camera, so both must be killed.
    tweens.kill(&node);
    tweens.kill(&camera);
    double duration = action.animationDuration;
    tweens.rotateLocal(node, action.cameraAngle, duration);
    tweens.moveLocal(node, CameraGeometry::targetPosition(action), duration);
    // Guards the division in targetHalfHeight: zoomRate 2 gives 2.56, 0 has no answer. Pan and
    // roll have already started and go on.
    if (action.zoomRate <= 0) {
        logWarning("Camera move with zoomRate {}: the zoom is left as it is", action.zoomRate);
        return;
    }
    Camera2D* lens = &camera;
    tweens.value(
        lens, [lens] { return lens->orthographicSize(); },
        [lens](float h) { lens->setOrthographicSize(h); }, CameraGeometry::targetHalfHeight(action),
        duration);
}

}  // namespace sl
