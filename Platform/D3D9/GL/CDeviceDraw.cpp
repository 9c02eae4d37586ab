// The device: drawing. A draw applies whatever state changed since the previous one, checks that
// it reads only vertices and indices that exist, and issues one GL draw call.

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <algorithm>

#include "Platform/D3D9/GL/CDevice.h"
#include "Platform/D3D9/GL/CIndexBuffer.h"
#include "Platform/D3D9/GL/CPixelShader.h"
#include "Platform/D3D9/GL/CShaderProgram.h"
#include "Platform/D3D9/GL/CVertexBuffer.h"
#include "Platform/D3D9/GL/CVertexDeclaration.h"
#include "Platform/D3D9/GL/CVertexShader.h"
#include "Platform/D3D9/GL/StateTable.h"
#include "Platform/D3D9/GL/TestSeams.h"

namespace d3d9 {

void CDevice::ForgetShader(std::uint32_t serial) {
    for (auto it = programs_.begin(); it != programs_.end();) {
        const bool uses = it->first.vertexSerial == serial || it->first.pixelSerial == serial;
        if (!uses) {
            ++it;
            continue;
        }
        if (it->second != nullptr) {
            if (it->second.get() == program_) program_ = nullptr;
            gl_.ForgetProgram(it->second->Id());
        }
        it = programs_.erase(it);
    }
    if (program_ == nullptr) dirty_ |= kDirtyProgram;
}

bool CDevice::AlphaTestEnabled() const { return renderStates_[D3DRS_ALPHATESTENABLE] != FALSE; }

HRESULT CDevice::BindProgram() {
    // The layer draws with shaders only.
    if (vertexShader_ == nullptr || pixelShader_ == nullptr) return D3DERR_INVALIDCALL;
    const SProgramKey key{vertexShader_->Serial(), pixelShader_->Serial(), AlphaTestEnabled()};
    auto found = programs_.find(key);
    if (found == programs_.end()) {
        std::string log;
        auto program = CShaderProgram::Link(gl_, vertexShader_->Object(), pixelShader_->Object(), key.alphaTest, &log);
        if (program == nullptr) std::fprintf(stderr, "Direct3D 9 layer: a shader pair does not link: %s\n", log.c_str());
        // A pair that does not link is remembered too, so that every draw does not try again.
        found = programs_.emplace(key, std::move(program)).first;
    }
    program_ = found->second.get();
    programAlphaTest_ = key.alphaTest;
    if (program_ == nullptr) return D3DERR_INVALIDCALL;
    gl_.UseProgram(program_->Id());
    return D3D_OK;
}

HRESULT CDevice::BindVertexInput() {
    if (declaration_ == nullptr) return D3DERR_INVALIDCALL;
    std::uint32_t enabled = 0;
    UINT available = UINT_MAX;
    for (const SVertexAttribute& attribute : declaration_->Attributes()) {
        const SStream& stream = streams_[attribute.stream];
        if (stream.buffer == nullptr) return D3DERR_INVALIDCALL;
        const CBufferStorage& storage = stream.buffer->Storage();
        const UINT start = stream.offset + attribute.offset;
        gl_.BindArrayBuffer(storage.Buffer());
        glVertexAttribPointer(attribute.location, attribute.size, attribute.type, attribute.normalised,
                              static_cast<GLsizei>(stream.stride),
                              reinterpret_cast<const void*>(static_cast<std::uintptr_t>(start)));
        enabled |= 1u << attribute.location;
        // Whole vertices this stream holds for this attribute.
        UINT fit = 0;
        if (start <= storage.Size() && attribute.bytes <= storage.Size() - start) {
            fit = stream.stride == 0 ? UINT_MAX : (storage.Size() - start - attribute.bytes) / stream.stride + 1;
        }
        available = std::min(available, fit);
    }
    gl_.EnableAttribArrays(enabled);
    availableVertices_ = available;
    return D3D_OK;
}

HRESULT CDevice::PrepareDraw() {
    if (!inScene_) return D3DERR_INVALIDCALL;
    MakeCurrent();
    const bool alphaTest = AlphaTestEnabled();
    if (alphaTest != programAlphaTest_) dirty_ |= kDirtyProgram;
    if (dirty_ != 0) {
        if ((dirty_ & kDirtyProgram) != 0) {
            if (const HRESULT result = BindProgram(); FAILED(result)) return result;
            dirty_ &= ~kDirtyProgram;
        }
        if ((dirty_ & kDirtyVertexInput) != 0) {
            if (const HRESULT result = BindVertexInput(); FAILED(result)) return result;
            dirty_ &= ~kDirtyVertexInput;
        }
        if ((dirty_ & kDirtyIndices) != 0) gl_.BindElementBuffer(indices_ != nullptr ? indices_->Storage().Buffer() : 0);
        if ((dirty_ & kDirtyViewport) != 0) ApplyViewport();
        dirty_ = 0;
    }
    if (dirtyGroups_ != 0) ApplyRenderStates();
    if (dirtySamplers_ != 0) ApplySamplers();
    if (dirtyTextures_ != 0) BindTextures();
    program_->SetPixelOffset(pixelOffset_[0], pixelOffset_[1]);
    if (alphaTest) {
        program_->SetAlphaTest(static_cast<int>(renderStates_[D3DRS_ALPHAFUNC]),
                               static_cast<int>(renderStates_[D3DRS_ALPHAREF] & 0xFF));
    }
    program_->UploadConstants(vertexConstants_, pixelConstants_);
    return D3D_OK;
}

bool CDevice::IndicesWithinVertices(INT baseVertex, UINT startIndex, UINT count) {
    const auto available = static_cast<std::int64_t>(availableVertices_);
    if (baseVertex >= 0 && baseVertex + static_cast<std::int64_t>(indices_->MaxIndex()) < available) return true;
    // The whole buffer's largest index is too large here: look at the indices this draw reads.
    const std::int64_t largest = baseVertex + static_cast<std::int64_t>(indices_->MaxIndex(startIndex, count));
    if (largest >= available) return false;
    return baseVertex >= 0 || [&] {
        const std::uint8_t* bytes = indices_->Storage().Bytes();
        for (UINT i = 0; i < count; ++i) {
            UINT index = 0;
            std::memcpy(&index, bytes + static_cast<std::size_t>(startIndex + i) * indices_->IndexSize(),
                        indices_->IndexSize());
            if (baseVertex + static_cast<std::int64_t>(index) < 0) return false;
        }
        return true;
    }();
}

HRESULT CDevice::DrawPrimitive(D3DPRIMITIVETYPE PrimitiveType, UINT StartVertex, UINT PrimitiveCount) {
    GLenum mode = 0;
    UINT vertices = 0;
    if (!PrimitiveDraw(PrimitiveType, PrimitiveCount, &mode, &vertices)) return D3DERR_INVALIDCALL;
    if (const HRESULT result = PrepareDraw(); FAILED(result)) return result;
    if (StartVertex > availableVertices_ || vertices > availableVertices_ - StartVertex) return D3DERR_INVALIDCALL;
    glDrawArrays(mode, static_cast<GLint>(StartVertex), static_cast<GLsizei>(vertices));
    CountDrawCall();
    return D3D_OK;
}

HRESULT CDevice::DrawIndexedPrimitive(D3DPRIMITIVETYPE PrimitiveType, INT BaseVertexIndex, UINT /*MinVertexIndex*/,
                                      UINT /*NumVertices*/, UINT startIndex, UINT primCount) {
    GLenum mode = 0;
    UINT count = 0;
    if (!PrimitiveDraw(PrimitiveType, primCount, &mode, &count) || indices_ == nullptr) return D3DERR_INVALIDCALL;
    if (startIndex > indices_->IndexCount() || count > indices_->IndexCount() - startIndex) return D3DERR_INVALIDCALL;
    if (const HRESULT result = PrepareDraw(); FAILED(result)) return result;
    if (!IndicesWithinVertices(BaseVertexIndex, startIndex, count)) return D3DERR_INVALIDCALL;
    const UINT size = indices_->IndexSize();
    glDrawElementsBaseVertex(mode, static_cast<GLsizei>(count), size == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
                             reinterpret_cast<const void*>(static_cast<std::uintptr_t>(startIndex) * size),
                             BaseVertexIndex);
    CountDrawCall();
    return D3D_OK;
}

}  // namespace d3d9
