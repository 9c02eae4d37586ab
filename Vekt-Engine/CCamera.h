#pragma once
// The scene's camera: a position node with an aperture-based projection.

#include "Vekt-Engine/CPositionNode.h"
#include "Vekt-Engine/Interface/ICamera.h"

namespace vekt {

class CCamera : public ICamera, public CPositionNode {
public:
    // A perspective camera takes its aperture from fov across the shorter side (SetFOVMin), an
    // orthographic one from apertureWidth (SetApertureWidth); the other argument is unused.
    // aspect must be > 0, nearZ and farZ >= 0, and a perspective camera needs nearZ > 0.
    CCamera(const CMatrix4x4& matrix, float nearZ, float farZ, float aspect, float fov, float apertureWidth,
            bool orthographic);
    CCamera(const CVector3& position, const CVector3& angles, ERotationOrder order, float nearZ, float farZ,
            float aspect, float fov, float apertureWidth, bool orthographic);

    CMatrix4x4 GetViewMatrix() const override;
    CMatrix4x4 GetProjectionMatrix() const override { return projectionMatrix_; }
    void SetLeftHanded(bool leftHanded) override;

    float GetApertureWidth() const override { return apertureWidth_; }
    float GetApertureHeight() const override { return apertureHeight_; }
    float GetAspectRatio() const override { return apertureWidth_ / apertureHeight_; }
    void SetAperture(float width, float height) override;
    void SetApertureWidth(float width, float aspect) override;
    void SetApertureHeight(float height, float aspect) override;

    float GetApertureOffsetX() const override { return apertureOffsetX_; }
    float GetApertureOffsetY() const override { return apertureOffsetY_; }
    float GetRelApertureOffsetX() const override { return apertureOffsetX_ / apertureWidth_; }
    float GetRelApertureOffsetY() const override { return apertureOffsetY_ / apertureHeight_; }
    void SetApertureOffset(float x, float y) override;
    void SetRelApertureOffset(float x, float y) override;

    float GetFOVX() const override;
    float GetFOVY() const override;
    float GetFOVDiag() const override;
    void SetFOV(float fovX, float fovY) override;
    void SetFOVX(float fov, float aspect) override;
    void SetFOVY(float fov, float aspect) override;
    void SetFOVMax(float fov, float aspect) override;
    void SetFOVMin(float fov, float aspect) override;
    void SetFOVDiag(float fov, float aspect) override;

    float GetNearZ() const override { return nearZ_; }
    float GetFarZ() const override { return farZ_; }
    void SetNearZ(float z, bool keepFOV) override;
    void SetFarZ(float z) override;

    bool IsOrthographic() const override { return orthographic_; }
    void SetOrthographic(bool orthographic) override;

    float GetObliqueShearX() const override;
    float GetObliqueShearY() const override;
    void SetObliqueShear(float angleX, float angleY) override;
    float GetObliqueShearDepth() const override { return obliqueShearDepth_; }
    void SetObliqueShearDepth(float depth) override;

    bool DollyZoom(float distance, const CVector3& target, float radius) override;

    // Absolute matrix, then the projection if a setting changed, then the children.
    void Render(const CMatrix4x4& parentAbsMatrix) override;

    // Rebuilds the projection matrix if a setting changed since it was last built.
    void CalculateProjectionMatrix();
    // True from a change of setting until the projection is rebuilt.
    bool IsProjectionDirty() const { return projectionDirty_; }

private:
    void Construct(float nearZ, float farZ, float aspect, float fov, float apertureWidth, bool orthographic);
    // The aspect an argument stands for: the argument, or the current ratio for 0.
    float ResolveAspect(float aspect) const;
    void StoreAperture(float width, float height);
    // SetFOVX or SetFOVY, whichever side of the resolved aspect is the longer (or the shorter).
    void SetFOVAcrossSide(float fov, float aspect, bool longerSide);
    CMatrix4x4 PerspectiveProjection() const;
    CMatrix4x4 OrthographicProjection() const;

    // Until the first Render there is no projection; the identity stands in for it.
    CMatrix4x4 projectionMatrix_ = kIdentityMatrix;
    bool projectionDirty_ = true;
    bool leftHanded_ = true;
    float apertureWidth_ = 0.0f;
    float apertureHeight_ = 0.0f;
    float apertureOffsetX_ = 0.0f;
    float apertureOffsetY_ = 0.0f;
    float nearZ_ = 0.0f;
    float farZ_ = 0.0f;
    bool orthographic_ = false;
    float obliqueCotX_ = 0.0f;
    float obliqueCotY_ = 0.0f;
    float obliqueShearDepth_ = 0.0f;
};

}  // namespace vekt
