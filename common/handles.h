#pragma once
// Every handle the programs own, closed when its owner goes: one template,
// and a line for each kind with the value that means none and how it is
// closed. The programs throw no exceptions, so these are about early
// returns; they cost nothing over a CloseHandle at each of them.
#include <windows.h>
#include <objbase.h>

#include <utility>

namespace morvane {

template <typename Kind>
class Owned {
public:
    using Handle = typename Kind::Handle;

    Owned() = default;
    explicit Owned(Handle handle) : handle_(handle) {}
    ~Owned() { Close(); }
    Owned(Owned&& other) noexcept : handle_(std::exchange(other.handle_, Kind::None())) {}
    Owned& operator=(Owned&& other) noexcept {
        if (this != &other) Reset(std::exchange(other.handle_, Kind::None()));
        return *this;
    }
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;

    Handle Get() const { return handle_; }
    explicit operator bool() const { return handle_ != Kind::None(); }
    void Reset(Handle handle = Kind::None()) {
        Close();
        handle_ = handle;
    }
    // For a function that hands back a handle through a pointer.
    Handle* Receive() {
        Reset();
        return &handle_;
    }

private:
    void Close() {
        if (*this) Kind::Close(handle_);
    }
    Handle handle_ = Kind::None();
};

struct KernelObject {
    using Handle = HANDLE;
    static Handle None() { return nullptr; }
    static void Close(Handle handle) { CloseHandle(handle); }
};
struct OpenedFile {  // CreateFileW's, which fails with INVALID_HANDLE_VALUE
    using Handle = HANDLE;
    static Handle None() { return INVALID_HANDLE_VALUE; }
    static void Close(Handle handle) { CloseHandle(handle); }
};
struct FileSearch {
    using Handle = HANDLE;
    static Handle None() { return INVALID_HANDLE_VALUE; }
    static void Close(Handle handle) { FindClose(handle); }
};
struct FontObject {
    using Handle = HFONT;
    static Handle None() { return nullptr; }
    static void Close(Handle font) { DeleteObject(font); }
};
struct AcceleratorTable {
    using Handle = HACCEL;
    static Handle None() { return nullptr; }
    static void Close(Handle table) { DestroyAcceleratorTable(table); }
};
struct LocalMemory {  // what LocalAlloc gives, and DPAPI's blobs
    using Handle = HLOCAL;
    static Handle None() { return nullptr; }
    static void Close(Handle memory) { LocalFree(memory); }
};
struct ComObject {
    using Handle = IUnknown*;
    static Handle None() { return nullptr; }
    static void Close(Handle object) { object->Release(); }
};

using UniqueHandle = Owned<KernelObject>;
using UniqueFile = Owned<OpenedFile>;
using UniqueSearch = Owned<FileSearch>;
using UniqueFont = Owned<FontObject>;
using UniqueAccelerators = Owned<AcceleratorTable>;
using UniqueLocalMemory = Owned<LocalMemory>;

// A COM interface pointer, released when it goes.
template <typename Interface>
class ComPointer : public Owned<ComObject> {
public:
    Interface* operator->() const { return static_cast<Interface*>(Get()); }
    Interface** Receive() { return reinterpret_cast<Interface**>(Owned<ComObject>::Receive()); }
};

// The device context of a window, or of the screen for none, released when
// it goes.
class DeviceContext {
public:
    explicit DeviceContext(HWND window = nullptr) : window_(window), dc_(GetDC(window)) {}
    ~DeviceContext() {
        if (dc_) ReleaseDC(window_, dc_);
    }
    DeviceContext(const DeviceContext&) = delete;
    DeviceContext& operator=(const DeviceContext&) = delete;
    HDC Get() const { return dc_; }

private:
    HWND window_;
    HDC dc_;
};

// COM on this thread for as long as it lives.
class ComApartment {
public:
    explicit ComApartment(DWORD model) : initialized_(SUCCEEDED(CoInitializeEx(nullptr, model))) {}
    ~ComApartment() {
        if (initialized_) CoUninitialize();
    }
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;

private:
    bool initialized_;
};

}  // namespace morvane
