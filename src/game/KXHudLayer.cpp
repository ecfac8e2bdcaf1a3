/*
 * Builds the in-level overlay from the paragraph panel's position and then routes taps to the
 * level. setPBGRef starts the chain: it stores the panel, addPowerUpMenu lays out the row, and
 * that ends by calling addProgressBars. A tap goes through applyPowerUp, which asks the controller
 * whether the type is available, updates buttons, units and controller, and tells the delegate
 * last. buttons_ and types_ are parallel lists, so an index into one must be good for the other.
 * The introduction finds its pictures through child tags equal to the powerup type.
 */
#include "game/KXHudLayer.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "app/KXZSessionController.h"
#include "app/Ledger.h"
#include "data/KXDBController.h"
#include "engine/action/MoveTo.h"
#include "engine/action/ScaleTo.h"
#include "engine/resource/SpriteFrameCache.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Label.h"
#include "engine/service/SettingsStore.h"

namespace {

constexpr const char* kAtlas = "HudItems.plist";
constexpr float kRowGap = 35;
constexpr float kButtonSpacing = 20;
constexpr int kIconZ = 33;
constexpr int kTutorialZ = 1;
// Height of the pause button's centre as a share of the visible height; the bars take their height
// from that button.
constexpr float kPauseHeightShare = 0.93f;
constexpr float kBarStartScale = 0.01f;
constexpr float kTimerStep = 1.0f;
// Tags of the bar animations, so a new second's step replaces the one still running.
constexpr int kTimerScaleTag = 1;
constexpr int kTimerMoveTag = 2;

// The offer line sits in the card's free strip under its text column (the pack's cards keep
// their symbol on the left), in the brown of the card's trim.
constexpr const char* kOfferLineFont = "QuillFont_2.TTF";
constexpr float kOfferLineSize = 22;
constexpr float kOfferLineX = 0.6f;     // share of the card's width
constexpr float kOfferLineBottom = 22;  // points above the card's bottom edge
constexpr engine::Color3B kOfferLineColor{120, 70, 20};

// Drops the fraction towards zero, so 285.5 becomes 285.
float truncated(float v) {
    return static_cast<float>(static_cast<int>(v));
}

/// Holds or frees a node's clock and those of everything under it.
void setSubtreePaused(engine::Node* node, bool paused) {
    if (paused)
        node->pause();
    else
        node->resume();
    for (const auto& child : node->getChildren()) setSubtreePaused(child.get(), paused);
}

/// A single-use powerup's card says how long the powerup is offered once the level starts.
void addOfferLine(engine::Sprite* card) {
    char text[64];
    std::snprintf(text, sizeof text, "Offered for %d seconds after GO!",
                  static_cast<int>(KXPowerupButton::kOfferWindow));
    auto line = engine::Label::create(text, kOfferLineFont, kOfferLineSize);
    line->setColor(kOfferLineColor);
    // In the card's own coordinates: on a card 300 wide the line is placed at x 180.
    line->setPosition(card->getContentSize().width * kOfferLineX, kOfferLineBottom);
    card->addChild(line.get(), 1, KXHudLayer::kOfferLineTag);
}

}  // namespace

engine::RefPtr<KXHudLayer> KXHudLayer::create() {
    engine::RefPtr<KXHudLayer> hud(new KXHudLayer);
    if (!hud->init()) return nullptr;
    return hud;
}

bool KXHudLayer::init() {
    // The frames must be registered before setPBGRef starts creating sprites by frame name.
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kAtlas);
    winSize_ = engine::Director::getInstance()->getVisibleSize();
    auto controller = KXPowerupController::create();
    // A plain pointer: the controller lives on as a child of this layer once the local reference
    // goes, as do the menus and bars below.
    controller_ = controller.get();
    controller_->setDelegate(this);
    addChild(controller_);
    return true;
}

// The panel must already be in its final place and size, because the layout reads them once here
// and does not follow later moves.
void KXHudLayer::setPBGRef(engine::Node* panel) {
    if (!panel) {
        engine::log("KXHudLayer: no paragraph panel given; the HUD stays empty");
        return;
    }
    if (panel_) {
        engine::log("KXHudLayer: the panel was already given; the HUD is not built twice");
        return;
    }
    panel_ = panel;
    addPowerUpMenu();
}

