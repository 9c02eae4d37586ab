#pragma once
// Reference counting shared by everything a device makes. Two counts: the public one that AddRef
// and Release report, and a private one for the device's bindings, so that an object still bound
// for drawing outlives its last Release without showing the binding in its counts. While the
// public count is above zero the object holds one public reference on its device.

#include "Platform/D3D9/D3D9.h"

namespace d3d9 {

class CDevice;

// Keeps the device's reference counting out of the object headers.
void AddDeviceRef(CDevice* device);
void ReleaseDeviceRef(CDevice* device);
IDirect3DDevice9* DeviceInterface(CDevice* device);

template <class Interface>
class CDeviceChild : public Interface {
public:
    // referenced: the creator receives the first reference. Objects owned by another object (a
    // texture's levels, the back buffer) start without one.
    explicit CDeviceChild(CDevice* device, bool referenced = true)
        : device_(device), publicRefs_(referenced ? 1 : 0) {
        if (referenced) AddDeviceRef(device_);
    }
    CDeviceChild(const CDeviceChild&) = delete;
    CDeviceChild& operator=(const CDeviceChild&) = delete;
    virtual ~CDeviceChild() = default;

    ULONG AddRef() override {
        if (publicRefs_++ == 0) AddDeviceRef(device_);
        return publicRefs_;
    }

    ULONG Release() override {
        if (publicRefs_ == 0) return 0;  // released more often than referenced: refuse quietly
        const ULONG remaining = --publicRefs_;
        if (remaining == 0) {
            CDevice* device = device_;
            if (privateRefs_ == 0) DestroySelf();
            ReleaseDeviceRef(device);  // may end the device, which drops its bindings of this object
        }
        return remaining;
    }

    HRESULT GetDevice(IDirect3DDevice9** ppDevice) override {
        if (ppDevice == nullptr) return D3DERR_INVALIDCALL;
        AddDeviceRef(device_);
        *ppDevice = DeviceInterface(device_);
        return D3D_OK;
    }

    // The device's own references, for objects it binds.
    void AddPrivateRef() { ++privateRefs_; }
    void ReleasePrivateRef() {
        if (--privateRefs_ == 0 && publicRefs_ == 0) DestroySelf();
    }

    CDevice* Device() const { return device_; }
    ULONG PublicRefs() const { return publicRefs_; }

protected:
    // Called when both counts reach zero; objects owned by something else override it.
    virtual void DestroySelf() { delete this; }

private:
    CDevice* device_;
    ULONG publicRefs_;
    ULONG privateRefs_ = 0;
};

// Swaps a bound object for another, moving the device's private reference.
template <class T>
void Rebind(T*& slot, T* object) {
    if (slot == object) return;
    if (object != nullptr) object->AddPrivateRef();
    T* previous = slot;
    slot = object;
    if (previous != nullptr) previous->ReleasePrivateRef();
}

}  // namespace d3d9
