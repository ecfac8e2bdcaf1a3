#include "LevelPlay.h"

#include <algorithm>
#include <limits>
#include <map>
#include <memory>
#include <random>

#include "app/KXZSessionController.h"
#include "data/KXDBController.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/NotificationCenter.h"
#include "engine/runtime/SeededRandom.h"
#include "engine/scene/ColorLayer.h"
#include "game/DifficultySchedule.h"
#include "game/KXHurdelLayer.h"
#include "game/KXParagraph.h"
#include "game/LevelScore.h"
#include "game/PowerupLoadout.h"
#include "game/PowerupType.h"
#include "game/Utf8.h"

namespace balance {

namespace {

// The level's paragraph panel: the text background's size, with the margins the level passes.
constexpr float kPanelWidth = 700;
constexpr float kPanelHeight = 440;
constexpr float kParagraphMargin = 50;
constexpr double kNever = std::numeric_limits<double>::infinity();

std::uint32_t mixedSeed(std::uint32_t seed, int stage, int level, std::uint32_t stream) {
    std::seed_seq seq{seed, static_cast<std::uint32_t>(stage), static_cast<std::uint32_t>(level),
                      stream};
    std::uint32_t mixed = 0;
    seq.generate(&mixed, &mixed + 1);
    return mixed;
}

/// One run: the level's clock ticks once a second from "GO!", as the level's updateWPM does,
/// and the typist's actions take their time in between.
class Run {
public:
    Run(int stage, int level, const Typist& typist, std::uint32_t seed)
        : stage_(stage),
          level_(level),
          typist_(typist),
          keySeconds_(60.0 / (typist.wpm * kKeysPerWord)),
          slips_(mixedSeed(seed, stage, level, 1)) {}

    LevelOutcome play(KXParagraph& paragraph, LevelScore& score);

private:
    /// Lets `seconds` pass; false when the budget ran out meanwhile.
    bool spend(double seconds);
    /// The current word, covered or not, typed (or autofilled) until it is accepted.
    bool passCurrentWord();
    /// Taps every remover that is ready while a hurdle of its kind is left, wherever it is.
    bool tapReadyRemovers();
    /// Waits until the current word can be read, or has autofill type it when it is covered.
    bool reachCurrentWord(bool& autofilled);
    bool offers(int type) const { return readyAt_.count(type) != 0; }
    void used(int type) {
        readyAt_[type] = now_ + KXDBController::sharedInstence()->getPowerupRenewTime(type);
        ++powerupsUsed_;
    }
    bool covered() const {
        const auto& indexes = paragraph_->getHurdleWordIndexes();
        return !indexes.empty() && indexes.front() == paragraph_->getCurrentWordIndex();
    }

