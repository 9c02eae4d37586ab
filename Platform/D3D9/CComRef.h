#pragma once
// One reference on a COM-style object of the Direct3D layers (anything with AddRef and Release),
// given back when the holder goes or is reset, so that every path out of a function releases what
// it made and every class that owns such an object says so in its member's type.

#include <utility>

#include "Platform/D3D9/D3D9Types.h"

namespace d3d9 {

template <class T>
class CComRef {
public:
    CComRef() = default;
    // Takes over a reference the caller already holds, as a creating call hands one out.
    explicit CComRef(T* adopted) : object_(adopted) {}
    ~CComRef() { Reset(); }
    CComRef(const CComRef&) = delete;
    CComRef& operator=(const CComRef&) = delete;
    // Moves hand the one reference on, so a finished object can replace a member in one step.
    CComRef(CComRef&& other) noexcept : object_(other.Detach()) {}
    CComRef& operator=(CComRef&& other) noexcept {
        if (this != &other) Adopt(other.Detach());
        return *this;
    }

    // Where a creating call writes the new object; whatever was held is released first.
    T** Out() {
        Reset();
        return &object_;
    }
    T* Get() const { return object_; }
    T* operator->() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }

    // Releases what is held. Returns the references the object has left (0 when nothing was
    // held), for owners that report an object still referenced when they let go of it.
    ULONG Reset() {
        T* object = std::exchange(object_, nullptr);
        return object != nullptr ? object->Release() : 0;
    }
    // Holds `adopted`, whose reference the caller hands over, instead of what was held.
    void Adopt(T* adopted) {
        Reset();
        object_ = adopted;
    }
    // Holds a reference of its own on `borrowed`, an object someone else keeps alive.
    void Share(T* borrowed) {
        if (borrowed != nullptr) borrowed->AddRef();
        Adopt(borrowed);
    }
    // Gives the reference to the caller, who must release it: how an owner hands a finished
    // object out through a creating call's out-parameter.
    T* Detach() { return std::exchange(object_, nullptr); }

private:
    T* object_ = nullptr;
};

}  // namespace d3d9
