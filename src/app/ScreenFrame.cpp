/*
 * Reads the Director's current visible origin and size into a plain ScreenFrame.
 */
#include "app/ScreenFrame.h"

#include "engine/runtime/Director.h"

namespace quill {

ScreenFrame ScreenFrame::visible() {
    auto* director = engine::Director::getInstance();
    return {director->getVisibleOrigin(), director->getVisibleSize()};
}

}  // namespace quill
