#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "ExpectMaths.h"
#include "ExpectThrows.h"
#include "Vekt-Engine/CCamera.h"

using testing_support::CatchFatal;
using testing_support::ExpectMatrixNear;
using testing_support::ExpectVector;
using namespace vekt;

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// The front end's perspective camera: near 0.1, far 10000, aspect 1.33, 60 degrees.
CCamera FrontEndCamera() { return CCamera(kIdentityMatrix, 0.1f, 10000.0f, 1.33f, kPi / 3, 0.0f, false); }

// Everything a caller can read of a camera, to show that a failed call changed nothing.
struct SSnapshot {
    float values[11];
    bool flags[2];
    CMatrix4x4 projection;

    explicit SSnapshot(const CCamera& camera)
        : values{camera.GetApertureWidth(),      camera.GetApertureHeight(), camera.GetApertureOffsetX(),
                 camera.GetApertureOffsetY(),    camera.GetNearZ(),          camera.GetFarZ(),
                 camera.GetObliqueShearX(),      camera.GetObliqueShearY(),  camera.GetObliqueShearDepth(),
                 camera.GetPosition().z,         camera.GetFOVX()},
          flags{camera.IsOrthographic(), camera.IsProjectionDirty()},
          projection(camera.GetProjectionMatrix()) {}

    bool operator==(const SSnapshot& other) const {
        return std::memcmp(values, other.values, sizeof values) == 0 && flags[0] == other.flags[0] &&
               flags[1] == other.flags[1] && std::memcmp(projection.e, other.projection.e, sizeof projection.e) == 0;
    }
};

// Where a camera's projection puts a point given in camera space, after the division by w.
CVector3 Project(const CCamera& camera, const CVector3& point) {
    const CVector4 clip = camera.GetProjectionMatrix() * CVector4(point.x, point.y, point.z, 1.0f);
    return CVector3(clip.x / clip.w, clip.y / clip.w, clip.z / clip.w);
}

}  // namespace

TEST(Camera, TheFrontEndsDefaultCamera) {
    const CCamera camera = FrontEndCamera();
    const float height = 0.2f * std::tan(kPi / 6);
    EXPECT_NEAR(camera.GetApertureHeight(), 0.11547f, 1e-5f);
    EXPECT_FLOAT_EQ(camera.GetApertureHeight(), height);
    EXPECT_NEAR(camera.GetApertureWidth(), 0.15358f, 1e-5f);
    EXPECT_FLOAT_EQ(camera.GetAspectRatio(), 1.33f);
    EXPECT_FLOAT_EQ(camera.GetFOVY(), kPi / 3);
    EXPECT_FLOAT_EQ(camera.GetNearZ(), 0.1f);
    EXPECT_FLOAT_EQ(camera.GetFarZ(), 10000.0f);
    EXPECT_FALSE(camera.IsOrthographic());
    EXPECT_TRUE(camera.IsProjectionDirty());
    EXPECT_EQ(camera.GetApertureOffsetX(), 0.0f);
    EXPECT_FLOAT_EQ(camera.GetObliqueShearX(), kPi / 2);
    EXPECT_FLOAT_EQ(camera.GetObliqueShearY(), kPi / 2);
    EXPECT_TRUE(camera.GetProjectionMatrix().IsIdentity());  // nothing built before the first Render

    // Taller than wide: the width gets the field of view.
    const CCamera portrait(kOrigin, kOrigin, kZXY, 0.1f, 100.0f, 0.5f, kPi / 3, 0.0f, false);
    EXPECT_FLOAT_EQ(portrait.GetFOVX(), kPi / 3);
    EXPECT_FLOAT_EQ(portrait.GetAspectRatio(), 0.5f);

    const CCamera orthographic(CVector3(1, 2, 3), kOrigin, kZXY, 0.0f, 50.0f, 2.0f, 0.0f, 8.0f, true);
    EXPECT_TRUE(orthographic.IsOrthographic());
    EXPECT_FLOAT_EQ(orthographic.GetApertureWidth(), 8.0f);
    EXPECT_FLOAT_EQ(orthographic.GetApertureHeight(), 4.0f);
    ExpectVector(orthographic.GetPosition(), {1, 2, 3});
    ExpectVector(orthographic.GetScale(), {1, 1, 1});
}

