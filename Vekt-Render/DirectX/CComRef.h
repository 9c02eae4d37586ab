#pragma once
// One reference on a COM-style object of the Direct3D layer (anything with Release), given back
// when the holder goes or is reset, so that every path out of a function releases what it made.

namespace vekt {

template <class T>
class CComRef {
public:
    CComRef() = default;
    ~CComRef() { Reset(); }
    CComRef(const CComRef&) = delete;
    CComRef& operator=(const CComRef&) = delete;

    // Where a creating call writes the new object; whatever was held is released first.
    T** Out() {
        Reset();
        return &object_;
    }
    T* Get() const { return object_; }
    T* operator->() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }
    void Reset() {
        if (object_ != nullptr) object_->Release();
        object_ = nullptr;
    }

private:
    T* object_ = nullptr;
};

}  // namespace vekt
