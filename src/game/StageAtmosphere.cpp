// Placeholder bodies so callers link; the effects are being written.
#include "game/StageAtmosphere.h"

namespace StageAtmosphere {

void showParticle(engine::Layer*, int, int) {}
void showStorm(engine::Layer*) {}
void showSnow(engine::Layer*) {}
void showFire(engine::Layer*) {}
void showLightening(engine::Layer*) {}
void showEarthquake(engine::Layer*) {}
void showSandStorm(engine::Layer*) {}
void showDarkNight(engine::Layer*) {}

}  // namespace StageAtmosphere
