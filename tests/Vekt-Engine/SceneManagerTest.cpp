#include <gtest/gtest.h>

#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "ExpectMaths.h"
#include "ExpectThrows.h"
#include "Vekt-Engine/CCamera.h"
#include "Vekt-Engine/CSceneManager.h"

using testing_support::CatchFatal;
using testing_support::ExpectMatrixNear;
using namespace vekt;

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

ICamera* AddCamera(ISceneManager& scene, const CVector3& position) {
    return scene.CreateCamera(position, CVector3(0, 0, 0), kZXY, 0.1f, 10000.0f, 1.33f, kPi / 3, 0.0f, false);
}

// A node made outside the scene manager that records, in a shared log, each time it is rendered
// (with the matrix its parent passed) and each time a parent's destructor lets it go.
class CRecorder : public CPositionNode {
public:
    CRecorder(std::string name, std::vector<std::string>* log) : CPositionNode(kIdentityMatrix), name_(name), log_(log) {}

    void Render(const CMatrix4x4& parentAbsMatrix) override {
        log_->push_back("render " + name_);
        parentMatrices.push_back(parentAbsMatrix);
        CPositionNode::Render(parentAbsMatrix);
    }
    void DetachFromParent() override {
        if (GetParent() != nullptr && GetParent() != this) log_->push_back("released " + name_);
        CPositionNode::DetachFromParent();
    }

    std::vector<CMatrix4x4> parentMatrices;

private:
    std::string name_;
    std::vector<std::string>* log_;
};

}  // namespace

TEST(SceneManager, CreatedCamerasAreOwnedInCreationOrder) {
    CSceneManager scene;
    ICamera* first = AddCamera(scene, CVector3(1, 2, 3));
    ICamera* second = scene.CreateCamera(TranslationMatrix(CVector3(4, 5, 6)), 0.1f, 100.0f, 1.0f, 1.0f, 0.0f, false);
    ASSERT_EQ(scene.Nodes().size(), 2u);
    EXPECT_EQ(scene.Nodes()[0].get(), dynamic_cast<CPositionNode*>(first));
    EXPECT_EQ(scene.Nodes()[1].get(), dynamic_cast<CPositionNode*>(second));
    EXPECT_EQ(first->GetParent(), nullptr);
    EXPECT_FLOAT_EQ(second->GetZ(), 6.0f);
}

TEST(SceneManager, FailedCreationPassesOnAndAddsNothing) {
    CSceneManager scene;
    AddCamera(scene, CVector3(0, 0, 0));
    // An aspect of 0 has no aperture yet to stand for.
    const CFatalException failure = CatchFatal([&] {
        scene.CreateCamera(CVector3(0, 0, 0), CVector3(0, 0, 0), kZXY, 0.1f, 100.0f, 0.0f, 1.0f, 0.0f, false);
    });
    EXPECT_EQ(failure.Message(), "Invalid parameter");
    EXPECT_NE(failure.CallStack().find("vekt::CCamera::CCamera <- vekt::CSceneManager::CreateCamera"),
              std::string::npos)
        << failure.CallStack();
    EXPECT_EQ(scene.Nodes().size(), 1u);
}

TEST(SceneManager, RemovingRefusesWhatItDoesNotHold) {
    CSceneManager scene;
    CSceneManager other;
    ICamera* kept = AddCamera(scene, CVector3(0, 0, 0));
    ICamera* foreign = AddCamera(other, CVector3(0, 0, 0));
    EXPECT_FATAL(scene.RemoveCamera(nullptr), "Invalid parameter");
    // Deleting another manager's camera would free it twice.
    EXPECT_FATAL(scene.RemoveCamera(foreign), "Invalid parameter");
    EXPECT_EQ(scene.Nodes().size(), 1u);
    EXPECT_EQ(other.Nodes().size(), 1u);

    scene.RemoveCamera(kept);
    EXPECT_TRUE(scene.Nodes().empty());
    EXPECT_FATAL(scene.RemoveCamera(kept), "Invalid parameter") << "a second removal finds nothing";
}

