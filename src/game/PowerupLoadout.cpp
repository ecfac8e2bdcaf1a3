// Placeholder body so callers link; the rule is being written.
#include "game/PowerupLoadout.h"

void applyPowerupLoadout() {}
