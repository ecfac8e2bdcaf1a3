#pragma once

/// Starts the session's current stage and level afresh, as every way into a level does (the
/// level end's replay and next, the pause popup's replay): fills the session's powerup list by
/// the loadout rule and replaces the running scene with a new level, which takes its life.
///
///     session->setCurrentLevelNum(level + 1);
///     playCurrentLevel();
void playCurrentLevel();
