#pragma once

/// Kind of an object hurdle laid over a word; each is removed by its own powerup
/// (plant by the scissor, rock by the hammer, fire by the water).
enum HurdleType : int {
    kHurdleNone = 0,
    kHurdlePlant = 1,
    kHurdleRock = 2,
    kHurdleFire = 3,
};
