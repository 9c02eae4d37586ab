#pragma once
// The tools' stand-in for the engine's textures: a resource type with which a resource manager
// looks texture files up as the engine does, without a device to load them on.

#include "Vekt-Render/CResource.h"

namespace tools {

class CTextureFile : public vekt::CResource {
public:
    CTextureFile(vekt::IRenderDevice*, const vekt::SResourceSpec& description) : CResource(description) {}
};

}  // namespace tools
