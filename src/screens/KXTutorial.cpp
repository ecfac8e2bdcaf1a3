#include "screens/KXTutorial.h"

#include <string>

#include "app/BackKey.h"
#include "app/KXSoundController.h"
#include "app/Navigation.h"
#include "app/SavingBanner.h"
#include "app/ScreenScene.h"
#include "engine/runtime/Director.h"

namespace {

std::string slideFile(int number) {
    return "tutorialScreen" + std::to_string(number) + ".png";
}

}  // namespace

engine::RefPtr<engine::Scene> KXTutorial::createScene() {
    return quill::sceneOf<KXTutorial>(quill::screen::kTutorial);
}

engine::RefPtr<KXTutorial> KXTutorial::create() {
    return engine::createAndInit<KXTutorial>();
}

KXTutorial::~KXTutorial() {
    // A touch that began on a slide may still end after this screen is gone.
    if (recognizer_) recognizer_->detachFromNode(background_);
}

bool KXTutorial::init() {
    if (!engine::Layer::init()) return false;
    slideNumber_ = 1;
    auto* director = engine::Director::getInstance();
    winSize_ = director->getVisibleSize();
    origin_ = director->getVisibleOrigin();
    addGesture();
    quill::onBackKey(this, [this] {
        if (leaving_) return;
        KXSoundController::getSharedInstance()->playBackSound();
        leave();
    });
    // It does not adopt the session, but the player is told here too when saving fails.
    SavingBanner::sharedInstance()->addToScene(this);
    return true;
}

void KXTutorial::addGesture() {
    background_ = quill::addScreenBackground(*this, "creditsBackground.png", origin_, winSize_);

    showSlide(1);

    recognizer_ = GestureRecognizer::create();
    recognizer_->setTouchRect(origin_, winSize_.width, winSize_.height);
    recognizer_->addTouchListenersToNode(background_);
    recognizer_->setDelegate(this);
}

void KXTutorial::didRecognizeGesture(int code) {
    if (code == 0) nextImage();
}

void KXTutorial::nextImage() {
    // The main menu swaps in on the next frame; a tap before that finds no slide to take away.
    if (leaving_) return;
    if (currentSlide_) {
        engine::Sprite* slide = currentSlide_;
        // Cleared before the node goes, so getCurrentSlide() does not hand out a slide that is
        // gone.
        currentSlide_ = nullptr;
        slide->removeFromParentAndCleanup(true);
    }
    // slideNumber_ is the slide on show: three taps take it from 1 to 4, and the fourth leaves
    // without counting on to a fifth picture.
    if (slideNumber_ >= kSlideCount) {
        leave();
        return;
    }
    ++slideNumber_;
    showSlide(slideNumber_);
}

void KXTutorial::showSlide(int number) {
    auto slide = engine::Sprite::create(slideFile(number));
    slide->setPosition(origin_.x + winSize_.width / 2, origin_.y + winSize_.height / 2);
    quill::fitToScreenHeight(*slide, winSize_.height);
    addChild(slide.get(), kSlideZOrder);
    currentSlide_ = slide.get();
}

void KXTutorial::leave() {
    leaving_ = true;
    quill::Navigation::open(quill::screen::kMainMenu);
}
