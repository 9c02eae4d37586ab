#pragma once
// A camera: a position node that also owns a projection.
//
// The camera looks along its own +Z axis when left-handed (the default) and along -Z when
// right-handed; its view matrix is the rotation-translation inverse of its absolute matrix, so a
// camera should not be scaled. The projection is described by the aperture, a view window lying
// on the near clip plane, with the near and far clip distances, an optional offset of the window,
// and for orthographic views an optional oblique shear. Fields of view are not stored: every
// field-of-view operation converts to and from the aperture through the near distance.
//
// The projection matrix is rebuilt lazily during the camera's Render in the scene update, and
// only when a setting changed; GetProjectionMatrix returns it as last built, so a change made
// after this frame's update shows from the next update on.
//
// In every aspect argument (width / height), 0 stands for the current aspect ratio, taken before
// the change. Bad arguments throw "Invalid parameter" and leave the camera unchanged; each check
// is written so that NaN fails it. Angles are radians.

#include "Vekt-Common/CMatrix4x4.h"
#include "Vekt-Engine/Interface/IPositionNode.h"

namespace vekt {

class ICamera : public virtual IPositionNode {
public:
    // The world-to-camera matrix: RotTransInverse of the absolute matrix.
    virtual CMatrix4x4 GetViewMatrix() const = 0;
    // The projection as last calculated (by the camera's Render).
    virtual CMatrix4x4 GetProjectionMatrix() const = 0;
    // Depth grows along +Z (true) or -Z (false).
    virtual void SetLeftHanded(bool leftHanded) = 0;

    // The view window on the near plane.
    virtual float GetApertureWidth() const = 0;
    virtual float GetApertureHeight() const = 0;
    // Width / height.
    virtual float GetAspectRatio() const = 0;
    // Both sides > 0.
    virtual void SetAperture(float width, float height) = 0;
    // width > 0, aspect >= 0; the height follows from the aspect.
    virtual void SetApertureWidth(float width, float aspect) = 0;
    // height > 0, aspect >= 0; the width follows from the aspect.
    virtual void SetApertureHeight(float height, float aspect) = 0;

    // The shift of the window's centre, in the aperture's units or relative to its size.
    virtual float GetApertureOffsetX() const = 0;
    virtual float GetApertureOffsetY() const = 0;
    virtual float GetRelApertureOffsetX() const = 0;
    virtual float GetRelApertureOffsetY() const = 0;
    virtual void SetApertureOffset(float x, float y) = 0;
    virtual void SetRelApertureOffset(float x, float y) = 0;

    // Full angles of view across the width, the height and the diagonal.
    virtual float GetFOVX() const = 0;
    virtual float GetFOVY() const = 0;
    virtual float GetFOVDiag() const = 0;
    // The field-of-view setters turn angles into an aperture through the near distance, which
    // must be above 0 for them (at 0 the window would collapse to nothing).
    // Both > 0. Angles of pi or more are accepted and give a negative aperture.
    virtual void SetFOV(float fovX, float fovY) = 0;
    // fov > 0 across the width (SetFOVX) or the height (SetFOVY); the other side follows from
    // the aspect (>= 0).
    virtual void SetFOVX(float fov, float aspect) = 0;
    virtual void SetFOVY(float fov, float aspect) = 0;
    // fov > 0 across the longer side (SetFOVMax) or the shorter one (SetFOVMin) of the given aspect.
    virtual void SetFOVMax(float fov, float aspect) = 0;
    virtual void SetFOVMin(float fov, float aspect) = 0;
    // fov > 0 across the diagonal, with the given aspect (>= 0).
    virtual void SetFOVDiag(float fov, float aspect) = 0;

    virtual float GetNearZ() const = 0;
    virtual float GetFarZ() const = 0;
    // z >= 0. With keepFOV a perspective camera scales its aperture with the near distance so
    // that the fields of view stay; that needs a current and a new distance above 0. Without it
    // the aperture stays and the fields of view change.
    virtual void SetNearZ(float z, bool keepFOV) = 0;
    // z >= 0; 0 means no far plane (depth then approaches 0.99999 at infinite distance).
    virtual void SetFarZ(float z) = 0;

    virtual bool IsOrthographic() const = 0;
    virtual void SetOrthographic(bool orthographic) = 0;

    // The oblique shear of an orthographic projection, as angles between the view direction
    // and the shear, in (0, pi); pi/2 while there is none.
    virtual float GetObliqueShearX() const = 0;
    virtual float GetObliqueShearY() const = 0;
    // Each angle strictly between 1e-6 and 3.1415918.
    virtual void SetObliqueShear(float angleX, float angleY) = 0;
    // The depth that the shear leaves in place.
    virtual float GetObliqueShearDepth() const = 0;
    virtual void SetObliqueShearDepth(float depth) = 0;

    // Moves the camera distance along its own Z axis and narrows or widens the near distance so
    // that target, a sphere of radius, keeps its size on screen. Returns false and changes
    // nothing for an orthographic camera, a target nearer than the near plane, or a move that
    // would leave no valid near distance (through the target, or non-finite).
    virtual bool DollyZoom(float distance, const CVector3& target, float radius) = 0;
};

}  // namespace vekt