TEST(Camera, ConstructionRejectsWhatCannotMakeAnAperture) {
    struct Case {
        const char* what;
        std::function<void()> make;
        const char* callStack;
    };
    const Case cases[] = {
        {"aspect 0 (there is no current aspect yet)",
         [] { CCamera(kIdentityMatrix, 0.1f, 100.0f, 0.0f, 1.0f, 0.0f, false); }, "vekt::CCamera::CCamera <- "},
        {"negative aspect", [] { CCamera(kIdentityMatrix, 0.1f, 100.0f, -1.0f, 1.0f, 1.0f, true); },
         "vekt::CCamera::CCamera <- "},
        {"NaN aspect", [] { CCamera(kIdentityMatrix, 0.1f, 100.0f, kNaN, 1.0f, 1.0f, true); },
         "vekt::CCamera::CCamera <- "},
        {"fov 0", [] { CCamera(kIdentityMatrix, 0.1f, 100.0f, 1.5f, 0.0f, 1.0f, false); },
         "vekt::CCamera::SetFOVMin <- vekt::CCamera::CCamera <- "},
        {"perspective at near 0", [] { CCamera(kIdentityMatrix, 0.0f, 100.0f, 1.5f, 1.0f, 1.0f, false); },
         "vekt::CCamera::SetFOVY <- vekt::CCamera::SetFOVMin <- vekt::CCamera::CCamera <- "},
        {"negative near", [] { CCamera(kIdentityMatrix, -0.1f, 100.0f, 1.5f, 1.0f, 1.0f, true); },
         "vekt::CCamera::SetNearZ <- vekt::CCamera::CCamera <- "},
        {"NaN far", [] { CCamera(kIdentityMatrix, 0.1f, kNaN, 1.5f, 1.0f, 1.0f, false); },
         "vekt::CCamera::SetFarZ <- vekt::CCamera::CCamera <- "},
        {"orthographic width 0", [] { CCamera(kIdentityMatrix, 0.1f, 100.0f, 1.5f, 1.0f, 0.0f, true); },
         "vekt::CCamera::SetApertureWidth <- vekt::CCamera::CCamera <- "},
        {"bad rotation order",
         [] { CCamera(kOrigin, kOrigin, static_cast<ERotationOrder>(6), 0.1f, 100.0f, 1.5f, 1.0f, 1.0f, false); },
         "vekt::CMatrix4x4::SetRotation <- vekt::CPositionMatrix::CPositionMatrix <- vekt::CCamera::CCamera <- "},
    };
    for (const Case& c : cases) {
        const CFatalException fatal = CatchFatal(c.make);
        EXPECT_EQ(fatal.Message(), "Invalid parameter") << c.what;
        EXPECT_EQ(fatal.CallStack(), c.callStack) << c.what;
    }
}

