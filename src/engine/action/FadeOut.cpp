/*
 * Reverses a fade to transparent into an equally long FadeIn.
 */
#include "engine/action/FadeOut.h"

#include "engine/action/FadeIn.h"

namespace engine {

RefPtr<FiniteTimeAction> FadeOut::reverse() const {
    return FadeIn::create(duration_);
}

}  // namespace engine
