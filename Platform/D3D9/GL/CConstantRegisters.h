#pragma once
// A shader stage's constant registers (four floats each), with a write stamp per register so a
// program uploads only the uniforms written since it last looked.

#include <cstdint>
#include <vector>

#include "Platform/D3D9/D3D9Types.h"

namespace d3d9 {

class CConstantRegisters {
public:
    explicit CConstantRegisters(UINT count) : values_(count * 4, 0.0f), stamps_(count, 0) {}

    // False when the range does not fit.
    bool Set(UINT start, const float* data, UINT count);
    bool Get(UINT start, float* data, UINT count) const;
    void Clear();

    UINT Count() const { return static_cast<UINT>(stamps_.size()); }
    const float* Data(UINT index) const { return values_.data() + index * 4; }
    // Increases with every write; a stamp of a register is the version that last wrote it.
    std::uint64_t Version() const { return version_; }
    std::uint64_t NewestStamp(UINT first, UINT count) const;

private:
    std::vector<float> values_;
    std::vector<std::uint64_t> stamps_;
    std::uint64_t version_ = 1;
};

}  // namespace d3d9
