#pragma once

#include <string>

#include "social/KXHostBridge.h"

/// The phone's host: every call goes to its JNIBridge function. It keeps no tokens: the host's
/// replies come back through the exported natives and KXHostCallbacks with token 0, which the
/// controller reads as the latest request of that kind.
///
///     KXSocialAPIController::getSharedInstance()->setHost(std::make_unique<KXJniHost>());
///
/// A request the host cannot take (its method missing, or throwing) would leave the screen
/// that asked waiting for ever, so that request gets a failure reply on the next frame, through
/// the Director's task queue as a reply from the host would come; calls that await no reply
/// are only logged (by the bridge).
class KXJniHost : public KXHostBridge {
public:
    QUILL_HOST_OVERRIDES
    bool isUserLoggedIn() override;
};