    int stage_, level_;
    Typist typist_;
    double keySeconds_;
    engine::SeededRandom slips_;
    KXParagraph* paragraph_ = nullptr;
    LevelScore* score_ = nullptr;
    double now_ = 0;
    long long ticks_ = 0;
    bool over_ = false;  // "GAME_OVER" came, or the time ran out
    bool timedOut_ = false;
    std::map<int, double> readyAt_;  // renewing powerups the level offers, and when each is ready
    std::map<int, double> readableAt_;  // words whose hurdle is going, and when it is gone
    int powerupsUsed_ = 0;
};

bool Run::spend(double seconds) {
    const double until = now_ + seconds;
    while (!over_ && static_cast<double>(ticks_ + 1) <= until) {
        now_ = static_cast<double>(++ticks_);
        score_->measureWpm(static_cast<double>(ticks_));
        if (score_->secondPassed()) {
            over_ = timedOut_ = true;
            return false;
        }
    }
    now_ = until;
    return !over_;
}

bool Run::tapReadyRemovers() {
    for (int remover : {kPowerupScissor, kPowerupHammer, kPowerupWater}) {
        if (!offers(remover) || readyAt_[remover] > now_) continue;
        // The paragraph's own rule: a remover takes the first hurdle of its kind.
        const auto& hurdles = paragraph_->getHurdleSprites();
        const int kind = hurdleRemovedBy(remover);
        std::size_t j = 0;
        while (j < hurdles.size() && hurdles[j]->getHurdelType() != kind) ++j;
        if (j == hurdles.size()) continue;
        const int word = paragraph_->getHurdleWordIndexes()[j];
        const double gone = hurdles[j]->getRemovalSeconds();
        if (!spend(kTapSeconds)) return false;
        used(remover);
        paragraph_->applyPowerUp(remover);
        readableAt_[word] = now_ + gone;
    }
    return true;
}

bool Run::reachCurrentWord(bool& autofilled) {
    autofilled = false;
    for (;;) {
        if (!tapReadyRemovers()) return false;
        const int current = paragraph_->getCurrentWordIndex();
        if (const auto clearing = readableAt_.find(current);
            clearing != readableAt_.end() && clearing->second > now_) {
            if (!spend(clearing->second - now_)) return false;  // the tool is still crossing it
            continue;
        }
        if (!covered()) return true;
        const double autofillAt = offers(kPowerupAutofill) ? readyAt_[kPowerupAutofill] : kNever;
        if (autofillAt <= now_) {
            if (!spend(kTapSeconds)) return false;
            // As the level does: the word counts first, then the paragraph types it.
            score_->wordTypedForThePlayer();
            used(kPowerupAutofill);
            paragraph_->applyPowerUp(kPowerupAutofill);
            autofilled = true;
            return !over_;
        }
        // Its remover went on an earlier hurdle and is renewing: wait for it or for autofill.
        const int remover = removerOf(paragraph_->getHurdleSprites().front()->getHurdelType());
        const double removerAt = offers(remover) ? readyAt_[remover] : kNever;
        if (!spend(std::min(autofillAt, removerAt) - now_)) return false;
    }
}

bool Run::passCurrentWord() {
    bool autofilled = false;
    if (!reachCurrentWord(autofilled) || autofilled) return !over_;
    const std::string word = *paragraph_->getCurrentWordText();
    // One key a character, however many bytes it takes.
    const int keys = static_cast<int>(quill::countUtf8Characters(word));
    for (;;) {
        const bool slip = slips_.nextFloat01() < typist_.errorRate;
        if (!spend((keys + 1) * keySeconds_)) return false;  // the word and its space
        if (!slip) break;
        // A slip doubles the last letter; the level refuses it and the typist deletes it all.
        const std::string typo = word + word.back();
        if (paragraph_->checkForWord(typo.c_str())) return false;  // cannot happen: not the word
        score_->wordRefused();
        if (!spend((keys + 1) * keySeconds_)) return false;
    }
    // As the level does: the word counts, the last one too, and then the level may end.
    paragraph_->checkForWord(word.c_str());
    score_->wordAccepted();
    return !over_;
}

LevelOutcome Run::play(KXParagraph& paragraph, LevelScore& score) {
    paragraph_ = &paragraph;
    score_ = &score;
    auto* session = KXZSessionController::sharedInstence();
    const int* offered = session->getPowerUpInCurrentSession();
    for (int i = 0; offered && i < session->getNumberOfPowerUpsinCurrentSession(); ++i)
        if (isRenewingPowerup(offered[i])) readyAt_[offered[i]] = 0;

    LevelOutcome outcome;
    outcome.stage = stage_;
    outcome.level = level_;
    outcome.words = paragraph.getTotalNumberOfWords();
    outcome.targetWpm = score.getTargetWpm();
    outcome.budgetSeconds = score.getTotalSeconds();
    outcome.hurdles = static_cast<int>(paragraph.getHurdleWordIndexes().size());

    auto* notifications = engine::NotificationCenter::getInstance();
    notifications->addObserver(
        this, [this](engine::Ref*) { over_ = true; }, "GAME_OVER");
    while (!over_ && paragraph.getNumberOfRemainingWords() > 0) passCurrentWord();
    notifications->removeObserver(this, "GAME_OVER");
    // The level's speed is measured at its real end, the last word's moment or the last tick.
    score.finish(now_, now_);

    const LevelResult result = levelResult(score, stage_, level_, 0);
    outcome.stars = result.stars;
    outcome.coins = result.coins;
    outcome.accuracy = result.accuracy;
    outcome.finished = !timedOut_;
    outcome.secondsLeft = timedOut_ ? 0 : score.getRemainingSeconds();
    outcome.gameWpm = result.wpm;
    outcome.correctWords = score.getCorrectWords();
    outcome.seconds = now_;
    outcome.wrongWords = score.getWrongWords();
    outcome.powerupsUsed = powerupsUsed_;
    return outcome;
}

}  // namespace

LevelOutcome playLevel(const std::vector<std::string>& words, int stage, int level,
                       const Typist& typist, std::uint32_t seed) {
    engine::Director::getInstance()->setRandom(
        std::make_shared<engine::SeededRandom>(mixedSeed(seed, stage, level, 0)));
    auto* session = KXZSessionController::sharedInstence();
    session->setCurrentStage(stage);
    session->setCurrentLevelNum(level);
    applyPowerupLoadout();

    // The level's set-up calls, in the level's order.
    KXParagraph::releaseParagraph();
    KXParagraph* paragraph = KXParagraph::getSharedInstance();
    auto panel = engine::ColorLayer::create({255, 255, 255, 0}, kPanelWidth, kPanelHeight);
    paragraph->setParagraphText(words);
    paragraph->showTextInLayer(panel.get(), kParagraphMargin, kParagraphMargin);
    paragraph->setCurrentStageAndLevel(stage + 1, level + 1);
    LevelScore score(paragraph->getTotalNumberOfWords(),
                     DifficultySchedule::targetWpm(stage, level));

    const LevelOutcome outcome = Run(stage, level, typist, seed).play(*paragraph, score);
    KXParagraph::releaseParagraph();
    return outcome;
}

}  // namespace balance
