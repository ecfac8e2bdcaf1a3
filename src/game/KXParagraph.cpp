/*
 * Keeps the words still to type, their labels and the hurdles over them in step as the player
 * types. setParagraphText fills the words and labels, showTextInLayer positions them, and hurdles
 * are placed after that because they copy size and position from the labels. checkForWord then
 * drives play: it drops the front word, its label and its hurdle, and either lays out the rest or
 * announces the end. words_ and wordLabels_ run in parallel and shrink from the front, while
 * hurdle indexes count from the start of the paragraph; currentWordIndex_ converts between the
 * two.
 */
#include "game/KXParagraph.h"

#include <cstdlib>

#include "app/KXZSessionController.h"
#include "data/GameShape.h"
#include "engine/base/Log.h"
#include "engine/runtime/NotificationCenter.h"
#include "game/DifficultySchedule.h"
#include "game/KXHurdelLayer.h"
#include "game/KXHurdels.h"

namespace {

engine::RefPtr<KXParagraph>& sharedParagraph() {
    static engine::RefPtr<KXParagraph> instance;
    return instance;
}

}  // namespace

KXParagraph* KXParagraph::getSharedInstance() {
    // A reference to the static holder, so the assignment below fills the shared instance and not
    // a local copy.
    auto& instance = sharedParagraph();
    if (!instance) instance = create();
    return instance.get();
}

void KXParagraph::releaseParagraph() {
    auto& instance = sharedParagraph();
    // The next level may be built before this paragraph is destroyed; it must not find this
    // level's choice of hurdle words.
    if (instance && KXHurdels::isSharedInstance(instance->selector_.get()))
        KXHurdels::releaseHurdels();
    // Drops the shared reference only; a parent that still holds the paragraph keeps it alive.
    instance.reset();
}

bool KXParagraph::isSharedInstance(const KXParagraph* paragraph) {
    // The null test matters when there is no instance: two null pointers would compare equal and
    // give true.
    return paragraph && sharedParagraph().get() == paragraph;
}

engine::RefPtr<KXParagraph> KXParagraph::create() {
    engine::RefPtr<KXParagraph> paragraph(new KXParagraph);
    paragraph->init();
    return paragraph;
}

KXParagraph::~KXParagraph() {
    unscheduleAllCallbacks();
    // Only our own: a newer level's selector may be the shared one by now.
    if (KXHurdels::isSharedInstance(selector_.get())) KXHurdels::releaseHurdels();
    // The panel may outlive the level's paragraph (or already be gone: then the labels have
    // no parent any more and this does nothing).
    for (const auto& label : wordLabels_) label->removeFromParentAndCleanup(true);
    for (const auto& hurdle : hurdleSprites_) hurdle->removeFromParentAndCleanup(true);
}

// --- text and layout --------------------------------------------------------------------------

void KXParagraph::setParagraphText(const std::vector<std::string>& words) {
    for (const auto& label : wordLabels_) label->removeFromParentAndCleanup(true);
    words_ = words;
    wordLabels_.clear();
    wordLabels_.reserve(words_.size());
    for (const std::string& word : words_) wordLabels_.push_back(makeLabel(word));
    totalNumberOfWords_ = static_cast<int>(words_.size());
    // The selector must know the word count before placeHurdles asks it for indexes.
    selector_ = KXHurdels::getSharedInstance();
    selector_->setTotalNumberOfWords(totalNumberOfWords_);
}

engine::RefPtr<engine::Label> KXParagraph::makeLabel(const std::string& word) const {
    auto label = engine::Label::create(word, kFontFile, kFontSize);
    label->setColor(KXZSessionController::sharedInstence()->getTextColor());
    return label;
}

void KXParagraph::showTextInLayer(engine::ColorLayer* panel, float leftMargin, float bottomMargin) {
    panel_ = panel;
    // The cast cuts off the fraction, so a margin of 50.9 is kept as 50.
    leftMargin_ = static_cast<int>(leftMargin);
    bottomMargin_ = static_cast<int>(bottomMargin);
    if (!panel_) engine::log("KXParagraph: no paragraph panel to lay the words out in");
    layOutLabels();
}

void KXParagraph::resetParagraphPositions() {
    // Labels first: the hurdles read their new places from the labels.
    layOutLabels();
    moveHurdlesToWords();
}

