#pragma once
// A render process: one way of drawing, made by the render manager for one process spec. A bucket
// starts it once per frame before its primitives and finishes it after them; in between, the
// process is given each primitive's node matrices and record before the primitive is drawn.

#include "Vekt-Render/Interface/RenderTypes.h"

namespace vekt {

class CRenderProcess {
public:
    virtual ~CRenderProcess() = default;

    virtual const SRenderProcessSpec& GetSpec() const = 0;
    // Sets up the device for the bucket's primitives (nothing by default).
    virtual void Start(const SRenderContext& context);
    // Ends the bucket's primitives (nothing by default).
    virtual void Finish();
    // Sets what changes from one primitive to the next.
    virtual void SetPrimitiveData(NodeMatrixHolder matrices, const SRenderRecord& record) = 0;
};

}  // namespace vekt