TEST(Camera, BadSettingsThrowAndChangeNothing) {
    struct Case {
        std::string call;
        std::function<void(CCamera&)> apply;
    };
    const float almostPi = 3.1415918f;
    std::vector<Case> cases = {
        {"SetAperture(0, 1)", [](CCamera& c) { c.SetAperture(0, 1); }},
        {"SetAperture(1, -1)", [](CCamera& c) { c.SetAperture(1, -1); }},
        {"SetAperture(NaN, 1)", [](CCamera& c) { c.SetAperture(kNaN, 1); }},
        {"SetAperture(1, NaN)", [](CCamera& c) { c.SetAperture(1, kNaN); }},
        {"SetFOV(0, 1)", [](CCamera& c) { c.SetFOV(0, 1); }},
        {"SetFOV(1, -1)", [](CCamera& c) { c.SetFOV(1, -1); }},
        {"SetFOV(1, NaN)", [](CCamera& c) { c.SetFOV(1, kNaN); }},
        {"SetNearZ(-1, false)", [](CCamera& c) { c.SetNearZ(-1, false); }},
        {"SetNearZ(NaN, false)", [](CCamera& c) { c.SetNearZ(kNaN, false); }},
        {"SetNearZ(NaN, true)", [](CCamera& c) { c.SetNearZ(kNaN, true); }},
        {"SetNearZ(0, true)", [](CCamera& c) { c.SetNearZ(0, true); }},  // no field of view at distance 0
        {"SetFarZ(-1)", [](CCamera& c) { c.SetFarZ(-1); }},
        {"SetFarZ(NaN)", [](CCamera& c) { c.SetFarZ(kNaN); }},
        {"SetObliqueShear(0, 1)", [](CCamera& c) { c.SetObliqueShear(0, 1); }},
        {"SetObliqueShear(1, 3.2)", [](CCamera& c) { c.SetObliqueShear(1, 3.2f); }},
        {"SetObliqueShear(1e-6, 1)", [](CCamera& c) { c.SetObliqueShear(1e-6f, 1); }},
        {"SetObliqueShear(1, 3.1415918)", [=](CCamera& c) { c.SetObliqueShear(1, almostPi); }},
        {"SetObliqueShear(NaN, 1)", [](CCamera& c) { c.SetObliqueShear(kNaN, 1); }},
        {"SetObliqueShear(1, NaN)", [](CCamera& c) { c.SetObliqueShear(1, kNaN); }},
    };
    // The setters with a size or angle and an aspect share one table of bad pairs.
    const std::pair<const char*, void (CCamera::*)(float, float)> sizeAndAspectSetters[] = {
        {"SetApertureWidth", &CCamera::SetApertureWidth}, {"SetApertureHeight", &CCamera::SetApertureHeight},
        {"SetFOVX", &CCamera::SetFOVX},                   {"SetFOVY", &CCamera::SetFOVY},
        {"SetFOVMax", &CCamera::SetFOVMax},               {"SetFOVMin", &CCamera::SetFOVMin},
        {"SetFOVDiag", &CCamera::SetFOVDiag},
    };
    const std::pair<float, float> badPairs[] = {{0, 1}, {-1, 1}, {kNaN, 1}, {kNaN, 0}, {1, -1}, {1, kNaN}, {-1, 0}};
    for (const auto& [name, setter] : sizeAndAspectSetters) {
        for (const auto& [size, aspect] : badPairs) {
            cases.push_back({std::string(name) + "(" + std::to_string(size) + ", " + std::to_string(aspect) + ")",
                             [setter = setter, size = size, aspect = aspect](CCamera& c) { (c.*setter)(size, aspect); }});
        }
    }

    for (const Case& c : cases) {
        CCamera camera = FrontEndCamera();
        camera.SetApertureOffset(0.01f, 0.02f);
        camera.Render(kIdentityMatrix);
        const SSnapshot before(camera);
        EXPECT_FATAL(c.apply(camera), "Invalid parameter") << c.call;
        EXPECT_TRUE(SSnapshot(camera) == before) << c.call << " changed the camera";
    }

    // Failures carry the setter's name.
    CCamera camera = FrontEndCamera();
    EXPECT_EQ(CatchFatal([&] { camera.SetFOVDiag(-1, 1); }).CallStack(), "vekt::CCamera::SetFOVDiag <- ");

    // A camera whose near distance is 0 cannot keep its fields of view while moving the plane,
    // nor take an aperture from a field of view.
    camera.SetNearZ(0, false);
    camera.Render(kIdentityMatrix);
    const SSnapshot atZero(camera);
    EXPECT_FATAL(camera.SetNearZ(1, true), "Invalid parameter");
    EXPECT_FATAL(camera.SetFOVX(1, 0), "Invalid parameter");
    EXPECT_FATAL(camera.SetFOV(1, 1), "Invalid parameter");
    EXPECT_TRUE(SSnapshot(camera) == atZero);
    camera.SetNearZ(1, false);  // without keepFOV it is an ordinary move of the plane
    EXPECT_FLOAT_EQ(camera.GetNearZ(), 1);
}

