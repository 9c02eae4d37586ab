#pragma once
// A sprite on Direct3D 9: the image of a texture of the texture manager, queued in the manager's
// ID3DXSprite batch at a screen position. The texture stays with the manager when the sprite goes.

#include <string>

#include "Platform/D3D9/D3D9.h"
#include "Platform/D3DX9/D3DX9Sprite.h"
#include "Vekt-Common/BaseMath.h"
#include "Vekt-Render/CSprite.h"

namespace vekt {

class ITexture;
class ITextureManager;

class CSpriteDX : public CSprite {
public:
    // Shows the image file (as a texture of group 0, allocated at once) at `position`, in pixels
    // with z as the depth. A CErrorException carrying kResourceNotFound when the image cannot be
    // made into a texture or loaded. Neither the batch nor the manager is owned.
    CSpriteDX(ID3DXSprite* batch, ITextureManager* textureManager, const std::string& fileName,
              const CVector3& position);

    float GetX() const override { return position_.x; }
    float GetY() const override { return position_.y; }
    void SetX(float x) override { position_.x = x; }
    void SetY(float y) override { position_.y = y; }
    void SetZ(float z) override { position_.z = z; }
    void SetPosition(float x, float y) override {
        position_.x = x;
        position_.y = y;
    }
    void MoveX(float distance) override { position_.x += distance; }
    void MoveY(float distance) override { position_.y += distance; }
    void Move(float dx, float dy) override {
        position_.x += dx;
        position_.y += dy;
    }
    void Draw() override;

    ITexture* GetTexture() const { return texture_; }
    const RECT& GetSourceRect() const { return source_; }
    float GetZ() const { return position_.z; }

private:
    ID3DXSprite* batch_;
    ITextureManager* textureManager_;
    ITexture* texture_ = nullptr;
    RECT source_ = {};
    D3DXVECTOR3 position_;
    D3DXVECTOR3 centre_ = {0.0f, 0.0f, 0.0f};
    D3DCOLOR colour_ = 0xFFFFFFFF;
};

}  // namespace vekt
