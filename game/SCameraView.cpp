#include "game/SCameraView.h"

#include "Mora-Engine/ICamera.h"

namespace game {

void SetCameraView(mora::ICamera& camera, const SCameraView& newView, const SCameraView& previousView) {
    camera.SetPosition(newView.x, newView.y, newView.z);
    camera.RotateZ(-previousView.rz);
    camera.RotateY(-previousView.ry);
    camera.RotateX(-previousView.rx);
    camera.RotateX(newView.rx);
    camera.RotateY(newView.ry);
    camera.RotateZ(newView.rz);
}

}  // namespace game
