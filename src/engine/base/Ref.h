#pragma once

#include <cstdint>

namespace engine {

/// Intrusively reference-counted base of every engine object.
/// Objects start with a count of 0; the first RefPtr that adopts them takes it to 1,
/// and the last one to let go deletes the object. Game code never calls retain/release.
class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    void retain() { ++refCount_; }
    void release() {
        if (--refCount_ == 0) delete this;
    }
    std::uint32_t getReferenceCount() const { return refCount_; }

protected:
    Ref() = default;
    virtual ~Ref() = default;

private:
    std::uint32_t refCount_ = 0;
};

}  // namespace engine
