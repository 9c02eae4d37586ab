#include "Vekt-Render/CBuffer.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

#include "Vekt-Common/Interface/Exceptions.h"

namespace vekt {

namespace {

std::uint64_t RoundUp(std::uint64_t value, std::uint64_t multiple) {
    return (value + multiple - 1) / multiple * multiple;
}

}  // namespace

CBuffer::CBuffer(BufferCaps caps, const SMeshDataStruct& dataStruct, std::uint32_t count)
    : caps_(caps), dataStruct_(dataStruct), elementSize_(0), numElements_(count) {
    VEKT_GUARD("vekt::CBuffer::CBuffer", [&] { elementSize_ = MeshDataStructSize(dataStruct_); });
}

CBuffer::CBuffer(CBuffer* parent, std::uint32_t firstElement, const SMeshDataStruct& dataStruct, std::uint32_t count)
    : caps_(kStatic), dataStruct_(dataStruct), elementSize_(0), numElements_(count) {
    VEKT_GUARD("vekt::CBuffer::CBuffer", [&] {
        if (parent == nullptr) VEKT_FATAL("Invalid parent buffer");
        elementSize_ = MeshDataStructSize(dataStruct_);
        caps_ = parent->GetCaps();
        parent_ = parent;
        firstElement_ = firstElement;
        rootOffset_ = parent->GetRootOffset() + firstElement;
    });
}

CBuffer::~CBuffer() = default;

IBuffer* CBuffer::GetRootBuffer() {
    return parent_ != nullptr ? parent_->GetRootBuffer() : this;
}

CBuffer* CBuffer::RequireParent(const char* messageForRoots) const {
    if (parent_ == nullptr) VEKT_FATAL(messageForRoots);
    return parent_;
}

bool CBuffer::IsAllocated() const {
    return VEKT_GUARD("vekt::CBuffer::IsAllocated",
                      [&] { return RequireParent("Cannot use CBuffer for root buffers")->IsAllocated(); });
}

EResult CBuffer::AllocateResources() {
    return VEKT_GUARD("vekt::CBuffer::AllocateResources",
                      [&] { return RequireParent("Cannot use CBuffer for root buffers")->AllocateResources(); });
}

EResult CBuffer::ReleaseResources() {
    return VEKT_GUARD("vekt::CBuffer::ReleaseResources", [&] {
        return RequireParent("Cannot use generic CBuffer for root buffers")->ReleaseResources();
    });
}

void* CBuffer::Lock(std::uint32_t first, std::uint32_t count) {
    return VEKT_GUARD("vekt::CBuffer::Lock", [&] {
        CBuffer* parent = RequireParent("Cannot use generic CBuffer for root buffers");
        const std::uint32_t ratio = elementSize_ / parent->GetElementSize();
        return parent->Lock((first + firstElement_) * ratio, count * ratio);
    });
}

const void* CBuffer::ReadLock(std::uint32_t first, std::uint32_t count) {
    return VEKT_GUARD("vekt::CBuffer::ReadLock", [&] {
        CBuffer* parent = RequireParent("Cannot use generic CBuffer for root buffers");
        const std::uint32_t ratio = elementSize_ / parent->GetElementSize();
        return parent->ReadLock((first + firstElement_) * ratio, count * ratio);
    });
}

EResult CBuffer::Unlock() {
    return VEKT_GUARD("vekt::CBuffer::Unlock",
                      [&] { return RequireParent("Cannot use generic CBuffer for root buffers")->Unlock(); });
}

void* CBuffer::DynamicWriteLock(std::uint32_t, bool) {
    return VEKT_GUARD("vekt::CBuffer::DynamicWriteLock",
                      [&]() -> void* { VEKT_FATAL("Dynamic locks can only be used on root buffers"); });
}

void CBuffer::DynamicUnlock(std::uint32_t) {
    VEKT_GUARD("vekt::CBuffer::DynamicUnlock", [&] { VEKT_FATAL("Dynamic locks can only be used on root buffers"); });
}

void CBuffer::UseAsDataSource(std::uint32_t stream, std::uint32_t stride, std::uint32_t byteOffset) {
    VEKT_GUARD("vekt::CBuffer::UseAsDataSource", [&] {
        CBuffer* parent = RequireParent("Cannot use generic CBuffer for root buffers");
        parent->UseAsDataSource(stream, stride == kDefaultStride ? elementSize_ : stride,
                                byteOffset + firstElement_ * elementSize_);
    });
}

bool CBuffer::CanHoldSubBuffer(BufferCaps, const SMeshDataStruct&, std::uint32_t) const {
    return false;  // sub-buffers hold no sub-buffers: one level of nesting
}

EResult CBuffer::AddSubBuffer(const SMeshDataStruct& dataStruct, std::uint32_t count, IBuffer** buffer,
                              bool growingAllowed) {
    return VEKT_GUARD("vekt::CBuffer::AddSubBuffer", [&] {
        if (buffer == nullptr) VEKT_FATAL("Invalid parameter");
        *buffer = nullptr;
        const std::uint32_t size = MeshDataStructSize(dataStruct);
        // A layout that is not a whole number of this root's elements could not be addressed in it.
        if (!CanHoldSubBuffer(caps_, dataStruct, count) || elementSize_ == 0 || size == 0 || size % elementSize_ != 0)
            VEKT_FATAL("Sub-buffer cannot be held by this buffer");
        const std::uint32_t ratio = size / elementSize_;
        const std::uint64_t start = RoundUp(used_, ratio);
        const std::uint64_t end = start + std::uint64_t(count) * ratio;
        if (end > std::numeric_limits<std::uint32_t>::max()) return kOutOfMemory;
        if (numElements_ < end) {
            if (!growingAllowed) return kBufferFull;
            const EResult resized = Resize(static_cast<std::uint32_t>(end));
            if (resized != kOK) return resized;
        }
        auto sub = std::make_unique<CBuffer>(this, static_cast<std::uint32_t>(start / ratio), dataStruct, count);
        *buffer = sub.get();
        subBuffers_.push_back(std::move(sub));
        used_ = static_cast<std::uint32_t>(end);
        return kOK;
    });
}

bool CBuffer::HoldsSubBuffer(const IBuffer* buffer) const {
    return std::any_of(subBuffers_.begin(), subBuffers_.end(), [&](const auto& sub) { return sub.get() == buffer; });
}

EResult CBuffer::DeleteSubBuffer(IBuffer* buffer, bool compact) {
    return VEKT_GUARD("vekt::CBuffer::DeleteSubBuffer", [&] {
        const auto found =
            std::find_if(subBuffers_.begin(), subBuffers_.end(), [&](const auto& sub) { return sub.get() == buffer; });
        if (found == subBuffers_.end()) return kNotFound;
        const std::size_t index = static_cast<std::size_t>(found - subBuffers_.begin());
        std::uint32_t gapStart = 0;
        if (index > 0) {
            const CBuffer& before = *subBuffers_[index - 1];
            gapStart = static_cast<std::uint32_t>(std::uint64_t(before.firstElement_ + before.numElements_) *
                                                  before.elementSize_ / elementSize_);
        }
        subBuffers_.erase(found);
        CloseGap(index, gapStart);
        return compact ? Compact() : kOK;
    });
}

// Moves the sub-buffers from `index` on down to `gapStart`, keeping their order and, when the
// root has storage, their contents.
void CBuffer::CloseGap(std::size_t index, std::uint32_t gapStart) {
    const bool moving = index < subBuffers_.size() && used_ > gapStart && IsAllocated();
    auto* bytes = moving ? static_cast<std::uint8_t*>(Lock(gapStart, used_ - gapStart)) : nullptr;
    std::uint64_t position = gapStart;
    for (std::size_t i = index; i < subBuffers_.size(); ++i) {
        CBuffer& sub = *subBuffers_[i];
        const std::uint32_t ratio = sub.elementSize_ / elementSize_;
        const std::uint64_t oldStart = std::uint64_t(sub.firstElement_) * ratio;
        const std::uint64_t newStart = RoundUp(position, ratio);
        const std::uint64_t length = std::uint64_t(sub.numElements_) * ratio;
        if (moving) {
            std::memmove(bytes + (newStart - gapStart) * elementSize_, bytes + (oldStart - gapStart) * elementSize_,
                         length * elementSize_);
        }
        sub.MoveTo(static_cast<std::uint32_t>(newStart / ratio));
        position = newStart + length;
    }
    if (moving) Unlock();
    used_ = static_cast<std::uint32_t>(position);
}

void CBuffer::MoveTo(std::uint32_t firstElement) {
    ShiftRootOffset(std::int64_t(firstElement) - std::int64_t(firstElement_));
    firstElement_ = firstElement;
}

void CBuffer::ShiftRootOffset(std::int64_t change) {
    rootOffset_ = static_cast<std::uint32_t>(rootOffset_ + change);
    for (auto& sub : subBuffers_) sub->ShiftRootOffset(change);
}

EResult CBuffer::Compact() {
    return VEKT_GUARD("vekt::CBuffer::Compact", [&] { return Resize(used_); });
}

EResult CBuffer::Resize(std::uint32_t newCount) {
    return VEKT_GUARD("vekt::CBuffer::Resize", [&] {
        if (newCount < used_) VEKT_FATAL("Buffer cannot be smaller than contained sub-buffers");
        if (newCount == numElements_) return kOK;
        if (!IsAllocated()) {
            numElements_ = newCount;
            return kOK;
        }
        return Reallocate(newCount);
    });
}

// Recreates the API storage at the new size, keeping the contents that still fit. When the new
// storage cannot be made the root is left unallocated and its contents are lost.
EResult CBuffer::Reallocate(std::uint32_t newCount) {
    const std::size_t oldBytes = std::size_t(numElements_) * elementSize_;
    std::unique_ptr<std::uint8_t[]> contents(new (std::nothrow) std::uint8_t[oldBytes]);
    if (contents == nullptr) return kOutOfMemory;
    if (oldBytes > 0) {
        std::memcpy(contents.get(), ReadLock(0, 0), oldBytes);
        Unlock();
    }
    ReleaseResources();
    const std::size_t keptBytes = std::size_t(std::min(numElements_, newCount)) * elementSize_;
    numElements_ = newCount;
    if (AllocateResources() != kOK) return kOutOfVideoMemory;
    if (keptBytes > 0) {
        std::memcpy(Lock(0, 0), contents.get(), keptBytes);
        Unlock();
    }
    return kOK;
}

}  // namespace vekt
