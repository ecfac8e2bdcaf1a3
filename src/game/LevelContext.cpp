/*
 * Keeps three replaceable callbacks in one process-wide record; each getter calls its callback
 * afresh, or returns a fixed default while that callback is empty.
 */
#include "game/LevelContext.h"

#include <utility>

namespace {

struct Readers {
    LevelContext::IntReader stage;
    LevelContext::IntReader level;
    LevelContext::ColorReader textColor;
};

// Built on the first call, so a reader can be installed even during another file's static
// initialisation.
Readers& readers() {
    static Readers instance;
    return instance;
}

}  // namespace

void LevelContext::setStageReader(IntReader reader) { readers().stage = std::move(reader); }

void LevelContext::setLevelReader(IntReader reader) { readers().level = std::move(reader); }

void LevelContext::setTextColorReader(ColorReader reader) {
    readers().textColor = std::move(reader);
}

void LevelContext::reset() { readers() = Readers{}; }

int LevelContext::currentStage() { return readers().stage ? readers().stage() : 0; }

int LevelContext::currentLevel() { return readers().level ? readers().level() : 0; }

engine::Color3B LevelContext::textColor() {
    return readers().textColor ? readers().textColor() : kDefaultTextColor;
}
