#pragma once

#include <string>
#include <vector>

/// What only a level draws from: its atlases (the HUD, the pause popup, the hurdles, the
/// weather) and its pictures (the stage backgrounds, the freeze frost, the particles). The level
/// and its parts load them in init(), or when they first show them, as the game always has; a
/// level going drops them from the frame and texture caches so that the screens after it do
/// not carry them, unless a screen still shows them (a level replayed from the pause popup is
/// built before the old one goes). The next level decodes them again.
///
/// The splash's shared atlases (the jail among them) are not the level's: they stay cached.
namespace level_textures {

/// The frame lists, by the names the level's parts load them by.
const std::vector<std::string>& atlases();
/// The plain pictures, by file name.
const std::vector<std::string>& pictures();

/// Drops whatever of them nothing holds any more.
void releaseUnused();
/// The same at the start of the next frame, once the scene that showed them has gone; the
/// level layer calls it as it goes, while its own sprites still hold them.
void releaseOnNextFrame();

}  // namespace level_textures