TEST(SceneManager, RemovalDetachesTheCameraFromItsTree) {
    CSceneManager scene;
    ICamera* parent = AddCamera(scene, CVector3(0, 0, 0));
    ICamera* middle = AddCamera(scene, CVector3(0, 0, 0));
    ICamera* child = AddCamera(scene, CVector3(0, 0, 0));
    middle->AttachToParent(parent);
    child->AttachToParent(middle);
    scene.RemoveCamera(middle);
    EXPECT_EQ(child->GetParent(), nullptr);
    EXPECT_TRUE(dynamic_cast<CPositionNode*>(parent)->Children().Empty());
    ASSERT_EQ(scene.Nodes().size(), 2u);
}

TEST(SceneManager, UpdateRendersRootsInCreationOrderAndChildrenOnceThroughTheirParent) {
    std::vector<std::string> log;
    CSceneManager scene;
    ICamera* a = AddCamera(scene, CVector3(1, 0, 0));
    ICamera* b = AddCamera(scene, CVector3(0, 2, 0));
    ICamera* c = AddCamera(scene, CVector3(0, 0, 3));
    CRecorder underA("under a", &log), underB("under b", &log), underC("under c", &log);
    underA.AttachToParent(a);
    c->AttachToParent(a);  // c is created last but reached through a, the first root
    underB.AttachToParent(b);
    underC.AttachToParent(c);

    scene.Update();
    EXPECT_EQ(log, (std::vector<std::string>{"render under a", "render under c", "render under b"}));
    ASSERT_EQ(underC.parentMatrices.size(), 1u);
    ExpectMatrixNear(underC.parentMatrices[0], TranslationMatrix(CVector3(1, 0, 3)));
    ExpectMatrixNear(c->AbsMatrix(), TranslationMatrix(CVector3(1, 0, 3)));
    EXPECT_FALSE(dynamic_cast<CCamera*>(c)->IsProjectionDirty()) << "every camera's projection is calculated";
}

TEST(SceneManager, AChildCreatedFirstIsStillUpdatedAfterItsParent) {
    CSceneManager scene;
    ICamera* child = AddCamera(scene, CVector3(0, 0, 1));
    ICamera* parent = AddCamera(scene, CVector3(5, 0, 0));
    child->AttachToParent(parent);
    scene.Update();
    ExpectMatrixNear(child->AbsMatrix(), TranslationMatrix(CVector3(5, 0, 1)));
}

TEST(SceneManager, DestructionDeletesTheLastCreatedFirst) {
    struct Case {
        bool parentFirst;
        std::vector<std::string> expected;
    };
    // Each camera lets its recorder go when it is deleted, so the log shows the deletion order.
    const Case cases[] = {
        {true, {"released child's", "released parent's"}},
        {false, {"released parent's", "released child's"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> log;
        CRecorder parentsRecorder("parent's", &log), childsRecorder("child's", &log);
        {
            auto scene = std::unique_ptr<ISceneManager>(CreateSceneManager());
            ICamera* first = AddCamera(*scene, CVector3(0, 0, 0));
            ICamera* second = AddCamera(*scene, CVector3(0, 0, 0));
            ICamera* parent = c.parentFirst ? first : second;
            ICamera* child = c.parentFirst ? second : first;
            child->AttachToParent(parent);
            parentsRecorder.AttachToParent(parent);
            childsRecorder.AttachToParent(child);
        }
        EXPECT_EQ(log, c.expected) << "parent created first: " << c.parentFirst;
        EXPECT_EQ(parentsRecorder.GetParent(), nullptr);
        EXPECT_EQ(childsRecorder.GetParent(), nullptr);
    }
}

TEST(SceneManager, UpdateAllocatesNothing) {
    CSceneManager scene;
    std::vector<ICamera*> cameras;
    for (int i = 0; i < 20; ++i) cameras.push_back(AddCamera(scene, CVector3(float(i), 0, 0)));
    for (int i = 1; i < 20; i += 2) cameras[i]->AttachToParent(cameras[i - 1]);
    const std::size_t before = allocation_counter::Allocations();
    for (int frame = 0; frame < 3; ++frame) {
        cameras[0]->SetNearZ(0.2f + 0.1f * frame, true);
        scene.Update();
    }
    EXPECT_EQ(allocation_counter::Allocations(), before);
}
