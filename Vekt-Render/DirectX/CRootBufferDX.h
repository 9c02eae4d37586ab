/*
 * A buffer goes through construction, then AllocateResources, which sizes the API buffer as
 * element count times element size and has the derived class create it through CreateApiBuffer;
 * then paired lock and unlock calls; then ReleaseResources. Dynamic locks share writePosition_
 * with DynamicUnlock: each unlock advances it by the elements actually written, and the next lock
 * appends there. Misuse and device failures throw through Fail, with the Kind's file name and the
 * line. Memory shortage at allocation returns a result code instead.
 */
#pragma once
// What the Direct3D vertex and index root buffers share: creating and releasing the API buffer,
// static and dynamic locks. `Kind` names the API buffer type, the operations (for the call
// stack), the source file and the messages of one kind of buffer.
//
// Static buffers live in the managed pool, dynamic ones in the default pool. Every lock is a
// no-system-lock lock; dynamic buffers are filled by no-overwrite appends and restarted with a
// discard lock when full.

#include <cstdint>
#include <limits>

#include "Platform/D3D9/CComRef.h"
#include "Platform/D3D9/D3D9.h"
#include "Vekt-Common/Interface/Exceptions.h"
#include "Vekt-Render/CBuffer.h"

namespace vekt {

template <class Kind>
class CRootBufferDX : public CBuffer {
public:
    using ApiBuffer = typename Kind::ApiBuffer;

    // The device is checked only after CBuffer has been constructed.
    CRootBufferDX(IDirect3DDevice9* device, BufferCaps caps, const SMeshDataStruct& dataStruct, std::uint32_t count)
        : CBuffer(caps, dataStruct, count), device_(device) {
        Guard(Kind::kConstructorName, Kind::kFile, [&] {
            if (device == nullptr) Fail("Invalid Direct3D device", __LINE__);
        });
    }

    bool IsAllocated() const override { return allocated_; }

    EResult AllocateResources() override {
        return Guard(Kind::kAllocateName, Kind::kFile, [&] {
            if (allocated_) Fail("Buffer is already allocated", __LINE__);
            // The usage flags follow the caps: a dynamic buffer gets D3DUSAGE_DYNAMIC, and a
            // write-only one gets D3DUSAGE_WRITEONLY.
            const DWORD usage = ((GetCaps() & kDynamic) != 0 ? D3DUSAGE_DYNAMIC : 0) |
                                ((GetCaps() & kWriteOnly) != 0 ? D3DUSAGE_WRITEONLY : 0);
            pool_ = (GetCaps() & kDynamic) != 0 ? D3DPOOL_DEFAULT : D3DPOOL_MANAGED;
            // The length is computed in 64 bits, so 2^20 elements of 8192 bytes (2^33 bytes)
            // reports out of video memory instead of wrapping to a small UINT.
            const std::uint64_t length = std::uint64_t(GetNumElements()) * GetElementSize();
            if (length > std::numeric_limits<UINT>::max()) return kOutOfVideoMemory;
            const HRESULT result = CreateApiBuffer(static_cast<UINT>(length), usage, pool_, buffer_.Out());
            // On either shortage allocated_ stays false, so the caller may free memory and call
            // again.
            if (result == E_OUTOFMEMORY) return kOutOfMemory;
            if (result == D3DERR_OUTOFVIDEOMEMORY) return kOutOfVideoMemory;
            if (FAILED(result) || !buffer_) Fail(Kind::kCreateFailure, __LINE__);
            // A new buffer starts its dynamic appends at element 0.
            writePosition_ = 0;
            allocated_ = true;
            return kOK;
        });
    }

    EResult ReleaseResources() override {
        return Guard(Kind::kReleaseName, Kind::kFile, [&] {
            if (!allocated_) Fail("Buffer is not allocated", __LINE__);
            // Reset returns the references left. allocated_ is cleared before the check, so even a
            // failing release leaves the buffer marked unallocated.
            const ULONG remaining = buffer_.Reset();
            allocated_ = false;
            if (remaining != 0) Fail(Kind::kReferenceOnRelease, __LINE__);
            return kOK;
        });
    }

    void* Lock(std::uint32_t first, std::uint32_t count) override {
        // A count of 0 locks from first to the last element.
        return Guard(Kind::kLockName, Kind::kFile, [&] { return LockElements(first, count, D3DLOCK_NOSYSLOCK); });
    }

