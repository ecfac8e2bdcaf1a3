/*
 * Checks the paragraph a player types through: matching words, laying them out on the panel, and
 * keeping hurdles on the words they cover. Typing the current word takes its label off the front
 * of the list and moves the rest up, and hurdles follow their words or leave with them. Hurdles
 * appear only after setCurrentStageAndLevel, which comes after the text is shown. How many there
 * are depends on the session's stage and level set by playing(), while their kind depends on the
 * stage argument.
 */
#include <gtest/gtest.h>

#include "ParagraphFixture.h"
#include "data/GameShape.h"
#include "engine/runtime/NotificationCenter.h"
#include "game/KXHurdels.h"

namespace {

using KXParagraphTest = ParagraphFixture;

// Returns copies, so a list taken before a word is typed can be compared with the layout
// afterwards.
std::vector<engine::Vec2> positions(const KXParagraph* paragraph) {
    std::vector<engine::Vec2> out;
    for (const auto& label : paragraph->getWordLabels()) out.push_back(label->getPosition());
    return out;
}

TEST_F(KXParagraphTest, AcceptsOnlyTheExactBytesOfTheCurrentWord) {
    auto* paragraph = start(split("Moor, café and quills."));
    const auto before = positions(paragraph);
    const std::size_t shown = panel_->getChildrenCount();
    // Wrong case, missing or different punctuation, extra spaces, an empty string and a word that
    // comes later. A refused word must leave the index, the count, the positions and the panel as
    // they were.
    for (const char* typed : {"moor,", "MOOR,", "Moor", "Moor.", "Moor, ", " Moor,", "", "and"}) {
        EXPECT_FALSE(paragraph->checkForWord(typed)) << '"' << typed << '"';
        EXPECT_EQ(paragraph->getCurrentWordIndex(), 0);
        EXPECT_EQ(paragraph->getNumberOfRemainingWords(), 4);
        EXPECT_EQ(positions(paragraph), before);
        EXPECT_EQ(panel_->getChildrenCount(), shown);
    }
    EXPECT_FALSE(paragraph->checkForWord(nullptr));
    EXPECT_TRUE(paragraph->checkForWord("Moor,"));
    EXPECT_FALSE(paragraph->checkForWord("cafe"));
    EXPECT_TRUE(paragraph->checkForWord("café"));
    EXPECT_EQ(paragraph->getCurrentWordText(), "and");
    // Indexes here count from the current word, not from the start: with "and" current, 1 is
    // "quills." and 2 is past the end. getCurrentWordIndex still counts from the start of the
    // paragraph.
    EXPECT_EQ(paragraph->getWordAtIndex(1), "quills.");
    EXPECT_EQ(paragraph->getWordAtIndex(2), std::nullopt);
    EXPECT_EQ(paragraph->getCurrentWordIndex(), 2);
    EXPECT_EQ(paragraph->getTotalNumberOfWords(), 4);
}

TEST_F(KXParagraphTest, TheLastWordPostsGameOverExactlyOnce) {
    auto* paragraph = start(split("ink and owl"));
    int posts = 0;
    int wordsLeftWhenPosted = -1;
    // The observer holds references to local variables, so it is removed at the end of the test,
    // before they go out of scope.
    engine::NotificationCenter::getInstance()->addObserver(
        this,
        [&](engine::Ref*) {
            ++posts;
            wordsLeftWhenPosted = paragraph->getNumberOfRemainingWords();
        },
        "GAME_OVER");
    EXPECT_TRUE(paragraph->checkForWord("ink"));
    EXPECT_TRUE(paragraph->checkForWord("and"));
    EXPECT_EQ(posts, 0);
    EXPECT_TRUE(paragraph->checkForWord("owl"));
    EXPECT_EQ(posts, 1);
    // The count is already down to 0 when the notice goes out, so a listener sees the finished
    // state.
    EXPECT_EQ(wordsLeftWhenPosted, 0);
    EXPECT_TRUE(paragraph->getWordLabels().empty());
    EXPECT_EQ(paragraph->getCurrentWordText(), std::nullopt);
    EXPECT_EQ(panel_->getChildrenCount(), 0u);
    EXPECT_FALSE(paragraph->checkForWord("owl"));
    EXPECT_FALSE(paragraph->checkForWord(""));
    paragraph->applyAutoFill();
    EXPECT_EQ(posts, 1);
    engine::NotificationCenter::getInstance()->removeAllObservers(this);
}

TEST_F(KXParagraphTest, LaysWordsOutInLinesFromTheTopLeftWithTenPointGaps) {
    playing(1, 0);  // the stage's text colour is {21, 24, 25}
    const auto words = split("The owl of Quillmoor keeps its ink");
    const engine::Size panel{500, 400};
    auto* paragraph = start(words, panel);

    // Expected lines, worked out with the labels' own sizes.
    float x = kMargin, y = panel.height - kMargin;
    for (std::size_t i = 0; i < words.size(); ++i) {
        SCOPED_TRACE(words[i]);
        const auto* label = paragraph->getWordLabels()[i].get();
        const engine::Size s = labelSize(words[i]);
        // The comparison is strict: a word exactly as wide as the space left starts a new line.
        // The line drops by the height of the word that wrapped.
        if (!(s.width < panel.width - (x + kMargin))) {
            x = kMargin;
            y -= s.height;
        }
        // A label's position is its centre, while x and y follow the top left corner of the next
        // word, hence the half sizes. Heights count up from the bottom of the panel.
        EXPECT_FLOAT_EQ(label->getPositionX(), x + s.width / 2);
        EXPECT_FLOAT_EQ(label->getPositionY(), y - s.height / 2);
        EXPECT_EQ(label->getColor(), (engine::Color3B{21, 24, 25}));
        EXPECT_EQ(label->getLocalZOrder(), 1);
        EXPECT_TRUE(onPanel(label));
        x += s.width + 10;
    }
    EXPECT_LT(y, panel.height - kMargin) << "the words should need more than one line";
    const auto* first = paragraph->getWordLabels()[0].get();
    EXPECT_FLOAT_EQ(bottomLeft(first).x, kMargin);
    EXPECT_FLOAT_EQ(first->getBoundingBox().getMaxY(), panel.height - kMargin);
}

TEST_F(KXParagraphTest, AnOverWideWordOpensALineEvenWhenTheFirstIsEmpty) {
    const std::string wide = "Inkwellkeepers";
    const engine::Size s = labelSize(wide);
    // The space left on the empty first line is (width + 2 margins) - 2 margins, which equals the
    // word's width. That is not strictly more, so the word drops one line and its top lies one
    // line height below the margin.
    const engine::Size panel{s.width + 2 * kMargin, 400};  // exactly as wide: still too wide
    auto* paragraph = start({wide, "owl"}, panel);
    const auto* label = paragraph->getWordLabels()[0].get();
    EXPECT_FLOAT_EQ(label->getPositionX(), kMargin + s.width / 2);
    EXPECT_FLOAT_EQ(label->getBoundingBox().getMaxY(), panel.height - kMargin - s.height);
    const auto* next = paragraph->getWordLabels()[1].get();
    EXPECT_FLOAT_EQ(bottomLeft(next).x, kMargin) << "the next word starts another line";
    EXPECT_LT(next->getPositionY(), label->getPositionY());
}

TEST_F(KXParagraphTest, OnlyWordsAboveTheBottomMarginAreShownAndTheRestFlowUp) {
    // 60 equal words, five to a line, four and a half lines high: 20 fit above the margin.
    const engine::Size s = labelSize("quill");
    // Five words and four gaps of 10 need 5 widths + 40, so 45 leaves 5 to spare and a sixth word
    // cannot fit. In height, four lines fit and the fifth would reach half a line below the
    // margin, which gives 4 x 5 = 20 words shown.
    const engine::Size panel{2 * kMargin + 5 * s.width + 45, 2 * kMargin + 4.5f * s.height};
    auto* paragraph = start(std::vector<std::string>(60, "quill"), panel);
    const auto& labels = paragraph->getWordLabels();
    EXPECT_EQ(panel_->getChildrenCount(), 20u);
    for (std::size_t i = 0; i < labels.size(); ++i)
        EXPECT_EQ(onPanel(labels[i].get()), i < 20) << "word " << i;
    const auto before = positions(paragraph);

    ASSERT_TRUE(paragraph->checkForWord("quill"));
    const auto after = positions(paragraph);
    ASSERT_EQ(after.size(), 59u);
    // The words are equal, so after one is typed each remaining word takes exactly the place of
    // the one before it.
    for (std::size_t i = 0; i < after.size(); ++i) {
        EXPECT_FLOAT_EQ(after[i].x, before[i].x) << "word " << i;
        EXPECT_FLOAT_EQ(after[i].y, before[i].y) << "word " << i;
    }
    EXPECT_EQ(panel_->getChildrenCount(), 20u);
    // The list is the paragraph's own and has lost its first entry, so index 19 is now the word
    // that was number 20 and hidden.
    EXPECT_TRUE(onPanel(labels[19].get())) << "the word that reached the fourth line is shown";
    EXPECT_FALSE(onPanel(labels[20].get()));
}

/// Twelve short words with one long word at `index`: stage 0, level 0 covers exactly it.
std::vector<std::string> oneLongWordAt(std::size_t index, std::size_t count = 12) {
    std::vector<std::string> words(count, "ink");
    // The index must be below count, as operator[] does not check it.
    words[index] = "quillmoor";
    return words;
}

TEST_F(KXParagraphTest, AHurdleFollowsItsWordAndGoesWithIt) {
    playing(0, 0);
    auto* paragraph = start(oneLongWordAt(7));
    // These arguments count from 1, while playing() counts from 0: stage 0, level 0 there is 1, 1
    // here.
    paragraph->setCurrentStageAndLevel(1, 1);
    ASSERT_EQ(paragraph->getHurdleWordIndexes(), std::vector<int>{7});
    // Held here so the test can still look at it once the paragraph has let it go.
    engine::RefPtr<KXHurdelLayer> hurdle = paragraph->getHurdleSprites()[0];
    EXPECT_TRUE(paragraph->hasObjectHurdles());
    EXPECT_EQ(hurdle->getHurdelType(), kHurdlePlant);
    EXPECT_EQ(hurdle->getLocalZOrder(), 2);
    EXPECT_EQ(hurdle->getContentSize().width, labelSize("quillmoor").width);

    for (int typed = 0; typed <= 7; ++typed) {
        SCOPED_TRACE(testing::Message() << typed << " words typed");
        // Typed words leave the front of the list, so after three words the covered word 7 is
        // found at 4.
        const auto* word7 = paragraph->getWordLabels()[static_cast<std::size_t>(7 - typed)].get();
        ASSERT_EQ(word7->getString(), "quillmoor");
        EXPECT_EQ(hurdle->getPosition(), bottomLeft(word7));
        EXPECT_TRUE(onPanel(hurdle));
        if (typed < 7) {
            ASSERT_TRUE(paragraph->checkForWord("ink"));
        }
    }
    ASSERT_TRUE(paragraph->checkForWord("quillmoor"));
    EXPECT_EQ(hurdle->getParent(), nullptr);
    EXPECT_TRUE(paragraph->getHurdleSprites().empty());
    EXPECT_TRUE(paragraph->getHurdleWordIndexes().empty());
}

TEST_F(KXParagraphTest, AHurdleBelowTheMarginJoinsThePanelWhenItsWordComesUp) {
    playing(0, 0);
    const engine::Size s = labelSize("ink");
    const engine::Size panel{2 * kMargin + 3 * s.width + 25, 2 * kMargin + 2.5f * s.height};
    auto* paragraph = start(oneLongWordAt(9, 14), panel);  // lines of three "ink"s, two shown
    paragraph->setCurrentStageAndLevel(2, 1);
    ASSERT_EQ(paragraph->getHurdleWordIndexes(), std::vector<int>{9});
    KXHurdelLayer* hurdle = paragraph->getHurdleSprites()[0].get();
    EXPECT_EQ(hurdle->getHurdelType(), kHurdleRock);
    EXPECT_FALSE(onPanel(hurdle));
    const auto* covered = paragraph->getWordLabels()[9].get();
    // The pointer stays good because the covered word itself is never typed here. The assertion
    // also ends the loop: if the covered word became current while still hidden, "ink" would be
    // refused and the test would stop.
    while (!onPanel(covered)) {
        EXPECT_FALSE(onPanel(hurdle));
        ASSERT_TRUE(paragraph->checkForWord("ink"));
    }
    EXPECT_TRUE(onPanel(hurdle));
    EXPECT_EQ(hurdle->getLocalZOrder(), 2);
    EXPECT_EQ(hurdle->getPosition(), bottomLeft(covered));
}

TEST_F(KXParagraphTest, HurdleKindsFollowTheStageAndThePositionOfTheWord) {
    struct Case {
        int stageArgument;
        std::vector<int> kinds;  // of the six covered words, in paragraph order
    };
    // The kind goes by a word's rank among the covered words, not by its index in the text. With
    // argument 7, words 1, 3 and 4 get kinds 1, 2 and 3, and words 7, 8 and 9 start over.
    // Arguments outside 1 to 7 give no hurdles.
    const Case cases[] = {
        {1, {1, 1, 1, 1, 1, 1}},
        {2, {2, 2, 2, 2, 2, 2}},
        {3, {3, 3, 3, 3, 3, 3}},
        {4, {2, 1, 2, 1, 2, 1}},
        {5, {3, 2, 3, 2, 3, 2}},
        {6, {3, 1, 3, 1, 3, 1}},
        {7, {1, 2, 3, 1, 2, 3}},
        {8, {}},
        {0, {}},
    };
    // The last stage and level ask for more hurdles than there are long words, so the same six
    // words are covered whatever the seed.
    playing(6, 11);
    const auto words = split("the quill and inky owls of the moor keep their old ink");
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "stage argument " << c.stageArgument);
        auto* paragraph = start(words);
        paragraph->setCurrentStageAndLevel(c.stageArgument, 12);
        std::vector<int> kinds;
        for (const auto& hurdle : paragraph->getHurdleSprites())
            kinds.push_back(hurdle->getHurdelType());
        EXPECT_EQ(kinds, c.kinds);
        EXPECT_EQ(paragraph->hasObjectHurdles(), !c.kinds.empty());
        if (!c.kinds.empty()) {
            EXPECT_EQ(paragraph->getHurdleWordIndexes(), (std::vector<int>{1, 3, 4, 7, 8, 9}));
        }
    }
}

