#include "Platform/D3DX9/SavedDeviceState.h"

namespace d3dx9 {

void CSavedDeviceState::Capture(IDirect3DDevice9* device) {
    Forget();
    device_.Share(device);
    for (std::size_t i = 0; i < kRenderStates.size(); ++i) device_->GetRenderState(kRenderStates[i], &renderStates_[i]);
    for (std::size_t i = 0; i < kSamplerStates.size(); ++i) device_->GetSamplerState(0, kSamplerStates[i], &samplerStates_[i]);
    device_->GetTexture(0, texture_.Out());
    device_->GetStreamSource(0, stream_.Out(), &streamOffset_, &streamStride_);
    device_->GetIndices(indices_.Out());
    device_->GetVertexDeclaration(declaration_.Out());
    device_->GetVertexShader(vertexShader_.Out());
    device_->GetPixelShader(pixelShader_.Out());
    device_->GetVertexShaderConstantF(0, constants_.data(), kQuadConstantRegisters);
}

void CSavedDeviceState::Restore() {
    if (!device_) return;
    for (std::size_t i = 0; i < kRenderStates.size(); ++i) device_->SetRenderState(kRenderStates[i], renderStates_[i]);
    for (std::size_t i = 0; i < kSamplerStates.size(); ++i) device_->SetSamplerState(0, kSamplerStates[i], samplerStates_[i]);
    device_->SetTexture(0, texture_.Get());
    device_->SetStreamSource(0, stream_.Get(), streamOffset_, streamStride_);
    device_->SetIndices(indices_.Get());
    device_->SetVertexDeclaration(declaration_.Get());
    device_->SetVertexShader(vertexShader_.Get());
    device_->SetPixelShader(pixelShader_.Get());
    device_->SetVertexShaderConstantF(0, constants_.data(), kQuadConstantRegisters);
    Forget();
}

void CSavedDeviceState::Forget() {
    texture_.Reset();
    stream_.Reset();
    indices_.Reset();
    declaration_.Reset();
    vertexShader_.Reset();
    pixelShader_.Reset();
    device_.Reset();
}

}  // namespace d3dx9