    const void* ReadLock(std::uint32_t first, std::uint32_t count) override {
        return Guard(Kind::kReadLockName, Kind::kFile, [&]() -> const void* {
            return LockElements(first, count, D3DLOCK_NOSYSLOCK | D3DLOCK_READONLY);
        });
    }

    EResult Unlock() override {
        return Guard(Kind::kUnlockName, Kind::kFile, [&] {
            UnlockApiBuffer();
            return kOK;
        });
    }

    // Example: with 100 elements, a write position of 80 and a count of 30, 110 does not fit. With
    // discardAllowed the lock restarts at 0 with a discard. Without it the result is nullptr and
    // the position is unchanged.
    void* DynamicWriteLock(std::uint32_t count, bool discardAllowed) override {
        return Guard(Kind::kDynamicWriteLockName, Kind::kFile, [&]() -> void* {
            if ((GetCaps() & kDynamic) == 0) Fail("Attempt to dynamically lock a static buffer", __LINE__);
            if (count > GetNumElements()) Fail("Invalid number of elements parameter", __LINE__);
            if (!allocated_) Fail("Cannot lock unallocated buffer", __LINE__);
            if (std::uint64_t(writePosition_) + count <= GetNumElements())
                return LockBytes(writePosition_, count, D3DLOCK_NOOVERWRITE | D3DLOCK_NOSYSLOCK);
            if (!discardAllowed) return nullptr;
            writePosition_ = 0;
            return LockBytes(0, count, D3DLOCK_DISCARD | D3DLOCK_NOSYSLOCK);
        });
    }

    // countUsed may be less than the count locked; the next append then starts right after the
    // part actually written.
    void DynamicUnlock(std::uint32_t countUsed) override {
        Guard(Kind::kDynamicUnlockName, Kind::kFile, [&] {
            if (std::uint64_t(countUsed) + writePosition_ > GetNumElements())
                Fail("Invalid elements used parameter", __LINE__);
            UnlockApiBuffer();
            writePosition_ += countUsed;
        });
    }

    // Where the next dynamic lock starts, in elements.
    std::uint32_t GetDynamicWritePosition() const { return writePosition_; }
    D3DPOOL GetPool() const { return pool_; }
    ApiBuffer* GetApiBuffer() const { return buffer_.Get(); }

protected:
    virtual HRESULT CreateApiBuffer(UINT length, DWORD usage, D3DPOOL pool, ApiBuffer** buffer) = 0;

    [[noreturn]] static void Fail(const char* message, int line) { throw CFatalException(message, Kind::kFile, line); }

    IDirect3DDevice9* Device() const { return device_; }

private:
    void* LockElements(std::uint32_t first, std::uint32_t count, DWORD flags) {
        // first must lie inside the buffer even when count is 0.
        if (first >= GetNumElements()) Fail("Invalid first element parameter", __LINE__);
        if (std::uint64_t(first) + count > GetNumElements()) Fail("Invalid number of elements parameter", __LINE__);
        if (!allocated_) Fail("Cannot lock unallocated buffer", __LINE__);
        // Count 0 means up to the end: first 10 of 50 elements locks 40.
        return LockBytes(first, count != 0 ? count : GetNumElements() - first, flags);
    }

    void* LockBytes(std::uint32_t first, std::uint32_t count, DWORD flags) {
        void* data = nullptr;
        // Offsets and sizes are in bytes: element index and count times element size, in 32-bit
        // arithmetic.
        const HRESULT result =
            buffer_->Lock(first * GetElementSize(), count * GetElementSize(), &data, flags);
        if (FAILED(result) || data == nullptr) Fail(Kind::kLockFailure, __LINE__);
        return data;
    }

    void UnlockApiBuffer() {
        // This is checked before buffer_ is touched, because buffer_ holds nothing while the
        // buffer is unallocated.
        if (!allocated_) Fail("Cannot lock unallocated buffer", __LINE__);
        if (FAILED(buffer_->Unlock())) Fail(Kind::kUnlockFailure, __LINE__);
    }

    // Set only by a successful AllocateResources and cleared by ReleaseResources.
    bool allocated_ = false;
    // In elements; reset to 0 on allocation and on every discard lock.
    std::uint32_t writePosition_ = 0;
    IDirect3DDevice9* device_;
    // The pool of the last allocation: default for dynamic buffers, managed otherwise.
    D3DPOOL pool_ = D3DPOOL_MANAGED;
    d3d9::CComRef<ApiBuffer> buffer_;
};

}  // namespace vekt
