#include "Platform/D3D9/GL/CConstantRegisters.h"

#include <algorithm>
#include <cstring>

namespace d3d9 {

bool CConstantRegisters::Set(UINT start, const float* data, UINT count) {
    if (data == nullptr || start > Count() || count > Count() - start) return false;
    std::memcpy(values_.data() + start * 4, data, count * 4 * sizeof(float));
    ++version_;
    std::fill_n(stamps_.begin() + start, count, version_);
    return true;
}

bool CConstantRegisters::Get(UINT start, float* data, UINT count) const {
    if (data == nullptr || start > Count() || count > Count() - start) return false;
    std::memcpy(data, values_.data() + start * 4, count * 4 * sizeof(float));
    return true;
}

void CConstantRegisters::Clear() {
    std::fill(values_.begin(), values_.end(), 0.0f);
    ++version_;
    std::fill(stamps_.begin(), stamps_.end(), version_);
}

std::uint64_t CConstantRegisters::NewestStamp(UINT first, UINT count) const {
    std::uint64_t newest = 0;
    const UINT end = std::min(first + count, Count());
    for (UINT i = first; i < end; ++i) newest = std::max(newest, stamps_[i]);
    return newest;
}

}  // namespace d3d9
