#pragma once

/// Starts the session's current stage and level afresh, as every way into a level does (the
/// level end's replay and next, the pause popup's replay): fills the session's powerup list by
/// the loadout rule and replaces the running scene with a new level, which takes its life.
///
///     session->setCurrentLevelNum(level + 1);
///     playCurrentLevel();
void playCurrentLevel();

namespace engine {
class Node;
}

/// The pause popup's replay of the level `level` is: it leaves the scene first (its clocks,
/// listeners and effects with it), so the next level, which takes a paragraph of its own, is
/// built without it; then the same level starts afresh, a practice as a practice.
void replayLevel(engine::Node* level, bool practice);
