#pragma once

#include "engine/backend/PlatformServices.h"

namespace engine {

/// Message boxes and the system browser through SDL. Needs no window: SDL shows a box without
/// a parent and hands URLs to xdg-open.
class SdlPlatformServices : public PlatformServices {
public:
    void showMessageBox(const std::string& title, const std::string& message) override;
    void openURL(const std::string& url) override;
};

}  // namespace engine