TEST_F(KXParagraphTest, ReleasingTheParagraphTakesItsWordsOffThePanelAndDropsTheSelector) {
    playing(0, 3);
    start(split("quills and inkwells and owls"))->setCurrentStageAndLevel(1, 4);
    // The level, the fixture and the shared instance each let go of the paragraph in turn. Its
    // labels sit on the panel, not under the paragraph, so they have to be taken off when it goes.
    level_->removeChild(paragraph_);
    paragraph_ = nullptr;
    KXParagraph::releaseParagraph();
    EXPECT_EQ(panel_->getChildrenCount(), 0u);
    EXPECT_EQ(KXHurdels::getSharedInstance()->getTotalNumberOfWords(), 0);
    EXPECT_EQ(KXParagraph::getSharedInstance()->getTotalNumberOfWords(), 0);
}

// A restart from the pause popup builds the next level while the old one is still alive.
TEST_F(KXParagraphTest, ALevelBuiltBeforeTheOldParagraphIsGoneChoosesItsOwnHurdles) {
    playing(0, 0);
    engine::RefPtr<KXParagraph> old = start(oneLongWordAt(2));
    old->setCurrentStageAndLevel(1, 1);
    ASSERT_EQ(old->getHurdleWordIndexes(), std::vector<int>{2});
    KXParagraph::releaseParagraph();

    auto* next = KXParagraph::getSharedInstance();
    // The old paragraph is still held, so its address cannot have been used again for the new one.
    ASSERT_NE(next, old.get());
    next->setParagraphText(oneLongWordAt(9));
    next->showTextInLayer(panel_, kMargin, kMargin);
    next->setCurrentStageAndLevel(1, 1);
    // Had the new paragraph reused the old selector, it would have been given the stored choice,
    // word 2.
    EXPECT_EQ(next->getHurdleWordIndexes(), std::vector<int>{9});

    old->removeFromParent();
    old = nullptr;  // the old level's paragraph goes only now
    // The count of 12 belongs to the running level; a selector made anew would report 0.
    EXPECT_EQ(KXHurdels::getSharedInstance()->getTotalNumberOfWords(), 12)
        << "the running level's selector survives the old paragraph";
    paragraph_ = next;
}

