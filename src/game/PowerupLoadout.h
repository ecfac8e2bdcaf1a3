#pragma once

/// Fills the session's powerup list for the next level: autofill always, the current stage's
/// hurdle-removal powerups, then each of the word booster, bomb and time freezer the player
/// owns. Every screen that starts a level calls this; it clears the list first, so a list left
/// over from an earlier level never doubles up.
void applyPowerupLoadout();