TEST(Camera, EveryChangeOfSettingMarksTheProjection) {
    const std::pair<const char*, std::function<void(CCamera&)>> setters[] = {
        {"SetLeftHanded", [](CCamera& c) { c.SetLeftHanded(false); }},
        {"SetAperture", [](CCamera& c) { c.SetAperture(1, 1); }},
        {"SetApertureWidth", [](CCamera& c) { c.SetApertureWidth(1, 0); }},
        {"SetApertureHeight", [](CCamera& c) { c.SetApertureHeight(1, 0); }},
        {"SetApertureOffset", [](CCamera& c) { c.SetApertureOffset(0.1f, 0); }},
        {"SetRelApertureOffset", [](CCamera& c) { c.SetRelApertureOffset(0.1f, 0); }},
        {"SetFOV", [](CCamera& c) { c.SetFOV(1, 1); }},
        {"SetFOVX", [](CCamera& c) { c.SetFOVX(1, 0); }},
        {"SetFOVY", [](CCamera& c) { c.SetFOVY(1, 0); }},
        {"SetFOVMax", [](CCamera& c) { c.SetFOVMax(1, 0); }},
        {"SetFOVMin", [](CCamera& c) { c.SetFOVMin(1, 0); }},
        {"SetFOVDiag", [](CCamera& c) { c.SetFOVDiag(1, 0); }},
        {"SetNearZ", [](CCamera& c) { c.SetNearZ(1, true); }},
        {"SetFarZ", [](CCamera& c) { c.SetFarZ(0); }},
        {"SetOrthographic", [](CCamera& c) { c.SetOrthographic(true); }},
        {"SetObliqueShear", [](CCamera& c) { c.SetObliqueShear(1, 1); }},
        {"SetObliqueShearDepth", [](CCamera& c) { c.SetObliqueShearDepth(3); }},
        {"DollyZoom", [](CCamera& c) { EXPECT_TRUE(c.DollyZoom(1, CVector3(0, 0, 10), 1)); }},
    };
    for (const auto& [name, apply] : setters) {
        CCamera camera = FrontEndCamera();
        camera.Render(kIdentityMatrix);
        ASSERT_FALSE(camera.IsProjectionDirty());
        apply(camera);
        EXPECT_TRUE(camera.IsProjectionDirty()) << name;
    }
}

TEST(Camera, AZeroAspectMeansTheCurrentOne) {
    CCamera camera = FrontEndCamera();
    camera.SetFOVX(1, 0);
    EXPECT_FLOAT_EQ(camera.GetAspectRatio(), 1.33f);
    EXPECT_FLOAT_EQ(camera.GetFOVX(), 1);
    camera.SetFOVX(1, 2);
    EXPECT_FLOAT_EQ(camera.GetApertureWidth(), 2 * camera.GetApertureHeight());
    camera.SetFOVY(0.5f, 0);
    EXPECT_FLOAT_EQ(camera.GetAspectRatio(), 2);
    EXPECT_FLOAT_EQ(camera.GetFOVY(), 0.5f);
    camera.SetFOVDiag(1.2f, 0);
    EXPECT_FLOAT_EQ(camera.GetAspectRatio(), 2);
    EXPECT_FLOAT_EQ(camera.GetFOVDiag(), 1.2f);
    camera.SetApertureWidth(3, 0);
    EXPECT_FLOAT_EQ(camera.GetApertureHeight(), 1.5f);
    camera.SetApertureHeight(3, 0);
    EXPECT_FLOAT_EQ(camera.GetApertureWidth(), 6);
    camera.SetApertureHeight(1, 0.25f);
    EXPECT_FLOAT_EQ(camera.GetApertureWidth(), 0.25f);
    camera.SetFOV(0.4f, 0.8f);
    EXPECT_FLOAT_EQ(camera.GetFOVX(), 0.4f);
    EXPECT_FLOAT_EQ(camera.GetFOVY(), 0.8f);
}

