#include <string>

#include "app/KXSoundController.h"
#include "app/KXZSessionController.h"
#include "engine/service/SettingsStore.h"
#include "game/KXGameLayer.h"
#include "game/LevelEffects.h"
#include "game/StageAtmosphere.h"

namespace {

constexpr int kJailZ = 9999999;

}  // namespace

void KXGameLayer::activateJail(float duration) {
    if (jailShown_) return;
    jailShown_ = true;
    KXSoundController::getSharedInstance()->playTimerSound();
    level_effects::dropJail(this, winSize_, duration, kJailZ, kJailTag);
}

void KXGameLayer::showTutorial() {
    auto* session = KXZSessionController::sharedInstence();
    const int* entries = session->getPowerUpInCurrentSession();
    const int count = entries ? session->getNumberOfPowerUpsinCurrentSession() : 0;
    auto removePicture = [this, entries](int i) {
        if (engine::Node* picture = hud_->getChildByTag(entries[i]))
            picture->removeFromParentAndCleanup(true);
    };
    while (introductionIndex_ < count) {
        if (introductionIndex_ > 0) removePicture(introductionIndex_ - 1);
        const int type = entries[introductionIndex_];
        if (engine::Node* picture = hud_->getChildByTag(type)) {
            engine::SettingsStore::getInstance()->setBoolForKey(std::to_string(type), true);
            picture->setVisible(true);
            return;
        }
        ++introductionIndex_;
    }
    if (count > 0) removePicture(count - 1);
    startCounting();
}

void KXGameLayer::didRecognizeGesture(int code) {
    auto* session = KXZSessionController::sharedInstence();
    const int count = session->getPowerUpInCurrentSession()
                          ? session->getNumberOfPowerUpsinCurrentSession()
                          : 0;
    if (code != 0 || introductionIndex_ >= count || pausePopup_) return;
    ++introductionIndex_;
    showTutorial();
}

void KXGameLayer::showParticle() {
    auto* session = KXZSessionController::sharedInstence();
    StageAtmosphere::showParticle(this, session->getCurrentStage(), session->getCurrentLevelNum());
}
