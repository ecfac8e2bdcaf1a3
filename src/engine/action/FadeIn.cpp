/*
 * Reverses a fade to opaque into an equally long FadeOut.
 */
#include "engine/action/FadeIn.h"

#include "engine/action/FadeOut.h"

namespace engine {

RefPtr<FiniteTimeAction> FadeIn::reverse() const {
    return FadeOut::create(duration_);
}

}  // namespace engine