TEST(Camera, FOVMaxAndMinPickTheSideFromTheResolvedAspect) {
    struct Case {
        float currentAspect, aspect;
        bool max;
        bool widthGetsTheAngle;
        float expectedAspect;
    };
    const Case cases[] = {
        {2.0f, 0, true, true, 2.0f},    {0.5f, 0, true, false, 0.5f}, {2.0f, 0, false, false, 2.0f},
        {0.5f, 0, false, true, 0.5f},   {1.0f, 0, true, true, 1.0f},  {1.0f, 0, false, false, 1.0f},
        {0.5f, 3, true, true, 3.0f},    {2.0f, 0.25f, false, true, 0.25f},
    };
    for (const Case& c : cases) {
        CCamera camera = FrontEndCamera();
        camera.SetAperture(c.currentAspect, 1);
        if (c.max) {
            camera.SetFOVMax(0.7f, c.aspect);
        } else {
            camera.SetFOVMin(0.7f, c.aspect);
        }
        SCOPED_TRACE(testing::Message() << "aspect " << c.currentAspect << " argument " << c.aspect
                                        << (c.max ? " max" : " min"));
        EXPECT_FLOAT_EQ(c.widthGetsTheAngle ? camera.GetFOVX() : camera.GetFOVY(), 0.7f);
        EXPECT_FLOAT_EQ(camera.GetAspectRatio(), c.expectedAspect);
    }
}

TEST(Camera, NearDistanceWithAndWithoutKeepingTheFieldOfView) {
    CCamera camera = FrontEndCamera();
    const float fovX = camera.GetFOVX(), fovY = camera.GetFOVY();
    camera.SetNearZ(1, true);
    EXPECT_FLOAT_EQ(camera.GetFOVX(), fovX);
    EXPECT_FLOAT_EQ(camera.GetFOVY(), fovY);
    EXPECT_FLOAT_EQ(camera.GetApertureHeight(), 2 * std::tan(kPi / 6));

    const float width = camera.GetApertureWidth();
    camera.SetNearZ(2, false);
    EXPECT_EQ(camera.GetApertureWidth(), width);
    EXPECT_LT(camera.GetFOVX(), fovX);

    CCamera orthographic(kIdentityMatrix, 0.5f, 100.0f, 2.0f, 0.0f, 4.0f, true);
    orthographic.SetNearZ(5, true);
    EXPECT_EQ(orthographic.GetApertureWidth(), 4.0f);
    EXPECT_EQ(orthographic.GetNearZ(), 5.0f);
}

TEST(Camera, PerspectiveProjection) {
    // Aperture 2 x 1 at near 1, far 3, window shifted 0.5 along X.
    CCamera camera(kIdentityMatrix, 1.0f, 3.0f, 2.0f, 0.0f, 2.0f, true);
    camera.SetOrthographic(false);
    camera.SetApertureOffset(0.5f, 0);
    camera.Render(kIdentityMatrix);
    ExpectMatrixNear(camera.GetProjectionMatrix(), CMatrix4x4(1, 0, -0.5f, 0,  //
                                                              0, 2, 0, 0,      //
                                                              0, 0, 1.5f, -1.5f, 0, 0, 1, 0));
    ExpectVector(Project(camera, CVector3(0.5f, 0, 1)), {0, 0, 0});    // window centre on the near plane
    ExpectVector(Project(camera, CVector3(1.5f, 0.5f, 1)), {1, 1, 0});  // its corner
    ExpectVector(Project(camera, CVector3(1.5f, 0, 3)), {0, 0, 1});    // the far plane

    camera.SetLeftHanded(false);
    camera.Render(kIdentityMatrix);
    ExpectMatrixNear(camera.GetProjectionMatrix(), CMatrix4x4(1, 0, 0.5f, 0,  //
                                                              0, 2, 0, 0,     //
                                                              0, 0, -1.5f, -1.5f, 0, 0, -1, 0));
    ExpectVector(Project(camera, CVector3(0.5f, 0, -1)), {0, 0, 0});
    ExpectVector(Project(camera, CVector3(1.5f, 0, -3)), {0, 0, 1});

    // Without a far plane depth approaches 0.99999.
    camera.SetFarZ(0);
    camera.Render(kIdentityMatrix);
    EXPECT_NEAR(Project(camera, CVector3(0, 0, -1e6f)).z, 0.99999f, 1e-5f);
    EXPECT_LT(Project(camera, CVector3(0, 0, -1e6f)).z, 0.99999f);
}