// Flows the labels from the top left, with x as the left edge of the next word and y as the top of
// the line; labels are positioned by their centres. In a 600 by 400 panel with margins of 50, y
// starts at 350. A 120 by 60 word fits, as 120 < 600 - (50 + 50), so its centre goes to (110, 320)
// and the next word starts at x = 180.
void KXParagraph::layOutLabels() {
    if (!panel_) return;
    const engine::Size area = panel_->getBoundingBox().size;
    const auto left = static_cast<float>(leftMargin_);
    const auto bottom = static_cast<float>(bottomMargin_);
    float x = left;
    float y = area.height - bottom;  // top of the current line
    for (const auto& label : wordLabels_) {
        const engine::Size size = label->getBoundingBox().size;
        // A line is as high as the word that opens it; an over-wide word opens a line even
        // when the current one is still empty.
        if (!(size.width < area.width - (x + left))) {
            // The test is strict, so a word exactly as wide as the room left wraps too. That room
            // already leaves out a right margin equal to the left one.
            x = left;
            y -= size.height;
        }
        label->setPosition(x + size.width / 2, y - size.height / 2);
        x += size.width + kWordGap;
        // Words only ever move up, so once on the panel a label stays there.
        if (label->getPositionY() - size.height / 2 > bottom && !label->getParent())
            panel_->addChild(label, kLabelZOrder);
    }
}

void KXParagraph::moveHurdlesToWords() {
    // hurdleSprites_ and hurdleWordIndexes_ are parallel, so entry j of one belongs to entry j of
    // the other. A hurdle is positioned by the lower left corner of its word, not by the centre as
    // the labels are.
    for (std::size_t j = 0; j < hurdleSprites_.size(); ++j) {
        const engine::Label* label = labelForWord(hurdleWordIndexes_[j]);
        if (!label) continue;
        const engine::Size size = label->getBoundingBox().size;
        KXHurdelLayer* hurdle = hurdleSprites_[j].get();
        hurdle->setPosition(label->getPositionX() - size.width / 2,
                            label->getPositionY() - size.height / 2);
        // Same rule as for labels: a hurdle joins the panel when its word has risen above the
        // bottom margin.
        if (panel_ && hurdle->getPositionY() > static_cast<float>(bottomMargin_) &&
            !hurdle->getParent())
            panel_->addChild(hurdle, kHurdleZOrder);
    }
}

engine::Label* KXParagraph::labelForWord(int index) const {
    // Converts an index counted from the start of the paragraph into a place in the shrinking
    // label list. After 3 typed words, index 5 gives place 2, and index 2 gives -1, a word already
    // typed.
    const int at = index - currentWordIndex_;
    if (at < 0 || at >= static_cast<int>(wordLabels_.size())) return nullptr;
    return wordLabels_[static_cast<std::size_t>(at)].get();
}

std::optional<std::string> KXParagraph::getWordAtIndex(int i) const {
    // Here i counts from the current word, unlike the index labelForWord takes.
    if (i < 0 || i >= static_cast<int>(words_.size())) return std::nullopt;
    return words_[static_cast<std::size_t>(i)];
}

// --- matching ---------------------------------------------------------------------------------

bool KXParagraph::checkForWord(const char* typed) {
    // Null and an empty list are ruled out before front(), which is undefined on an empty vector.
    if (!typed || words_.empty() || words_.front() != typed) return false;

    words_.erase(words_.begin());
    // This reference keeps the label alive between leaving the list and leaving the panel.
    engine::RefPtr<engine::Label> label = wordLabels_.front();
    wordLabels_.erase(wordLabels_.begin());
    label->removeFromParentAndCleanup(true);

    // Hurdle indexes ascend, so only the first can belong to the current word. If a powerup has
    // already taken that hurdle, the front entry is for a later word and stays.
    if (!hurdleWordIndexes_.empty() && hurdleWordIndexes_.front() == currentWordIndex_) {
        hurdleSprites_.front()->removeFromParentAndCleanup(true);
        hurdleSprites_.erase(hurdleSprites_.begin());
        hurdleWordIndexes_.erase(hurdleWordIndexes_.begin());
    }
    // Must come before the layout. The label list has already lost its front, so with the old
    // index labelForWord would return the label one word too far and shift the hurdles.
    ++currentWordIndex_;

    if (!words_.empty()) {
        resetParagraphPositions();
    } else {
        // An observer may end the level and release the paragraph while it is delivered.
        engine::RefPtr<KXParagraph> keep(this);
        engine::NotificationCenter::getInstance()->postNotification("GAME_OVER");
    }
    return true;
}

// --- hurdles ----------------------------------------------------------------------------------

void KXParagraph::setCurrentStageAndLevel(int stage, int level) {
    (void)level;  // the selector reads the level from the session itself
    // The selector ignores the percentage; it counts hurdles by stage and level.
    constexpr float kPercentage = 0;
    const std::vector<int> kinds = DifficultySchedule::hurdleKinds(stage);
    // The number of kinds selects the overload; no kinds, or more than three, places no hurdles.
    switch (kinds.size()) {
        case 1:
            addObjectHurdle(kinds[0], kPercentage);
            break;
        case 2:
            addObjectHurdle(kinds[0], kinds[1], kPercentage);
            break;
        case 3:
            addObjectHurdle(kinds[0], kinds[1], kinds[2], kPercentage);
            break;
        default:
            break;
    }
}

