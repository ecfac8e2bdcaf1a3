/*
 * Turns a finished run into stored progress. `storeRun` reckons the result, fills the report and
 * passes the result on to the level or the practice path; both set the session's run figures and
 * then write inside one ProgressUnit. Stage and total sums are worked out again from the level
 * records, so those records have to be written first.
 */
#include "game/LevelResultStore.h"

#include <algorithm>

#include "app/KXZSessionController.h"
#include "app/Ledger.h"
#include "data/GameShape.h"
#include "data/KXDBController.h"
#include "data/ProgressUnit.h"
#include "engine/runtime/Director.h"
#include "game/RunReport.h"
#include "social/KXSocialAPIController.h"

namespace {

// Reads every level back from the store instead of adding the new result on, so replaying a level
// cannot count its stars twice. The mean speed divides by the stage's full number of levels,
// played or not.
void storeStageSums(KXDBController& db) {
    int allStars = 0;
    for (int stage = 0; stage < kStageCount; ++stage) {
        int stageStars = 0;
        float wpmSum = 0;
        for (int level = 0; level < kLevelsPerStage; ++level) {
            // A level holds 0 to 3 stars, whatever a store says.
            stageStars += quill::Ledger::checked(db.getLevelStars(stage, level), 3);
            wpmSum += db.getLevelWpm(stage, level);
        }
        db.updateStageWpm(stage, wpmSum / kLevelsPerStage);
        db.updateStageStars(stage, stageStars);
        allStars += stageStars;
    }
    db.updateUserStars(std::min(allStars, quill::LedgerCeilings::kStars));
}

void storeHistory(KXDBController& db, const LevelResult& result, const RunTyping& typing,
                  bool practice) {
    db.addHistoryEntry({.time = engine::Director::getInstance()->getClock()->nowSeconds(),
                        .stage = result.stage,
                        .level = practice ? -1 : result.level,
                        .wpm = result.wpm,
                        .accuracy = result.accuracy,
                        .stars = result.runStars,
                        .practice = practice,
                        .keystrokeAccuracy = result.keystrokeAccuracy,
                        .standardWpm = result.standardWpm});
    db.addKeyTallies(typing.keys);
    db.addWordMisses(typing.words);
}

}  // namespace

void storeLevelStars(int stage, int level, int stars) {
    auto& db = *KXDBController::sharedInstence();
    // Declared before the first write, because the unit covers what happens while it is in scope.
    const quill::ProgressUnit unit;
    db.updateLevelStars(stage, level, stars);
    db.updateLevelStatus(stage, level, 1);
    storeStageSums(db);
    db.updateLocalDataBase();
}

void storePracticeResult(const LevelResult& result, const RunTyping& typing) {
    auto* session = KXZSessionController::sharedInstence();
    session->lastRunAccuracy = result.accuracy;
    session->lastRunCoins = 0;
    const quill::ProgressUnit unit;
    storeHistory(*KXDBController::sharedInstence(), result, typing, true);
}

// The speed, the coins and the history are kept whether the run was won or lost. The inner braces
// close the unit before the cloud copy is requested.
void storeLevelResult(const LevelResult& result, const RunTyping& typing) {
    auto* session = KXZSessionController::sharedInstence();
    session->lastRunAccuracy = result.accuracy;
    session->lastRunCoins = result.coins;
    {
        const quill::ProgressUnit unit;  // all of it, or none of it, survives a crash
        auto& db = *KXDBController::sharedInstence();
        const int s = result.stage, l = result.level;
        db.updateLevelWpm(s, l, result.wpm);
        // A lost run leaves the star record alone: its `result.stars` is 0, and writing that would
        // wipe out the best kept so far.
        if (!result.won) {
            session->startUpdatingLives();
        } else {
            db.updateLevelStars(s, l, result.stars);
            // The last level has no next one to open: in a stage of ten, level 8 opens 9 and level
            // 9 opens nothing.
            if (l < db.getNumberOfLevels(s) - 1) db.updateLevelStatus(s, l + 1, 1);
            quill::Ledger::giveBackLevelLife();
        }
        quill::Ledger::earnCoins(result.coins);
        storeStageSums(db);
        db.updateLocalDataBase();
        storeHistory(db, result, typing, false);
    }
    // The cloud copy is asked for what is now kept.
    KXSocialAPIController::getSharedInstance()->updateDataOnParse();
}

LevelResult storeRun(const LevelScore& score, const TypingMistakes& mistakes, int stage, int level,
                     bool practice) {
    // The old stars must be read before the result is stored, since the coin bonus is paid only
    // for beating them. Two stars over an old one at stage 1, level 2 add 66 * 2 * 3 = 396 coins;
    // read afterwards, old and new would be equal and nothing would be added.
    const LevelResult result =
        levelResult(score, stage, level,
                    practice ? 0 : KXDBController::sharedInstence()->getLevelStars(stage, level));
    lastRunReport() = {practice, starBreakdown(score), mistakes.missedWords()};
    const RunTyping typing{mistakes.keyTallies(), mistakes.wordMisses(practice)};
    if (practice)
        storePracticeResult(result, typing);
    else
        storeLevelResult(result, typing);
    return result;
}
