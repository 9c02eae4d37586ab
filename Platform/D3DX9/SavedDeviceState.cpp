#include "Platform/D3DX9/SavedDeviceState.h"

namespace d3dx9 {
namespace {

template <class T>
void ReleaseAndClear(T*& object) {
    if (object != nullptr) object->Release();
    object = nullptr;
}

}  // namespace

void CSavedDeviceState::Capture(IDirect3DDevice9* device) {
    Forget();
    device_ = device;
    device_->AddRef();
    for (std::size_t i = 0; i < kRenderStates.size(); ++i) device_->GetRenderState(kRenderStates[i], &renderStates_[i]);
    for (std::size_t i = 0; i < kSamplerStates.size(); ++i) device_->GetSamplerState(0, kSamplerStates[i], &samplerStates_[i]);
    device_->GetTexture(0, &texture_);
    device_->GetStreamSource(0, &stream_, &streamOffset_, &streamStride_);
    device_->GetIndices(&indices_);
    device_->GetVertexDeclaration(&declaration_);
    device_->GetVertexShader(&vertexShader_);
    device_->GetPixelShader(&pixelShader_);
    device_->GetVertexShaderConstantF(0, constants_.data(), kQuadConstantRegisters);
}

void CSavedDeviceState::Restore() {
    if (device_ == nullptr) return;
    for (std::size_t i = 0; i < kRenderStates.size(); ++i) device_->SetRenderState(kRenderStates[i], renderStates_[i]);
    for (std::size_t i = 0; i < kSamplerStates.size(); ++i) device_->SetSamplerState(0, kSamplerStates[i], samplerStates_[i]);
    device_->SetTexture(0, texture_);
    device_->SetStreamSource(0, stream_, streamOffset_, streamStride_);
    device_->SetIndices(indices_);
    device_->SetVertexDeclaration(declaration_);
    device_->SetVertexShader(vertexShader_);
    device_->SetPixelShader(pixelShader_);
    device_->SetVertexShaderConstantF(0, constants_.data(), kQuadConstantRegisters);
    Forget();
}

void CSavedDeviceState::Forget() {
    ReleaseAndClear(texture_);
    ReleaseAndClear(stream_);
    ReleaseAndClear(indices_);
    ReleaseAndClear(declaration_);
    ReleaseAndClear(vertexShader_);
    ReleaseAndClear(pixelShader_);
    ReleaseAndClear(device_);
}

}  // namespace d3dx9
