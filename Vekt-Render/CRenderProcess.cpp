#include "Vekt-Render/CRenderProcess.h"

namespace vekt {

void CRenderProcess::Start(const SRenderContext&) {}

void CRenderProcess::Finish() {}

}  // namespace vekt
