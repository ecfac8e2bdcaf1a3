#pragma once

#include "engine/scene/Label.h"

/// The 3-2-1-GO! before typing starts: a big white "3" in the middle of the screen that the
/// level advances once a second, to "2", "1" and then "GO!", which fades.
///
///     countdown_ = KXCountdown::create(winSize);          // shows 3
///     if (countdown_->advance()) startGame();           // every second: true at GO!
class KXCountdown : public engine::Label {
public:
    static engine::RefPtr<KXCountdown> create(engine::Size winSize);

    /// Shows the next step; true when that was "GO!". Calls after it change nothing.
    bool advance();

    /// Use create; public for createAndInit.
    KXCountdown();
    bool init() override;

private:
    int next_ = 2;  // the number the next step shows; 0 shows "GO!", below 0 it has ended
};
