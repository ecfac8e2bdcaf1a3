/*
 * Draws a row of empty squares and lays a filled sprite over each one earned, from left to right,
 * so the size of filled_ is also the index of the first empty square.
 */
#include "screens/KXUpgradeRefill.h"

#include <algorithm>

engine::RefPtr<KXUpgradeRefill> KXUpgradeRefill::create() {
    return engine::createAndInit<KXUpgradeRefill>();
}

bool KXUpgradeRefill::init() {
    if (!engine::Layer::init()) return false;
    addItems();
    return true;
}

void KXUpgradeRefill::addItems() {
    float x = 0;
    float height = 0;
    for (int i = 0; i < kSquares; ++i) {
        auto square = engine::Sprite::createWithSpriteFrameName("EmptySquareUpdgrade.png");
        const engine::Size size = square->getContentSize();
        square->setPosition(x + size.width / 2, size.height / 2);
        addChild(square.get());
        squares_.push_back(square.get());
        // No gap follows the last square: with squares 30 wide the bar measures 5 * 30 + 4 * 5 =
        // 170.
        x += size.width + (i + 1 < kSquares ? kGap : 0);
        height = size.height;
    }
    setContentSize({x, height});
}

void KXUpgradeRefill::setProgress(int count) {
    progress_ = count;
    const int shown = std::clamp(count, 0, kSquares);
    // Starts at the first unfilled square, so a repeated call does not stack sprites on filled
    // ones.
    for (int i = filledSquares(); i < shown; ++i) fill(i);
}

void KXUpgradeRefill::incrementPorgress() {
    if (progress_ >= kSquares) return;
    // A count set below zero fills from the first square.
    progress_ = std::max(progress_, 0);
    fill(progress_);
    ++progress_;
}

void KXUpgradeRefill::fill(int index) {
    if (index < filledSquares() || index >= static_cast<int>(squares_.size())) return;
    auto square = engine::Sprite::createWithSpriteFrameName("FillSquareUpgrade.png");
    square->setPosition(squares_[static_cast<std::size_t>(index)]->getPosition());
    addChild(square.get(), 1);
    filled_.push_back(square.get());
}
