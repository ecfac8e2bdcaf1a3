#pragma once

#include <string>

namespace engine {

/// Whoever currently takes typed text (the text field). Held without owning: a receiver
/// detaches itself (EventDispatcher::detachTextInput) before it goes away.
class TextInputReceiver {
public:
    virtual ~TextInputReceiver() = default;
    virtual void insertText(const std::string& utf8) = 0;
    virtual void deleteBackward() = 0;
};

}  // namespace engine