void KXHudLayer::addPowerUpMenu() {
    if (!panel_ || powerupMenu_) return;
    auto* session = KXZSessionController::sharedInstence();
    auto* settings = engine::SettingsStore::getInstance();

    char field[32];
    // Stages count from 0 and the frames from 1, so stage 2 reads tfBackground_3.png. Only the
    // frame's height is used, to leave room for the input box between the panel and the row.
    std::snprintf(field, sizeof field, "tfBackground_%d.png", session->getCurrentStage() + 1);
    const float fieldHeight =
        engine::Sprite::createWithSpriteFrameName(field)->getContentSize().height;

    // x is the left edge of the next button and top the upper edge of the row. A panel at y 400.5
    // with a field 80 high gives 400.5 - 80 - 35 = 285.5, cut to 285.
    float x = truncated(panel_->getPositionX());
    const float top = truncated(panel_->getPositionY() - fieldHeight - kRowGap);

    std::vector<engine::RefPtr<engine::MenuItem>> items;
    const int* entries = session->getPowerUpInCurrentSession();
    const int count = powerupSetSize();
    for (int i = 0; i < count; ++i) {
        const int type = entries[i];
        // A skipped entry is left out of buttons_ and types_ alike, so their indexes can differ
        // from those of the session's set.
        if (type < kFirstPowerupType || type > kLastPowerupType) {
            engine::log("KXHudLayer: no powerup of type %d; its entry gets no button", type);
            continue;
        }
        auto button =
            KXPowerupButton::create([this, type](engine::MenuItem*) { applyPowerUp(type); });
        const engine::Size size = button->getContentSize();
        button->setPosition(x + size.width / 2, top - size.height / 2);
        // With x 100 and a button 64.5 wide the next one starts at 184.5, cut to 184.
        x = truncated(x + size.width + kButtonSpacing);
        if (isTypeTwoPowerup(type)) {
            button->startWithTypeTwo(type);
            button->setDelegate(this);
        }

        auto icon = engine::Sprite::createWithSpriteFrameName(powerupIconFrame(type));
        icon->setPosition(size.width / 2, size.height / 2);
        button->addChild(icon.get(), kIconZ);

        // Each powerup's tutorial shows once per installation; the level reveals the arrow.
        if (!settings->getBoolForKey(std::to_string(type), false)) {
            auto arrow = engine::Sprite::createWithSpriteFrameName("tutorialArrow.png");
            const engine::Vec2 at = button->getPosition();
            arrow->setPosition(at.x, at.y - size.height / 2 - arrow->getContentSize().height / 2);
            auto picture = engine::Sprite::createWithSpriteFrameName(powerupTutorialFrame(type));
            // The picture is a child of the arrow, so its position is relative to the arrow and
            // the arrow's x is subtracted. Showing or removing the arrow does the same to the
            // picture.
            picture->setPosition(winSize_.width / 2 - arrow->getPositionX(),
                                 3 - picture->getContentSize().height / 2);
            if (isTypeTwoPowerup(type)) addOfferLine(picture.get());
            arrow->addChild(picture.get(), kTutorialZ);
            // showIntroductionFrom looks the arrow up by this tag among the HUD's direct children.
            arrow->setTag(type);
            arrow->setVisible(false);
            addChild(arrow.get(), kTutorialArrowZ);
        }

        // Both lists grow together; applyPowerUp pairs buttons_[i] with types_[i].
        buttons_.push_back(button);
        types_.push_back(type);
        items.push_back(button);
    }

    // Made even when no entry got a button, so the pause button and the bars still follow.
    auto menu = engine::Menu::createWithArray(items);
    menu->setPosition(0, 0);
    powerupMenu_ = menu.get();
    addChild(powerupMenu_);
    addProgressBars();
}

