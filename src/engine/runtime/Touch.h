/*
 * Tracks one touch's start, previous and current points. begin sets all three, so the delta starts
 * at zero.
 */
#pragma once

#include "engine/base/Geometry.h"

namespace engine {

/// One finger (or the mouse) in design coordinates, origin bottom-left.
class Touch {
public:
    int getId() const { return id_; }
    Vec2 getLocation() const { return location_; }
    Vec2 getPreviousLocation() const { return previous_; }
    Vec2 getStartLocation() const { return start_; }
    Vec2 getDelta() const { return location_ - previous_; }

    void begin(int id, Vec2 p) {
        id_ = id;
        location_ = previous_ = start_ = p;
    }
    // After begin at x 10, moves to 13 and 14 leave a delta of 1, the last step only.
    void moveTo(Vec2 p) {
        previous_ = location_;
        location_ = p;
    }

private:
    int id_ = 0;
    Vec2 location_, previous_, start_;
};

}  // namespace engine
