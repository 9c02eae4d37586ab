#pragma once
// CVektSprite: a front-end sprite on a core sprite of the texture manager, which draws every
// sprite in one batch each frame. Removes its core sprite when destroyed.

#include "Mora-Engine/ISprite.h"
#include "Vekt-Render/Interface/ITextureManager.h"

namespace mora {

class CVektSprite final : public ISprite {
public:
    CVektSprite(vekt::ITextureManager* textureManager, vekt::ISprite* coreSprite)
        : textureManager_(textureManager), coreSprite_(coreSprite) {}
    ~CVektSprite() override { textureManager_->RemoveSprite(coreSprite_); }
    CVektSprite(const CVektSprite&) = delete;
    CVektSprite& operator=(const CVektSprite&) = delete;

    float GetX() override { return coreSprite_->GetX(); }
    float GetY() override { return coreSprite_->GetY(); }
    void SetX(float x) override { coreSprite_->SetX(x); }
    void SetY(float y) override { coreSprite_->SetY(y); }
    void SetZ(float z) override { coreSprite_->SetZ(z); }
    void SetPosition(float x, float y) override {
        coreSprite_->SetX(x);
        coreSprite_->SetY(y);
    }
    void MoveX(float distance) override { coreSprite_->MoveX(distance); }
    void MoveY(float distance) override { coreSprite_->MoveY(distance); }
    void Move(float dx, float dy) override {
        coreSprite_->MoveX(dx);
        coreSprite_->MoveY(dy);
    }

private:
    vekt::ITextureManager* textureManager_;
    vekt::ISprite* coreSprite_;
};

}  // namespace mora
