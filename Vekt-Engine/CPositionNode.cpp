#include "Vekt-Engine/CPositionNode.h"

#include "Vekt-Common/Interface/Exceptions.h"

namespace vekt {

CPositionNode::CPositionNode(const CMatrix4x4& matrix) : matrix_(matrix), absMatrix_(matrix) {}

CPositionNode::CPositionNode(const CVector3& position, const CVector3& angles, ERotationOrder order,
                             const CVector3& scale) {
    VEKT_GUARD("vekt::CPositionNode::CPositionNode", [&] {
        matrix_ = CPositionMatrix(position, angles, order, scale);
        absMatrix_ = matrix_;
    });
}

CPositionNode::~CPositionNode() {
    while (!children_.Empty()) DetachFirstChild();
    DetachFromParent();
}

CVector3 CPositionNode::GetRotation(ERotationOrder order) const {
    return VEKT_GUARD("vekt::CPositionNode::GetRotation", [&] { return matrix_.GetRotation(order); });
}

void CPositionNode::SetRotation(const CVector3& angles, ERotationOrder order) {
    VEKT_GUARD("vekt::CPositionNode::SetRotation", [&] { matrix_.SetRotation(angles, order); });
}

// While a link is being made or broken, the node that started it marks itself as its own parent;
// the other side then only updates its list instead of calling back.

void CPositionNode::AttachToParent(IPositionNode* parent) {
    VEKT_GUARD("vekt::CPositionNode::AttachToParent", [&] {
        if (parent == nullptr) VEKT_FATAL("Invalid parameter");
        if (parent == this || parent == parent_) return;
        // Attaching to a node of this subtree would make the tree a loop that Render never leaves.
        if (IsAncestorOf(parent)) VEKT_FATAL("Invalid parameter");
        if (parent_ != nullptr) DetachFromParent();
        parent_ = this;
        parent->AddChild(this);
        parent_ = parent;
    });
}

void CPositionNode::AddChild(IPositionNode* child) {
    VEKT_GUARD("vekt::CPositionNode::AddChild", [&] {
        if (child == nullptr) VEKT_FATAL("Invalid parameter");
        if (child->GetParent() == child) {
            children_.Append(child);
        } else {
            child->AttachToParent(this);
        }
    });
}

void CPositionNode::DetachFromParent() {
    VEKT_GUARD("vekt::CPositionNode::DetachFromParent", [&] {
        if (parent_ == nullptr) return;
        IPositionNode* const parent = parent_;
        parent_ = this;
        parent->RemoveChild(this);
        parent_ = nullptr;
    });
}

void CPositionNode::RemoveChild(IPositionNode* child) {
    VEKT_GUARD("vekt::CPositionNode::RemoveChild", [&] {
        if (child == nullptr) return;
        IPositionNode* const childsParent = child->GetParent();
        if (childsParent == child) {
            children_.Remove(child);
        } else if (childsParent == this) {
            child->DetachFromParent();
        }
    });
}

void CPositionNode::RemoveAllChildren() {
    VEKT_GUARD("vekt::CPositionNode::RemoveAllChildren", [&] {
        while (!children_.Empty()) DetachFirstChild();
    });
}

void CPositionNode::DetachFirstChild() {
    IPositionNode* const child = children_.First();
    child->DetachFromParent();
    // A child that did not come back to unlink itself must still leave, or the loops that empty
    // the list would never end.
    children_.Remove(child);
}

bool CPositionNode::IsAncestorOf(const IPositionNode* node) const {
    while (node != nullptr) {
        if (node == this) return true;
        const IPositionNode* const parent = node->GetParent();
        if (parent == node) return false;  // mid-attach: the chain above it is not settled yet
        node = parent;
    }
    return false;
}

void CPositionNode::UpdateAbsMatrix() {
    absMatrix_ = parent_ != nullptr ? parent_->AbsMatrix() * matrix_ : matrix_;
}

void CPositionNode::Render(const CMatrix4x4& parentAbsMatrix) {
    VEKT_GUARD("vekt::CPositionNode::Render", [&] {
        ComputeAbsMatrix(parentAbsMatrix);
        RenderChildren();
    });
}

void CPositionNode::RenderChildren() {
    // The next sibling is read before the call, so a child may detach itself while rendering.
    for (IPositionNode* child = children_.First(); child != nullptr;) {
        IPositionNode* const next = CChildList::Next(child);
        child->Render(absMatrix_);
        child = next;
    }
}

}  // namespace vekt
