#include "3DEngine/IrrlichtSceneNode.h"

#include <irrlicht.h>

#include <cmath>
#include <vector>

#include "3DEngine/IrrlichtModel.h"
#include "Mora-Engine/CMoraException.h"

namespace mora {

namespace {

using irr::core::vector3df;

void UpdateChain(irr::scene::ISceneNode* node) {
    if (node == nullptr) return;
    UpdateChain(node->getParent());
    node->updateAbsolutePosition();
}

// An angle wrapped into [0, 360).
float WrapDegrees(float degrees) {
    float wrapped = std::fmod(degrees, 360.0f);
    if (wrapped < 0.0f) wrapped += 360.0f;
    return wrapped >= 360.0f ? 0.0f : wrapped;
}

vector3df UnitAxis(const irr::core::matrix4& matrix, int column) {
    const float* m = matrix.pointer();
    return vector3df(m[4 * column], m[4 * column + 1], m[4 * column + 2]).normalize();
}

// Takes from node and everything below it the collision animators whose world is `world`.
void RemoveCollisionsWith(irr::scene::ISceneNode* node, const irr::scene::ITriangleSelector* world) {
    std::vector<irr::scene::ISceneNodeAnimator*> colliding;
    for (irr::scene::ISceneNodeAnimator* animator : node->getAnimators()) {
        if (animator->getType() != irr::scene::ESNAT_COLLISION_RESPONSE) continue;
        if (static_cast<irr::scene::ISceneNodeAnimatorCollisionResponse*>(animator)->getWorld() == world)
            colliding.push_back(animator);
    }
    for (irr::scene::ISceneNodeAnimator* animator : colliding) node->removeAnimator(animator);
    for (irr::scene::ISceneNode* child : node->getChildren()) RemoveCollisionsWith(child, world);
}

}  // namespace

CIrrlichtSceneNode::CIrrlichtSceneNode(irr::scene::ISceneNode* node, irr::scene::ISceneManager* sceneManager)
    : node_(node), sceneManager_(sceneManager) {
    node_->grab();
}

CIrrlichtSceneNode::~CIrrlichtSceneNode() {
    // A node's triangle selector reads the node itself; nodes that collide with it must let go of
    // it before the node goes.
    if (irr::scene::ITriangleSelector* selector = node_->getTriangleSelector())
        RemoveCollisionsWith(sceneManager_->getRootSceneNode(), selector);
    // Parent links never own: children of a removed node stay in the scene, at the root.
    std::vector<irr::scene::ISceneNode*> orphans;
    for (auto* child : node_->getChildren()) orphans.push_back(child);
    for (auto* child : orphans) child->setParent(sceneManager_->getRootSceneNode());
    node_->remove();
    node_->drop();
}

void CIrrlichtSceneNode::UpdateAbsolute() const { UpdateChain(node_); }

vector3df CIrrlichtSceneNode::WorldPosition() const {
    UpdateAbsolute();
    return node_->getAbsolutePosition();
}

vector3df CIrrlichtSceneNode::ToParentSpace(const vector3df& world) const {
    irr::scene::ISceneNode* parent = node_->getParent();
    if (parent == nullptr) return world;
    UpdateChain(parent);
    irr::core::matrix4 toParent;
    if (!parent->getAbsoluteTransformation().getInverse(toParent)) {
        // A parent scaled to nothing has no inverse: shift by the difference instead.
        return node_->getPosition() + (world - node_->getAbsolutePosition());
    }
    vector3df local = world;
    toParent.transformVect(local);
    return local;
}

void CIrrlichtSceneNode::SetWorldPosition(const vector3df& world) { node_->setPosition(ToParentSpace(world)); }

float CIrrlichtSceneNode::GetX() { return WorldPosition().X; }
float CIrrlichtSceneNode::GetY() { return WorldPosition().Y; }
float CIrrlichtSceneNode::GetZ() { return WorldPosition().Z; }

void CIrrlichtSceneNode::SetWorldComponent(float vector3df::*axis, float value) {
    vector3df world = WorldPosition();
    world.*axis = value;
    SetWorldPosition(world);
}

void CIrrlichtSceneNode::SetX(float x) { SetWorldComponent(&vector3df::X, x); }
void CIrrlichtSceneNode::SetY(float y) { SetWorldComponent(&vector3df::Y, y); }
void CIrrlichtSceneNode::SetZ(float z) { SetWorldComponent(&vector3df::Z, z); }

void CIrrlichtSceneNode::SetPosition(float x, float y, float z) { SetWorldPosition({x, y, z}); }

float CIrrlichtSceneNode::GetLocalX() { return node_->getPosition().X; }
float CIrrlichtSceneNode::GetLocalY() { return node_->getPosition().Y; }
float CIrrlichtSceneNode::GetLocalZ() { return node_->getPosition().Z; }

void CIrrlichtSceneNode::SetLocalComponent(float vector3df::*axis, float value) {
    vector3df local = node_->getPosition();
    local.*axis = value;
    node_->setPosition(local);
}

void CIrrlichtSceneNode::SetLocalX(float x) { SetLocalComponent(&vector3df::X, x); }
void CIrrlichtSceneNode::SetLocalY(float y) { SetLocalComponent(&vector3df::Y, y); }
void CIrrlichtSceneNode::SetLocalZ(float z) { SetLocalComponent(&vector3df::Z, z); }

void CIrrlichtSceneNode::SetLocalPosition(float x, float y, float z) { node_->setPosition({x, y, z}); }

void CIrrlichtSceneNode::MoveX(float distance) { Move(distance, 0.0f, 0.0f); }
void CIrrlichtSceneNode::MoveY(float distance) { Move(0.0f, distance, 0.0f); }
void CIrrlichtSceneNode::MoveZ(float distance) { Move(0.0f, 0.0f, distance); }

void CIrrlichtSceneNode::Move(float dx, float dy, float dz) { node_->setPosition(node_->getPosition() + vector3df(dx, dy, dz)); }

void CIrrlichtSceneNode::MoveLocalX(float distance) { MoveLocal(distance, 0.0f, 0.0f); }
void CIrrlichtSceneNode::MoveLocalY(float distance) { MoveLocal(0.0f, distance, 0.0f); }
void CIrrlichtSceneNode::MoveLocalZ(float distance) { MoveLocal(0.0f, 0.0f, distance); }

void CIrrlichtSceneNode::MoveLocal(float dx, float dy, float dz) {
    // The node's own axes, without its scale: a distance stays a distance.
    const irr::core::matrix4 local = node_->getRelativeTransformation();
    const vector3df step = UnitAxis(local, 0) * dx + UnitAxis(local, 1) * dy + UnitAxis(local, 2) * dz;
    node_->setPosition(node_->getPosition() + step);
}

void CIrrlichtSceneNode::ResetRotation() { node_->setRotation({0.0f, 0.0f, 0.0f}); }

void CIrrlichtSceneNode::LookAt(float x, float y, float z) {
    const vector3df direction = ToParentSpace({x, y, z}) - node_->getPosition();
    if (direction.getLengthSQ() == 0.0f) return;  // no direction to face
    node_->setRotation(direction.getHorizontalAngle());
}

void CIrrlichtSceneNode::LookAt(ISceneNode& target) { LookAt(target.GetX(), target.GetY(), target.GetZ()); }

void CIrrlichtSceneNode::Rotate(float vector3df::*axis, float degrees) {
    vector3df rotation = node_->getRotation();
    rotation.*axis = WrapDegrees(rotation.*axis + degrees);
    node_->setRotation(rotation);
}

void CIrrlichtSceneNode::RotateX(float degrees) { Rotate(&vector3df::X, degrees); }
void CIrrlichtSceneNode::RotateY(float degrees) { Rotate(&vector3df::Y, degrees); }
void CIrrlichtSceneNode::RotateZ(float degrees) { Rotate(&vector3df::Z, degrees); }

void CIrrlichtSceneNode::RotateLocalX(float) { MORA_WARNING("Local rotation is not supported for Irrlicht devices"); }
void CIrrlichtSceneNode::RotateLocalY(float) { MORA_WARNING("Local rotation is not supported for Irrlicht devices"); }
void CIrrlichtSceneNode::RotateLocalZ(float) { MORA_WARNING("Local rotation is not supported for Irrlicht devices"); }

void CIrrlichtSceneNode::Scale(float factor) { node_->setScale(node_->getScale() * factor); }

void CIrrlichtSceneNode::ScaleComponent(float vector3df::*axis, float factor) {
    vector3df scale = node_->getScale();
    scale.*axis *= factor;
    node_->setScale(scale);
}

void CIrrlichtSceneNode::ScaleX(float factor) { ScaleComponent(&vector3df::X, factor); }
void CIrrlichtSceneNode::ScaleY(float factor) { ScaleComponent(&vector3df::Y, factor); }
void CIrrlichtSceneNode::ScaleZ(float factor) { ScaleComponent(&vector3df::Z, factor); }

void CIrrlichtSceneNode::ResetScale() { node_->setScale({1.0f, 1.0f, 1.0f}); }

// Irrlicht keeps its matrices in the same memory order as ours: position in elements 12 to 14.
void CIrrlichtSceneNode::GetMatrix(float matrix[16]) {
    const irr::core::matrix4 local = node_->getRelativeTransformation();
    for (int i = 0; i < 16; ++i) matrix[i] = local[i];
}

void CIrrlichtSceneNode::SetMatrix(const float matrix[16]) {
    irr::core::matrix4 local;
    local.setM(matrix);
    node_->setPosition(local.getTranslation());
    node_->setRotation(local.getRotationDegrees());
}

bool CIrrlichtSceneNode::IsAncestorOrSelf(const irr::scene::ISceneNode* candidate) const {
    for (const irr::scene::ISceneNode* node = candidate; node != nullptr; node = node->getParent()) {
        if (node == node_) return true;
    }
    return false;
}

bool CIrrlichtSceneNode::AttachToParent(ISceneNode* parent) {
    auto* irrlichtParent = dynamic_cast<CIrrlichtSceneNode*>(parent);
    // Only nodes of the same scene can be linked, and never into a loop.
    if (irrlichtParent == nullptr || irrlichtParent->sceneManager_ != sceneManager_) return false;
    if (IsAncestorOrSelf(irrlichtParent->node_)) return false;
    node_->setParent(irrlichtParent->node_);
    return true;
}

bool CIrrlichtSceneNode::DetachFromParent() {
    node_->setParent(sceneManager_->getRootSceneNode());
    return true;
}

bool CIrrlichtSceneNode::EnableCollisions(IModel* world, float gravity, float radiusX, float radiusY, float radiusZ) {
    auto* worldModel = dynamic_cast<CIrrlichtModel*>(world);
    if (worldModel == nullptr) return false;
    irr::scene::ITriangleSelector* selector = worldModel->GetIrrlichtNode()->getTriangleSelector();
    if (selector == nullptr) return false;

    vector3df radius(radiusX, radiusY, radiusZ);
    if (radiusX == 0.0f && radiusY == 0.0f && radiusZ == 0.0f) {
        const irr::core::aabbox3df box = node_->getBoundingBox();
        radius = box.MaxEdge - box.getCenter();
    }
    irr::scene::ISceneNodeAnimator* response =
        sceneManager_->createCollisionResponseAnimator(selector, node_, radius, vector3df(0.0f, gravity * 10.0f, 0.0f));
    node_->addAnimator(response);
    response->drop();
    return true;
}

}  // namespace mora
