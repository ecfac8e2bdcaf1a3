#include <string>

#include "app/KXSoundController.h"
#include "app/KXZSessionController.h"
#include "engine/action/MoveBy.h"
#include "engine/service/SettingsStore.h"
#include "game/KXGameLayer.h"
#include "game/StageAtmosphere.h"

namespace {

constexpr int kJailZ = 9999999;

}  // namespace

void KXGameLayer::activateJail(float duration) {
    if (jailShown_) return;
    jailShown_ = true;
    KXSoundController::getSharedInstance()->playTimerSound();
    auto jail = engine::Sprite::create("jail.png");
    const float H = winSize_.height;
    if (jail->getContentSize().height > 0) jail->setScaleY(H / jail->getContentSize().height);
    const float height = jail->getContentSize().height * jail->getScaleY();
    jail->setPosition(winSize_.width / 2, H + height / 2);
    addChild(jail.get(), kJailZ, kJailTag);
    // Decoration only: bonus seconds earned later neither stop nor slow the bars.
    jail->runAction(engine::MoveBy::create(duration, {0, -H}));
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