TEST(Camera, ANegativeFarDistanceAtConstructionMeansNoFarPlane) {
    CCamera perspective(kIdentityMatrix, 1.0f, -1.0f, 2.0f, kPi / 2, 0.0f, false);
    EXPECT_EQ(perspective.GetFarZ(), -1.0f);
    perspective.Render(kIdentityMatrix);
    EXPECT_NEAR(Project(perspective, CVector3(0, 0, 1e6f)).z, 0.99999f, 1e-5f);
    EXPECT_LT(Project(perspective, CVector3(0, 0, 1e6f)).z, 0.99999f);

    CCamera orthographic(kIdentityMatrix, 1.0f, -5.0f, 2.0f, 0.0f, 4.0f, true);
    orthographic.Render(kIdentityMatrix);
    EXPECT_EQ(Project(orthographic, CVector3(0, 0, 1e6f)).z, 0.0f);

    EXPECT_FATAL(perspective.SetFarZ(-1.0f), "Invalid parameter");
}

TEST(Camera, OrthographicProjectionWithObliqueShear) {
    CCamera camera(kIdentityMatrix, 1.0f, 5.0f, 2.0f, 0.0f, 4.0f, true);
    camera.Render(kIdentityMatrix);
    ExpectMatrixNear(camera.GetProjectionMatrix(), CMatrix4x4(0.5f, 0, 0, 0,  //
                                                              0, 1, 0, 0,     //
                                                              0, 0, 0.25f, -0.25f, 0, 0, 0, 1));

    camera.SetObliqueShear(kPi / 4, kPi / 2);  // X sheared by one unit per unit of depth, Y not
    camera.SetObliqueShearDepth(2);
    EXPECT_FLOAT_EQ(camera.GetObliqueShearX(), kPi / 4);
    EXPECT_FLOAT_EQ(camera.GetObliqueShearY(), kPi / 2);
    camera.Render(kIdentityMatrix);
    ExpectVector(Project(camera, CVector3(0, 0, 2)), {0, 0, 0.25f});      // the shear depth stays
    ExpectVector(Project(camera, CVector3(0, 0, 4)), {1, 0, 0.75f});      // two units deeper: 2 across
    ExpectVector(Project(camera, CVector3(2, 1, 1)), {0.5f, 1, 0});       // and one nearer: -1 across

    camera.SetLeftHanded(false);
    camera.SetApertureOffset(1, 0);
    camera.Render(kIdentityMatrix);
    ExpectVector(Project(camera, CVector3(1, 0, -2)), {0, 0, 0.25f});
    ExpectVector(Project(camera, CVector3(1, 0, -4)), {1, 0, 0.75f});

    // A shear beyond a right angle reads back as set.
    camera.SetObliqueShear(3 * kPi / 4, 0.1f);
    EXPECT_FLOAT_EQ(camera.GetObliqueShearX(), 3 * kPi / 4);
    EXPECT_NEAR(camera.GetObliqueShearY(), 0.1f, 1e-6f);

    // Without a far plane every depth maps to 0.
    camera.SetFarZ(0);
    camera.Render(kIdentityMatrix);
    EXPECT_EQ(Project(camera, CVector3(0, 0, -50)).z, 0.0f);
}

TEST(Camera, TheProjectionIsRebuiltOnlyByRender) {
    CCamera camera = FrontEndCamera();
    camera.Render(kIdentityMatrix);
    const CMatrix4x4 first = camera.GetProjectionMatrix();
    camera.SetFOVY(1.2f, 0);
    EXPECT_TRUE(camera.GetProjectionMatrix() == first);
    camera.Render(kIdentityMatrix);
    EXPECT_FALSE(camera.GetProjectionMatrix() == first);
    EXPECT_FALSE(camera.IsProjectionDirty());
}

