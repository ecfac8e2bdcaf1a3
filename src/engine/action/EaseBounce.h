#pragma once

#include "engine/action/ActionInterval.h"

namespace engine {

/// The classic bounce curve: reaches 1 early and settles with three shrinking bounces.
float bounceOutTime(float t);

/// What the two bounce eases share: an inner action played through one of the two bounce
/// curves, lasting as long as the inner action.
class EaseBounce : public ActionInterval {
public:
    /// In: bounceOutTime played backwards in time. Out: bounceOutTime itself.
    enum class Curve { In, Out };

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

protected:
    EaseBounce(const RefPtr<FiniteTimeAction>& action, Curve curve);
    const RefPtr<FiniteTimeAction>& inner() const { return inner_; }

private:
    RefPtr<FiniteTimeAction> inner_;
    Curve curve_;
};

/// An EaseBounce whose curve is part of its type (EaseBounceIn, EaseBounceOut). Its reverse
/// is the other curve over the inner action's reverse (none when that has none).
template <EaseBounce::Curve kCurve>
class EaseBounceCurve : public EaseBounce {
public:
    static RefPtr<EaseBounceCurve> create(const RefPtr<FiniteTimeAction>& action) {
        return RefPtr<EaseBounceCurve>(new EaseBounceCurve(action));
    }

    RefPtr<Action> clone() const override {
        return create(inner() ? inner()->cloneFinite() : nullptr);
    }
    RefPtr<FiniteTimeAction> reverse() const override {
        constexpr Curve kOther = kCurve == Curve::In ? Curve::Out : Curve::In;
        auto r = inner() ? inner()->reverse() : nullptr;
        return r ? EaseBounceCurve<kOther>::create(r) : nullptr;
    }

private:
    explicit EaseBounceCurve(const RefPtr<FiniteTimeAction>& action) : EaseBounce(action, kCurve) {}
};

}  // namespace engine