void KXHudLayer::addProgressBars() {
    if (!panel_ || pauseMenu_) return;
    const float panelX = panel_->getPositionX();

    auto item = engine::MenuItemSprite::create(
        engine::Sprite::createWithSpriteFrameName("pauseButton.png").get(),
        engine::Sprite::createWithSpriteFrameName("pauseButton.png").get(),
        [this](engine::MenuItem*) { onHomeButtonClick(); });
    item->setPosition(panelX + item->getContentSize().width / 2,
                      kPauseHeightShare * winSize_.height);
    auto menu = engine::Menu::create(item);
    menu->setPosition(0, 0);
    pauseItem_ = item.get();
    pauseMenu_ = menu.get();
    addChild(pauseMenu_);

    auto background = engine::Sprite::createWithSpriteFrameName("bar_bg.png");
    background->setAnchorPoint({0, 0.5f});
    const float bgWidth = background->getContentSize().width;
    // Puts the background's right end on the panel's right edge: a panel at x 100, 800 wide, with
    // a background 300 wide gives x 600.
    background->setPosition(panelX + panel_->getContentSize().width - bgWidth,
                            pauseItem_->getPositionY());
    barBg_ = background.get();
    addChild(barBg_);

    // Centres a bar in the background: 280 in 300 leaves 10 on either side. The anchor at the left
    // end makes a change of scale move only the right end.
    auto makeBar = [&](const char* frame) {
        auto bar = engine::Sprite::createWithSpriteFrameName(frame);
        bar->setAnchorPoint({0, 0.5f});
        bar->setPosition(barBg_->getPositionX() + (bgWidth - bar->getContentSize().width) / 2,
                         barBg_->getPositionY());
        bar->setScaleX(kBarStartScale);
        return bar;
    };
    // The content size ignores the scale, so the visible end has to be worked out: x 610, width
    // 280 and scale 0.01 give 612.8.
    auto barEnd = [](engine::Sprite* bar) {
        return bar->getPositionX() + bar->getContentSize().width * bar->getScaleX();
    };

    auto timer = makeBar("bar_2.png");
    timerBar_ = timer.get();
    addChild(timerBar_);
    auto timerPointer = engine::Sprite::createWithSpriteFrameName("barPtr_1.png");
    timerPointer->setPosition(barEnd(timerBar_), timerBar_->getPositionY() +
                                                     timerBar_->getContentSize().height / 2 +
                                                     timerPointer->getContentSize().height / 2);
    timerPointer_ = timerPointer.get();
    addChild(timerPointer_);

    auto progress = makeBar("bar_1.png");
    progressBar_ = progress.get();
    addChild(progressBar_);
    auto progressPointer = engine::Sprite::createWithSpriteFrameName("barPtr_2.png");
    progressPointer_ = progressPointer.get();
    addChild(progressPointer_);
    // Also gives the pointer its first position, so progressPointer_ must be set before this call.
    updateProgress(kBarStartScale);
}

void KXHudLayer::applyPowerUp(int type) {
    if (!powerupMenu_ || !powerupMenu_->isEnabled()) return;
    // Taps are dropped here both for types ruled out for the rest of the level and for those not
    // available at the moment.
    if (controller_->isPowerUpDeactivatedParmanently(type) ||
        !controller_->isPowerupActivated(type))
        return;

    auto* db = KXDBController::sharedInstence();
    const float renew = db->getPowerupRenewTime(type);
    // A single-use button removes itself here, so walk a copy of the list.
    const auto buttons = buttons_;
    // If the set holds a type twice, both buttons cool down together.
    for (std::size_t i = 0; i < buttons.size(); ++i)
        if (types_[i] == type) buttons[i]->deactivatePowerup(renew);

    if (isTypeTwoPowerup(type)) quill::Ledger::spendUnit(type);

    // Hiding the buttons is not enough: the permanent mark in the controller makes the check at
    // the top refuse these types from now on.
    if (type == kPowerupBomb) {
        for (std::size_t i = 0; i < buttons_.size(); ++i)
            if (isRemovalPowerup(types_[i])) buttons_[i]->setVisible(false);
        for (int removal : {kPowerupScissor, kPowerupHammer, kPowerupWater})
            controller_->parmanentlyDeactivate(removal);
    }

    controller_->deactivatePowerup(type);
    // The level hears last, when units, buttons and controller already reflect the use.
    if (hudDelegate_) hudDelegate_->applyPowerUp(type);
}

void KXHudLayer::onHomeButtonClick() {
    // Goes straight to the level, past the checks and bookkeeping of applyPowerUp.
    if (hudDelegate_) hudDelegate_->applyPowerUp(kPowerupNone);
}

