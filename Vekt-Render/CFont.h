#pragma once
// A font of the texture manager; the API font draws and measures the text.

#include "Vekt-Render/Interface/IFont.h"

namespace vekt {

class CFont : public IFont {};

}  // namespace vekt