TEST_F(KXParagraphTest, ARemovalPowerupTakesOnlyTheFirstHurdleOfItsKind) {
    playing(0, 1);  // two hurdles
    auto words = oneLongWordAt(3);
    words[9] = "inkwells";
    auto* paragraph = start(words);
    paragraph->setCurrentStageAndLevel(1, 2);
    ASSERT_EQ(paragraph->getHurdleWordIndexes(), (std::vector<int>{3, 9}));
    engine::RefPtr<KXHurdelLayer> first = paragraph->getHurdleSprites()[0];

    // The hurdles are both plants, so tools meant for rock and fire must leave them alone.
    for (int wrongKind : {3, 4}) paragraph->applyPowerUp(wrongKind);  // hammer, water
    EXPECT_EQ(paragraph->getHurdleSprites().size(), 2u);

    paragraph->applyPowerUp(2);  // scissor
    EXPECT_EQ(paragraph->getHurdleWordIndexes(), std::vector<int>{9});
    // The paragraph forgets the hurdle at once, but the layer lives on until its tool and removal
    // frames are done. Two seconds are enough for both.
    EXPECT_NE(first->getToolSprite(), nullptr) << "the removed hurdle animates away";
    harness_.stepSeconds(2);
    EXPECT_EQ(first->getParent(), nullptr);

    paragraph->applyPowerUp(2);
    EXPECT_TRUE(paragraph->getHurdleSprites().empty());
    EXPECT_EQ(paragraph->getNumberOfRemainingWords(), 12) << "no word is typed by a removal";
}

