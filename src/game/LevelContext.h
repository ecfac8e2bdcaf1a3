#pragma once

#include <functional>

#include "engine/base/Color.h"

/// Where the level's classes read what the session knows: the stage and level being played
/// (indices from 0) and the stage's text colour. The session installs its own readers at
/// start-up; until then (and in tests that set nothing) stage 0, level 0 and the first stage's
/// colour are used, so the paragraph and the hurdle selector never depend on the session's code.
///
///     LevelContext::setStageReader([] { return KXZSessionController::sharedInstence()->getCurrentStage(); });
///     int stage = LevelContext::currentStage();
class LevelContext {
public:
    using IntReader = std::function<int()>;
    using ColorReader = std::function<engine::Color3B()>;

    /// An empty reader restores the default.
    static void setStageReader(IntReader reader);
    static void setLevelReader(IntReader reader);
    static void setTextColorReader(ColorReader reader);
    /// Back to the defaults (tests).
    static void reset();

    static int currentStage();
    static int currentLevel();
    static engine::Color3B textColor();

    static constexpr engine::Color3B kDefaultTextColor{207, 151, 74};
};
