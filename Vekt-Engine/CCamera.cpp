#include "Vekt-Engine/CCamera.h"

#include <cmath>

#include "Vekt-Common/Interface/Exceptions.h"

namespace vekt {

namespace {

// Each check names the valid range, so that NaN, which compares false, fails it.
void RequirePositive(float value) {
    if (!(value > 0.0f)) VEKT_FATAL("Invalid parameter");
}

void RequireNotNegative(float value) {
    if (!(value >= 0.0f)) VEKT_FATAL("Invalid parameter");
}

// A shear angle that has a finite, non-zero tangent.
void RequireShearAngle(float angle) {
    if (!(angle > kTolerance && angle < kAlmostPi)) VEKT_FATAL("Invalid parameter");
}

// The aperture side that spans fov at distance nearZ. At a near distance of 0 every field of
// view would collapse the window to nothing.
float SideForFOV(float fov, float nearZ) {
    RequirePositive(fov);
    RequirePositive(nearZ);
    return 2.0f * nearZ * std::tan(fov / 2.0f);
}

float FOVForSide(float side, float nearZ) { return 2.0f * std::atan2(side, 2.0f * nearZ); }

}  // namespace

CCamera::CCamera(const CMatrix4x4& matrix, float nearZ, float farZ, float aspect, float fov, float apertureWidth,
                 bool orthographic) {
    VEKT_GUARD("vekt::CCamera::CCamera", [&] {
        Matrix() = matrix;
        Construct(nearZ, farZ, aspect, fov, apertureWidth, orthographic);
    });
}

CCamera::CCamera(const CVector3& position, const CVector3& angles, ERotationOrder order, float nearZ, float farZ,
                 float aspect, float fov, float apertureWidth, bool orthographic) {
    VEKT_GUARD("vekt::CCamera::CCamera", [&] {
        Matrix() = CPositionMatrix(position, angles, order, CVector3(1.0f, 1.0f, 1.0f));
        Construct(nearZ, farZ, aspect, fov, apertureWidth, orthographic);
    });
}

void CCamera::Construct(float nearZ, float farZ, float aspect, float fov, float apertureWidth, bool orthographic) {
    ComputeAbsMatrix(kIdentityMatrix);
    // There is no aperture yet whose ratio a 0 aspect could stand for.
    RequirePositive(aspect);
    SetNearZ(nearZ, false);
    // A far distance of 0 or less means no far plane; only the setter keeps to non-negative ones.
    if (farZ < 0.0f) {
        farZ_ = farZ;
    } else {
        SetFarZ(farZ);
    }
    if (orthographic) {
        SetApertureWidth(apertureWidth, aspect);
    } else {
        SetFOVMin(fov, aspect);
    }
    orthographic_ = orthographic;
}

CMatrix4x4 CCamera::GetViewMatrix() const { return AbsMatrix().RotTransInverse(); }

void CCamera::SetLeftHanded(bool leftHanded) {
    leftHanded_ = leftHanded;
    projectionDirty_ = true;
}

float CCamera::ResolveAspect(float aspect) const { return aspect == 0.0f ? GetAspectRatio() : aspect; }

void CCamera::StoreAperture(float width, float height) {
    apertureWidth_ = width;
    apertureHeight_ = height;
    projectionDirty_ = true;
}

void CCamera::SetAperture(float width, float height) {
    VEKT_GUARD("vekt::CCamera::SetAperture", [&] {
        RequirePositive(width);
        RequirePositive(height);
        StoreAperture(width, height);
    });
}

void CCamera::SetApertureWidth(float width, float aspect) {
    VEKT_GUARD("vekt::CCamera::SetApertureWidth", [&] {
        RequirePositive(width);
        RequireNotNegative(aspect);
        StoreAperture(width, width / ResolveAspect(aspect));
    });
}

void CCamera::SetApertureHeight(float height, float aspect) {
    VEKT_GUARD("vekt::CCamera::SetApertureHeight", [&] {
        RequirePositive(height);
        RequireNotNegative(aspect);
        StoreAperture(height * ResolveAspect(aspect), height);
    });
}

void CCamera::SetApertureOffset(float x, float y) {
    apertureOffsetX_ = x;
    apertureOffsetY_ = y;
    projectionDirty_ = true;
}

void CCamera::SetRelApertureOffset(float x, float y) { SetApertureOffset(x * apertureWidth_, y * apertureHeight_); }

float CCamera::GetFOVX() const {
    return VEKT_GUARD("vekt::CCamera::GetFOVX", [&] { return FOVForSide(apertureWidth_, nearZ_); });
}

float CCamera::GetFOVY() const {
    return VEKT_GUARD("vekt::CCamera::GetFOVY", [&] { return FOVForSide(apertureHeight_, nearZ_); });
}

float CCamera::GetFOVDiag() const {
    return VEKT_GUARD("vekt::CCamera::GetFOVDiag", [&] {
        return FOVForSide(std::sqrt(apertureWidth_ * apertureWidth_ + apertureHeight_ * apertureHeight_), nearZ_);
    });
}

void CCamera::SetFOV(float fovX, float fovY) {
    VEKT_GUARD("vekt::CCamera::SetFOV", [&] {
        const float width = SideForFOV(fovX, nearZ_);
        StoreAperture(width, SideForFOV(fovY, nearZ_));
    });
}

void CCamera::SetFOVX(float fov, float aspect) {
    VEKT_GUARD("vekt::CCamera::SetFOVX", [&] {
        RequireNotNegative(aspect);
        const float width = SideForFOV(fov, nearZ_);
        StoreAperture(width, width / ResolveAspect(aspect));
    });
}

void CCamera::SetFOVY(float fov, float aspect) {
    VEKT_GUARD("vekt::CCamera::SetFOVY", [&] {
        RequireNotNegative(aspect);
        const float height = SideForFOV(fov, nearZ_);
        StoreAperture(height * ResolveAspect(aspect), height);
    });
}

void CCamera::SetFOVMax(float fov, float aspect) {
    VEKT_GUARD("vekt::CCamera::SetFOVMax", [&] { SetFOVAcrossSide(fov, aspect, true); });
}

void CCamera::SetFOVMin(float fov, float aspect) {
    VEKT_GUARD("vekt::CCamera::SetFOVMin", [&] { SetFOVAcrossSide(fov, aspect, false); });
}

void CCamera::SetFOVAcrossSide(float fov, float aspect, bool longerSide) {
    RequirePositive(fov);
    RequireNotNegative(aspect);
    const float resolved = ResolveAspect(aspect);
    const bool widthIsLonger = resolved >= 1.0f;
    ICamera& camera = *this;
    if (widthIsLonger == longerSide) {
        camera.SetFOVX(fov, resolved);
    } else {
        camera.SetFOVY(fov, resolved);
    }
}

void CCamera::SetFOVDiag(float fov, float aspect) {
    VEKT_GUARD("vekt::CCamera::SetFOVDiag", [&] {
        RequireNotNegative(aspect);
        const float resolved = ResolveAspect(aspect);
        const float height = SideForFOV(fov, nearZ_) / std::sqrt(resolved * resolved + 1.0f);
        StoreAperture(height * resolved, height);
    });
}

void CCamera::SetNearZ(float z, bool keepFOV) {
    VEKT_GUARD("vekt::CCamera::SetNearZ", [&] {
        RequireNotNegative(z);
        if (keepFOV && !orthographic_) {
            // The aperture scales by z / nearZ: from or to a zero distance no field of view
            // survives, only an infinite or empty window.
            RequirePositive(z);
            RequirePositive(nearZ_);
            const float factor = z / nearZ_;
            StoreAperture(apertureWidth_ * factor, apertureHeight_ * factor);
        }
        nearZ_ = z;
        projectionDirty_ = true;
    });
}

void CCamera::SetFarZ(float z) {
    VEKT_GUARD("vekt::CCamera::SetFarZ", [&] {
        RequireNotNegative(z);
        farZ_ = z;
        projectionDirty_ = true;
    });
}

void CCamera::SetOrthographic(bool orthographic) {
    orthographic_ = orthographic;
    projectionDirty_ = true;
}

// atan2(1, cot) rather than atan(1 / cot): the same angle up to a right angle, and beyond it the
// angle that was set instead of one a half turn lower.
float CCamera::GetObliqueShearX() const {
    return VEKT_GUARD("vekt::CCamera::GetObliqueShearX", [&] { return std::atan2(1.0f, obliqueCotX_); });
}

float CCamera::GetObliqueShearY() const {
    return VEKT_GUARD("vekt::CCamera::GetObliqueShearY", [&] { return std::atan2(1.0f, obliqueCotY_); });
}

void CCamera::SetObliqueShear(float angleX, float angleY) {
    VEKT_GUARD("vekt::CCamera::SetObliqueShear", [&] {
        RequireShearAngle(angleX);
        RequireShearAngle(angleY);
        obliqueCotX_ = 1.0f / std::tan(angleX);
        obliqueCotY_ = 1.0f / std::tan(angleY);
        projectionDirty_ = true;
    });
}

void CCamera::SetObliqueShearDepth(float depth) {
    obliqueShearDepth_ = depth;
    projectionDirty_ = true;
}

bool CCamera::DollyZoom(float distance, const CVector3& target, float radius) {
    return VEKT_GUARD("vekt::CCamera::DollyZoom", [&] {
        if (orthographic_) return false;
        const float depth = GetViewMatrix().TransformPoint(target).z - radius;
        if (!(depth >= nearZ_)) return false;
        const float newNearZ = (1.0f - distance / depth) * nearZ_;
        // A move onto or through the target, or a non-finite one, leaves no near plane to use.
        if (!(std::isfinite(newNearZ) && newNearZ > 0.0f)) return false;
        Matrix().MoveLocalZ(distance);
        nearZ_ = newNearZ;
        projectionDirty_ = true;
        return true;
    });
}

void CCamera::Render(const CMatrix4x4& parentAbsMatrix) {
    VEKT_GUARD("vekt::CCamera::Render", [&] {
        ComputeAbsMatrix(parentAbsMatrix);
        CalculateProjectionMatrix();
        RenderChildren();
    });
}

void CCamera::CalculateProjectionMatrix() {
    VEKT_GUARD("vekt::CCamera::CalculateProjectionMatrix", [&] {
        if (!projectionDirty_) return;
        projectionMatrix_ = orthographic_ ? OrthographicProjection() : PerspectiveProjection();
        projectionDirty_ = false;
    });
}

// Depth runs from 0 at the near plane to 1 at the far plane, or towards 0.99999 without one; the
// window at the near plane spans offset +- aperture / 2.
CMatrix4x4 CCamera::PerspectiveProjection() const {
    const float w = apertureWidth_, h = apertureHeight_, n = nearZ_, f = farZ_;
    const float ox = apertureOffsetX_, oy = apertureOffsetY_;
    const float q = f > 0.0f ? f / (f - n) : 0.99999f;
    const float hand = leftHanded_ ? 1.0f : -1.0f;  // the sign of the viewing direction along Z
    return CMatrix4x4(2 * n / w, 0, -hand * 2 * ox / w, 0,  //
                      0, 2 * n / h, -hand * 2 * oy / h, 0,  //
                      0, 0, hand * q, -n * q,               //
                      0, 0, hand, 0);
}

// A point at the shear depth keeps its place; deeper points move by the shear's cotangent times
// their distance from that depth.
CMatrix4x4 CCamera::OrthographicProjection() const {
    const float w = apertureWidth_, h = apertureHeight_, n = nearZ_, f = farZ_;
    const float zs = f > 0.0f ? 1.0f / (f - n) : 0.0f;
    const float sx = (2 / w) * obliqueCotX_;
    const float sy = (2 / h) * obliqueCotY_;
    const float tx = -apertureOffsetX_ * (2 / w) - sx * obliqueShearDepth_;
    const float ty = -apertureOffsetY_ * (2 / h) - sy * obliqueShearDepth_;
    const float hand = leftHanded_ ? 1.0f : -1.0f;
    return CMatrix4x4(2 / w, 0, hand * sx, tx,  //
                      0, 2 / h, hand * sy, ty,  //
                      0, 0, hand * zs, -n * zs, //
                      0, 0, 0, 1);
}

}  // namespace vekt