TEST(Camera, ViewMatrixAndRenderThroughAParent) {
    CPositionNode parent(TranslationMatrix(CVector3(0, 0, 5)));
    CCamera camera(CVector3(1, 2, 3), CVector3(0.2f, 0.4f, 0), kZXY, 0.1f, 100.0f, 1.5f, 1.0f, 0.0f, false);
    CPositionNode child(kIdentityMatrix);
    camera.AttachToParent(&parent);
    child.AttachToParent(&camera);
    parent.Render(kIdentityMatrix);
    EXPECT_FALSE(camera.IsProjectionDirty());
    EXPECT_TRUE(child.AbsMatrix() == camera.AbsMatrix());
    ExpectVector(camera.GetViewMatrix().TransformPoint(CVector3(1, 2, 8)), kOrigin);
    ExpectMatrixNear(camera.GetViewMatrix() * camera.AbsMatrix(), kIdentityMatrix);
}

TEST(Camera, RelativeApertureOffset) {
    CCamera camera = FrontEndCamera();
    camera.SetAperture(4, 2);
    camera.SetRelApertureOffset(0.25f, -0.5f);
    EXPECT_EQ(camera.GetApertureOffsetX(), 1.0f);
    EXPECT_EQ(camera.GetApertureOffsetY(), -1.0f);
    EXPECT_EQ(camera.GetRelApertureOffsetX(), 0.25f);
    EXPECT_EQ(camera.GetRelApertureOffsetY(), -0.5f);
}

TEST(Camera, DollyZoomKeepsTheTargetsSize) {
    CCamera camera = FrontEndCamera();
    camera.Render(kIdentityMatrix);
    const CVector3 target(0, 0, 10);
    // The target's front at depth 9: where its edge lands on screen.
    const float before = Project(camera, camera.GetViewMatrix().TransformPoint(CVector3(1, 0, 9))).x;

    ASSERT_TRUE(camera.DollyZoom(3, target, 1));
    EXPECT_FLOAT_EQ(camera.GetZ(), 3);
    EXPECT_FLOAT_EQ(camera.GetNearZ(), 0.1f * (1 - 3.0f / 9));
    camera.Render(kIdentityMatrix);
    const float after = Project(camera, camera.GetViewMatrix().TransformPoint(CVector3(1, 0, 9))).x;
    EXPECT_FLOAT_EQ(after, before);
    EXPECT_GT(camera.GetFOVY(), kPi / 3);  // closer, so wider

    EXPECT_TRUE(camera.DollyZoom(-3, target, 1));  // and back out again
    EXPECT_FLOAT_EQ(camera.GetZ(), 0);
    EXPECT_NEAR(camera.GetNearZ(), 0.1f, 1e-6f);
}

TEST(Camera, DollyZoomRefusals) {
    struct Case {
        const char* what;
        float distance;
        CVector3 target;
        float radius;
    };
    const Case cases[] = {
        {"target nearer than the near plane", 0.01f, CVector3(0, 0, 0.5f), 0.45f},
        {"target behind the camera", 1, CVector3(0, 0, -10), 1},
        {"onto the target", 9, CVector3(0, 0, 10), 1},
        {"through the target", 20, CVector3(0, 0, 10), 1},
        {"NaN distance", kNaN, CVector3(0, 0, 10), 1},
        {"infinite distance", -std::numeric_limits<float>::infinity(), CVector3(0, 0, 10), 1},
        {"NaN radius", 1, CVector3(0, 0, 10), kNaN},
        {"NaN target", 1, CVector3(0, kNaN, 10), 1},
    };
    for (const Case& c : cases) {
        CCamera camera = FrontEndCamera();
        camera.Render(kIdentityMatrix);
        const SSnapshot before(camera);
        EXPECT_FALSE(camera.DollyZoom(c.distance, c.target, c.radius)) << c.what;
        EXPECT_TRUE(SSnapshot(camera) == before) << c.what;
    }

    CCamera orthographic(kIdentityMatrix, 0.1f, 100.0f, 2.0f, 0.0f, 4.0f, true);
    orthographic.Render(kIdentityMatrix);
    const SSnapshot before(orthographic);
    EXPECT_FALSE(orthographic.DollyZoom(1, CVector3(0, 0, 10), 1));
    EXPECT_TRUE(SSnapshot(orthographic) == before);
}
