/*
 * Keeps one invisible session layer alive across screens and runs the lives refill on it.
 * startUpdatingLives records a start time in the settings and schedules a one-second callback,
 * calculateTimeETA, which turns elapsed time into lives and stops itself at the cap. Because
 * progress is worked out from that stored time and not from counted ticks, moving the layer
 * between screens with addToScene loses no waiting time.
 */
#include "app/KXZSessionController.h"

#include "app/SavingBanner.h"
#include "data/KXDBController.h"
#include "data/ProgressUnit.h"
#include "engine/base/Log.h"
#include "engine/runtime/Clock.h"
#include "engine/runtime/Director.h"
#include "engine/service/SettingsStore.h"

namespace {

engine::RefPtr<KXZSessionController>& instance() {
    static engine::RefPtr<KXZSessionController> session;
    return session;
}

long long nowSeconds() {
    return engine::Director::getInstance()->getClock()->nowSeconds();
}

engine::SettingsStore& settings() {
    return *engine::SettingsStore::getInstance();
}

}  // namespace

KXZSessionController* KXZSessionController::sharedInstence() {
    auto& session = instance();
    if (!session) {
        session = engine::createAndInit<KXZSessionController>();
    }
    return session.get();
}

void KXZSessionController::purgeSharedInstence() {
    SavingBanner::purgeSharedInstance();
    auto& session = instance();
    if (!session) return;
    session->stopRefill();
    session->removeFromParentAndCleanup(true);
    // session refers to the static holder itself, so this releases the holder's reference and lets
    // sharedInstence build a new instance.
    session = nullptr;
}

bool KXZSessionController::init() {
    if (!Layer::init()) return false;
    setVisible(false);
    KXDBController::sharedInstence();
    return true;
}

engine::Color3B KXZSessionController::getTextColor() const {
    switch (currentStage_) {
        case 0:
            return {207, 151, 74};
        case 1:
            return {21, 24, 25};
        case 2:
            return {237, 231, 197};
        case 3:
            return {239, 218, 181};
        case 4:
            return {204, 147, 80};
        default:
            return {0, 0, 0};
    }
}

void KXZSessionController::addPowerUpInCurrentSession(int type) {
    levelPowerUps_.push_back(type);
}

const int* KXZSessionController::getPowerUpInCurrentSession() const {
    return levelPowerUps_.empty() ? nullptr : levelPowerUps_.data();
}

int KXZSessionController::getNumberOfPowerUpsinCurrentSession() const {
    return static_cast<int>(levelPowerUps_.size());
}

void KXZSessionController::removeAllpowerUps() {
    levelPowerUps_.clear();
}

void KXZSessionController::addToScene(engine::Node* layer) {
    if (!layer) {
        engine::log("KXZSessionController: addToScene without a layer; session left where it was");
        return;
    }
    // A node's timers only run inside the running scene, so the refill travels with the node.
    if (livesRefillRunning_) unschedule(kRefillKey);
    // The static holder still owns a reference here, so the session survives the moment it has no
    // parent.
    removeFromParentAndCleanup(false);
    layer->addChild(this);
    if (livesRefillRunning_) scheduleRefill();
    // Every screen adopts the session, so the word that saving fails reaches every screen.
    SavingBanner::sharedInstance()->addToScene(layer);
}

void KXZSessionController::startUpdatingLives() {
    if (livesRefillRunning_) return;
    auto* db = KXDBController::sharedInstence();
    // With lives already at or above the cap, the count is written back as exactly kMaxLives and
    // no timer starts.
    if (db->getUserLives() > kMaxLives - 1) {
        db->updateLives(kMaxLives);
        return;
    }
    // A start time already stored is kept, so a wait begun earlier continues; only 0 is replaced
    // by the present moment.
    if (settings().getIntegerForKey(kLifeDownTimeKey, 0) == 0)
        settings().setIntegerForKey(kLifeDownTimeKey, static_cast<int>(nowSeconds()));
    livesRefillRunning_ = true;
    scheduleRefill();
}

void KXZSessionController::calculateTimeETA(float) {
    const long long now = nowSeconds();
    livesRefillRunning_ = true;
    const long long period = refillPeriodMinutes_ * 60LL;
    const long long elapsed = now - settings().getIntegerForKey(kLifeDownTimeKey, 0);
    remainingRefillSeconds_ = static_cast<int>(period - elapsed);
    if (elapsed < period) return;

    auto* db = KXDBController::sharedInstence();
    const quill::ProgressUnit unit;  // the lives and the moment the next one counts from
    // Whole periods become lives. With a 30-minute period and 75 minutes elapsed, 4500 / 1800 adds
    // 2 lives, and the remainder of 900 seconds puts the new start time 15 minutes before now.
    long long lives = db->getUserLives() + elapsed / period;
    // The part of a period already served counts towards the next life.
    settings().setIntegerForKey(kLifeDownTimeKey, static_cast<int>(now - elapsed % period));
    if (lives > kMaxLives - 1) {
        lives = kMaxLives;
        // Overwrites the start time just stored: at the cap the leftover part is dropped, and the
        // 0 makes the next startUpdatingLives count a full period from its own call.
        settings().setIntegerForKey(kLifeDownTimeKey, 0);
        stopRefill();
    }
    db->updateLives(static_cast<int>(lives));
}

void KXZSessionController::scheduleRefill() {
    schedule([this](float dt) { calculateTimeETA(dt); }, kRefillKey, 1.0f);
}

void KXZSessionController::stopRefill() {
    unschedule(kRefillKey);
    livesRefillRunning_ = false;
    remainingRefillSeconds_ = 0;
}
