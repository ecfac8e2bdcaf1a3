/*
 * Wraps a function as an instant action that calls it on update, at most once per start; clones
 * and reverses get a copy of the function.
 */
#pragma once

#include <functional>

#include "engine/action/ActionInstant.h"

namespace engine {

/// Calls a function once each time it runs (once per pass of a repeated sequence).
class CallFunc : public ActionInstant {
public:
    static RefPtr<CallFunc> create(std::function<void()> function) {
        return RefPtr<CallFunc>(new CallFunc(std::move(function)));
    }
    RefPtr<Action> clone() const override { return create(function_); }
    RefPtr<FiniteTimeAction> reverse() const override { return create(function_); }
    void startWithTarget(Node* target) override {
        ActionInstant::startWithTarget(target);
        called_ = false;
    }
    void update(float) override {
        if (called_ || !function_) return;
        // Set before the call, so an update made from inside the function does not call it again.
        called_ = true;
        function_();
    }

private:
    explicit CallFunc(std::function<void()> function) : function_(std::move(function)) {}
    std::function<void()> function_;
    bool called_ = false;
};

}  // namespace engine
