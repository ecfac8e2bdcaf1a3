/*
 * An owning smart pointer that keeps its count inside the object, through retain() and release(),
 * with helpers to create and downcast.
 */
#pragma once

#include <cstddef>
#include <type_traits>
#include <utility>

namespace engine {

/// Strong reference to a Ref-derived object. Copying retains, destruction releases.
template <typename T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}
    // Implicit, and it retains: a raw pointer to an object already owned elsewhere just adds one
    // more owner.
    RefPtr(T* p) : p_(p) {
        if (p_) p_->retain();
    }
    RefPtr(const RefPtr& o) : RefPtr(o.p_) {}
    // Takes over the source's reference, so the count is untouched and the source becomes null.
    RefPtr(RefPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    RefPtr(const RefPtr<U>& o) : RefPtr(o.get()) {}
    ~RefPtr() {
        if (p_) p_->release();
    }

    // The by-value parameter has already retained the new object; after the swap it releases the
    // old one on its way out.
    RefPtr& operator=(RefPtr o) noexcept {
        std::swap(p_, o.p_);
        return *this;
    }

    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    operator T*() const { return p_; }

    void reset() { RefPtr().swap(*this); }
    void swap(RefPtr& o) noexcept { std::swap(p_, o.p_); }

private:
    T* p_ = nullptr;
};

/// Factory helper: allocates T and hands back the first strong reference.
template <typename T, typename... Args>
RefPtr<T> makeRef(Args&&... args) {
    return RefPtr<T>(new T(std::forward<Args>(args)...));
}

// Gives null when the object is not a T; otherwise the result shares ownership with p.
template <typename T, typename U>
RefPtr<T> refCast(const RefPtr<U>& p) {
    return RefPtr<T>(dynamic_cast<T*>(p.get()));
}

}  // namespace engine
