#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/ColorLayer.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "game/KXHurdels.h"

class KXHurdelLayer;

/// The level's paragraph: the words still to type, one label each, laid out line by line in
/// the level's paragraph panel. The current word is always the first one left; typing it
/// exactly removes it and the rest flow up, and words below the panel's bottom margin stay out
/// of the panel until a later layout brings them up. Object hurdles sit over some words and
/// move with them. The last word accepted posts "GAME_OVER" (synchronously).
///
/// One paragraph per level: the level creates it through getSharedInstance(), adds it as a
/// child and calls releaseParagraph() when it is torn down.
///
///     auto* paragraph = KXParagraph::getSharedInstance();
///     level->addChild(paragraph);
///     paragraph->setParagraphText(words);
///     paragraph->showTextInLayer(panel, 50, 50);
///     paragraph->setCurrentStageAndLevel(stage + 1, level + 1);
///     if (paragraph->checkForWord(typed.c_str())) field->setString("");
class KXParagraph : public engine::Layer {
public:
    static KXParagraph* getSharedInstance();
    /// Forgets the instance; the next getSharedInstance() builds a fresh paragraph.
    static void releaseParagraph();
    /// Whether `paragraph` is the current instance: a level built while an older one still
    /// exists (a replay from the pause popup) has taken its place.
    static bool isSharedInstance(const KXParagraph* paragraph);

    /// Takes the level's words as they are (already split) and makes their labels.
    void setParagraphText(const std::vector<std::string>& words);
    /// First layout in `panel` (not owned; it must outlive the layouts). Margins are in points,
    /// kept as whole numbers.
    void showTextInLayer(engine::ColorLayer* panel, float leftMargin, float bottomMargin);
    /// Layout again after words left; the hurdles follow their words.
    void resetParagraphPositions();
    /// True when `typed` is exactly the current word (byte for byte); the word is then gone.
    bool checkForWord(const char* typed);

    int getTotalNumberOfWords() const { return totalNumberOfWords_; }
    /// Words typed so far, which is also the full-paragraph index of the current word.
    int getCurrentWordIndex() const { return currentWordIndex_; }
    /// The current word; nothing when no word is left.
    std::optional<std::string> getCurrentWordText() const { return getWordAtIndex(0); }
    /// The i-th word still to type (0 = current); nothing when out of range.
    std::optional<std::string> getWordAtIndex(int i) const;
    int getNumberOfRemainingWords() const { return static_cast<int>(words_.size()); }

    /// Places the level's hurdles; `stage` and `level` count from 1. The kinds follow the
    /// stage; how many and which words the selector decides.
    void setCurrentStageAndLevel(int stage, int level);
    /// Every covered word gets `type`. The float is handed on to the selector, which ignores it.
    void addObjectHurdle(int type, float percentage);
    /// The k-th covered word gets typeA when k is odd, typeB when it is even.
    void addObjectHurdle(int typeA, int typeB, float percentage);
    /// The k-th covered word gets typeA, typeB, typeC for k mod 3 = 0, 1, 2.
    void addObjectHurdle(int typeA, int typeB, int typeC, float percentage);

    /// 1 autofills the current word; 2, 3, 4 remove the first plant, rock or fire hurdle
    /// with its animation. Other types do nothing here.
    void applyPowerUp(int type);
    /// Submits the current word for the player; nothing when no word is left.
    void applyAutoFill();
    /// Every hurdle goes at once and the words are laid out again from fresh labels.
    void applyBombBooster();

    const std::vector<engine::RefPtr<engine::Label>>& getWordLabels() const { return wordLabels_; }
    /// Full-paragraph indexes of the covered words, ascending; same order as the layers.
    const std::vector<int>& getHurdleWordIndexes() const { return hurdleWordIndexes_; }
    const std::vector<engine::RefPtr<KXHurdelLayer>>& getHurdleSprites() const {
        return hurdleSprites_;
    }
    /// Set once hurdles were placed; the removal powerups act only then.
    bool hasObjectHurdles() const { return hasObjectHurdles_; }
    engine::ColorLayer* getParagraphPanel() const { return panel_; }

    static constexpr const char* kFontFile = "QuillFont_1.TTF";
    static constexpr float kFontSize = 50;
    static constexpr float kWordGap = 10;
    static constexpr int kLabelZOrder = 1;
    static constexpr int kHurdleZOrder = 2;

protected:
    KXParagraph() = default;
    ~KXParagraph() override;

private:
    static engine::RefPtr<KXParagraph> create();
    engine::RefPtr<engine::Label> makeLabel(const std::string& word) const;
    void layOutLabels();
    void moveHurdlesToWords();
    /// The label over full-paragraph word `index`, or null when that word is gone.
    engine::Label* labelForWord(int index) const;
    /// Lays a hurdle over every word the selector picks; `typeFor(k)` gives the kind of the
    /// k-th covered word.
    void placeHurdles(float percentage, const std::function<int(int k)>& typeFor);
    void removeHurdleLayers();

    std::vector<std::string> words_;
    std::vector<engine::RefPtr<engine::Label>> wordLabels_;
    engine::ColorLayer* panel_ = nullptr;
    int totalNumberOfWords_ = 0;
    int currentWordIndex_ = 0;
    std::vector<int> hurdleWordIndexes_;
    std::vector<engine::RefPtr<KXHurdelLayer>> hurdleSprites_;
    int leftMargin_ = 0;
    int bottomMargin_ = 0;
    bool hasObjectHurdles_ = false;
    // The selector this paragraph told its word count. A restart builds the next level while
    // the old paragraph is still alive, so each paragraph must only ever touch its own.
    engine::RefPtr<KXHurdels> selector_;
};