void KXHudLayer::updateTimer(float fraction) {
    if (!timerBar_) return;
    // Bonus seconds beyond the seconds used make the share negative: the pointer stays on the bar.
    fraction = std::clamp(fraction, 0.0f, 1.0f);
    timerBar_->stopActionByTag(kTimerScaleTag);
    timerPointer_->stopActionByTag(kTimerMoveTag);
    auto scale = engine::ScaleTo::create(kTimerStep, fraction, 1);
    scale->setTag(kTimerScaleTag);
    timerBar_->runAction(scale);
    // The target comes from the final fraction, not from the bar's current scale. Both actions
    // last equally long, so the pointer travels with the bar's end: x 610, width 280 and fraction
    // 0.5 lead to 750.
    auto move = engine::MoveTo::create(
        kTimerStep, {timerBar_->getPositionX() + timerBar_->getContentSize().width * fraction,
                     timerBar_->getPositionY() + timerBar_->getContentSize().height / 2 +
                         timerPointer_->getContentSize().height / 2});
    move->setTag(kTimerMoveTag);
    timerPointer_->runAction(move);
}

// The fraction is used as given, without the clamp of updateTimer, so callers keep it between 0
// and 1. The pointer hangs below this bar, while the timer's stands above its own.
void KXHudLayer::updateProgress(float fraction) {
    if (!progressBar_) return;
    progressBar_->setScaleX(fraction);
    progressPointer_->setPosition(
        progressBar_->getPositionX() + progressBar_->getContentSize().width * fraction,
        progressBar_->getPositionY() - progressBar_->getContentSize().height / 2 -
            progressPointer_->getContentSize().height / 2);
}

void KXHudLayer::dissabelHudLayer() {
    // Before setPBGRef there are no menus and the call does nothing; menus built later do not pick
    // it up.
    if (powerupMenu_) powerupMenu_->setEnabled(false);
    if (pauseMenu_) pauseMenu_->setEnabled(false);
}

void KXHudLayer::enableHudLayer() {
    if (powerupMenu_) powerupMenu_->setEnabled(true);
    if (pauseMenu_) pauseMenu_->setEnabled(true);
}

int KXHudLayer::powerupSetSize() {
    auto* session = KXZSessionController::sharedInstence();
    // A missing set counts as empty, which keeps the loops over its entries from reading a null
    // pointer.
    return session->getPowerUpInCurrentSession() ? session->getNumberOfPowerUpsinCurrentSession()
                                                 : 0;
}

// To advance, pass the returned index plus one. With a set A, B, C where B was introduced earlier,
// 0 shows A and returns 0; 1 removes A, finds nothing for B, shows C and returns 2; 3 skips the
// loop, removes C and returns 3.
int KXHudLayer::showIntroductionFrom(int index) {
    const int* entries = KXZSessionController::sharedInstence()->getPowerUpInCurrentSession();
    const int count = powerupSetSize();
    auto removePicture = [this, entries](int i) {
        if (engine::Node* picture = getChildByTag(entries[i]))
            picture->removeFromParentAndCleanup(true);
    };
    for (; index < count; ++index) {
        if (index > 0) removePicture(index - 1);
        const int type = entries[index];
        if (engine::Node* picture = getChildByTag(type)) {
            // The same key addPowerUpMenu reads, so the next HUD builds no arrow for this type.
            engine::SettingsStore::getInstance()->setBoolForKey(std::to_string(type), true);
            picture->setVisible(true);
            return index;
        }
    }
    if (count > 0) removePicture(count - 1);
    return count;
}

bool KXHudLayer::isHudEnabled() const {
    if (pauseMenu_) return pauseMenu_->isEnabled();
    return powerupMenu_ && powerupMenu_->isEnabled();
}

void KXHudLayer::startDeactivatingTypeTwoPowerups() {
    for (const auto& button : buttons_) button->startTypeTwoPowerups();
}

void KXHudLayer::pausePowerupTimers(bool paused) {
    // Only these subtrees are held; the bars hang directly under the HUD and are not reached.
    if (controller_) setSubtreePaused(controller_, paused);
    // A button's own steps and the turning of its cover, glows and rim.
    for (const auto& button : buttons_) setSubtreePaused(button.get(), paused);
}

void KXHudLayer::powerupDidActivate(int type) {
    (void)type;
}

void KXHudLayer::deactivatePowerUp(int type) {
    // Tells the controller alone: no unit is spent and the level is not called.
    controller_->deactivatePowerup(type);
}