TEST_F(KXParagraphTest, AutofillTypesTheCurrentWord) {
    auto* paragraph = start(split("quills of ink"));
    // Power-up 1 does the same as applyAutoFill: each of the two calls types one word, taking the
    // index from 0 to 2.
    paragraph->applyPowerUp(1);
    EXPECT_EQ(paragraph->getCurrentWordText(), "of");
    paragraph->applyAutoFill();
    EXPECT_EQ(paragraph->getCurrentWordIndex(), 2);
}

TEST_F(KXParagraphTest, TheBombClearsEveryHurdleAndLaysTheWordsOutAfresh) {
    playing(6, 11);
    auto* paragraph = start(split("the quill and inky owls of the moor keep their old ink"));
    // Argument 7 mixes the three kinds, so this also shows that the bomb does not depend on kind.
    paragraph->setCurrentStageAndLevel(7, 12);
    ASSERT_TRUE(paragraph->checkForWord("the"));
    ASSERT_FALSE(paragraph->getHurdleSprites().empty());
    const auto before = positions(paragraph);

    paragraph->applyBombBooster();
    EXPECT_TRUE(paragraph->getHurdleSprites().empty());
    EXPECT_TRUE(paragraph->getHurdleWordIndexes().empty());
    // Checked without stepping the clock: the bomb takes hurdles off immediately, with no tool
    // crossing first. The 11 children left are the labels of the 11 words still to type.
    for (const auto& child : panel_->getChildren())
        EXPECT_EQ(dynamic_cast<KXHurdelLayer*>(child.get()), nullptr);
    EXPECT_EQ(panel_->getChildrenCount(), 11u);
    EXPECT_EQ(paragraph->getWordLabels()[0]->getString(), "quill");
    EXPECT_EQ(positions(paragraph), before) << "a fresh layout of the same words";
    EXPECT_FLOAT_EQ(bottomLeft(paragraph->getWordLabels()[0].get()).x, kMargin);
}

}  // namespace
