/*
 * Hands out pushed events oldest first; an empty queue leaves `event` untouched.
 */
#include "engine/backend/headless/HeadlessWindow.h"

namespace engine {

bool HeadlessWindow::pollEvent(InputEvent& event) {
    if (events_.empty()) return false;
    event = std::move(events_.front());
    events_.pop_front();
    return true;
}

}  // namespace engine
