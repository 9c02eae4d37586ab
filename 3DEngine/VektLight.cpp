#include "3DEngine/VektLight.h"

#include "Mora-Engine/CMoraException.h"

namespace mora {

// The base keeps the address of point_, which is built right after it and read only later.
CVektLight::CVektLight() : CVektSceneNode(&point_), point_(vekt::kIdentityMatrix) {}

void CVektLight::SetMatrix(const float matrix[16]) {
    if (matrix == nullptr) MORA_THROW("Attempt to use a null matrix");
    point_.SetPosition({matrix[12], matrix[13], matrix[14]});
}

}  // namespace mora