void KXParagraph::addObjectHurdle(int type, float percentage) {
    placeHurdles(percentage, [type](int) { return type; });
}

void KXParagraph::addObjectHurdle(int typeA, int typeB, float percentage) {
    // k starts at 0, so the first covered word gets typeB, the second typeA.
    placeHurdles(percentage, [typeA, typeB](int k) { return k % 2 == 1 ? typeA : typeB; });
}

void KXParagraph::addObjectHurdle(int typeA, int typeB, int typeC, float percentage) {
    placeHurdles(percentage, [typeA, typeB, typeC](int k) {
        const int kinds[] = {typeA, typeB, typeC};
        return kinds[k % 3];
    });
}

void KXParagraph::placeHurdles(float percentage, const std::function<int(int k)>& typeFor) {
    if (!selector_) selector_ = KXHurdels::getSharedInstance();
    const std::vector<std::string>* picked =
        selector_->getDustIndexesWithPercentage(percentage * 100, words_);
    // With no selection the earlier hurdles and hasObjectHurdles_ stay untouched.
    if (!picked) return;

    removeHurdleLayers();  // placing again replaces the earlier hurdles
    hasObjectHurdles_ = true;
    // k counts hurdles actually laid, not picks. A pick without a label is skipped without using
    // up a turn in the sequence of kinds.
    int k = 0;
    for (const std::string& text : *picked) {
        // The selector hands its indexes over as text; atoi turns text that does not start with a
        // number into 0.
        const int index = std::atoi(text.c_str());
        const engine::Label* label = labelForWord(index);
        if (!label) {
            engine::log("KXParagraph: no word %d to lay a hurdle over", index);
            continue;
        }
        const engine::Size size = label->getBoundingBox().size;
        auto hurdle = KXHurdelLayer::create();
        hurdle->setContentSize(size);
        hurdle->setPosition(label->getPositionX() - size.width / 2,
                            label->getPositionY() - size.height / 2);
        hurdle->addHurdelWithHurdelType(typeFor(k++));
        // Both lists grow in the same pass, which keeps them parallel for moveHurdlesToWords and
        // applyPowerUp.
        hurdleWordIndexes_.push_back(index);
        hurdleSprites_.push_back(hurdle);
        if (panel_ && hurdle->getPositionY() > static_cast<float>(bottomMargin_))
            panel_->addChild(hurdle, kHurdleZOrder);
    }
}

void KXParagraph::removeHurdleLayers() {
    for (const auto& hurdle : hurdleSprites_) hurdle->removeFromParentAndCleanup(true);
    hurdleSprites_.clear();
    hurdleWordIndexes_.clear();
}

// --- powerups ---------------------------------------------------------------------------------

void KXParagraph::applyPowerUp(int type) {
    if (type == kPowerupAutofill) {
        applyAutoFill();
        return;
    }
    const int hurdleType = hurdleRemovedBy(type);
    if (hurdleType == kHurdleNone || !hasObjectHurdles_) return;
    // The search runs from the front, so the matching hurdle nearest to the current word goes
    // first.
    for (std::size_t j = 0; j < hurdleSprites_.size(); ++j) {
        if (hurdleSprites_[j]->getHurdelType() != hurdleType) continue;
        // Out of both lists at once, so the next use takes the next hurdle of that kind
        // while this one is still animating away.
        engine::RefPtr<KXHurdelLayer> hurdle = hurdleSprites_[j];
        hurdleSprites_.erase(hurdleSprites_.begin() + static_cast<std::ptrdiff_t>(j));
        hurdleWordIndexes_.erase(hurdleWordIndexes_.begin() + static_cast<std::ptrdiff_t>(j));
        hurdle->removeHurdels();
        return;
    }
}

void KXParagraph::applyAutoFill() {
    if (words_.empty()) return;
    const std::string word = words_.front();  // checkForWord consumes the stored copy
    // Goes through the same path as a typed word, so the hurdle, the word index, the layout and
    // the end of the game are handled there.
    checkForWord(word.c_str());
}

// Rebuilds the display from words_, which the bomb leaves alone along with currentWordIndex_, so
// typing goes on at the same word. hasObjectHurdles_ stays set, but a later remover finds an empty
// list and does nothing.
void KXParagraph::applyBombBooster() {
    hurdleWordIndexes_.clear();
    hurdleSprites_.clear();
    for (const auto& label : wordLabels_) label->stopAllActions();
    wordLabels_.clear();
    for (const std::string& word : words_) wordLabels_.push_back(makeLabel(word));
    if (!panel_) return;
    // The old labels and hurdle layers are still children of the panel even though the lists have
    // dropped them. They must go before the fresh labels are laid out in the same places.
    panel_->removeAllChildrenWithCleanup(true);
    showTextInLayer(panel_, static_cast<float>(leftMargin_), static_cast<float>(bottomMargin_));
}
