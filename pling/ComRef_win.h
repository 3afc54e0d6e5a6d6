// ComRef: owns one reference to a COM interface.
#ifndef PLING_COMREF_WIN_H
#define PLING_COMREF_WIN_H

#include <utility>

namespace pling {

template <typename T>
class ComRef {
public:
    ComRef() = default;
    ComRef(const ComRef& other) : pointer_(other.pointer_)
    {
        if (pointer_) {
            pointer_->AddRef();
        }
    }
    ComRef(ComRef&& other) noexcept : pointer_(std::exchange(other.pointer_, nullptr)) {}
    ComRef& operator=(ComRef other) noexcept
    {
        std::swap(pointer_, other.pointer_);
        return *this;
    }
    ~ComRef() { Reset(); }

    void Reset()
    {
        if (pointer_) {
            std::exchange(pointer_, nullptr)->Release();
        }
    }

    T* Get() const { return pointer_; }
    T* operator->() const { return pointer_; }
    explicit operator bool() const { return pointer_ != nullptr; }

    // For a function that hands out a new reference: ComRef adopts it.
    T** Receive()
    {
        Reset();
        return &pointer_;
    }

private:
    T* pointer_ = nullptr;
};

}  // namespace pling

#endif  // PLING_COMREF_WIN_H
