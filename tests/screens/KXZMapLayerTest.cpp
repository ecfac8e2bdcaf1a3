/*
 * Checks the level map of a stage through the shared screen fixture: where tiles, stars and panel
 * are laid out, and what a touch on a tile, the back button, the back key or the practice button
 * leads to. A test first puts the database, session or window into the wanted state, then calls
 * openMap, because the map is built from that state, and afterwards reads the node tree, the
 * session and the audio record. Touches normally go through the harness; mapIconAtion is called
 * directly where a tap would swap the scene too early or land on a popup. Lookups return null for
 * absent nodes, so expected absence is tested the same way as presence.
 */
#include <cmath>
#include <string>
#include <vector>

#include "ScreenFixture.h"
#include "engine/resource/SpriteFrameCache.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "game/KXGameLayer.h"
#include "screens/KXGameStartPopup.h"
#include "screens/KXZStages.h"

namespace {

class MapLayerTest : public ScreenFixture {};

// Levels and tiles count from 0 while labels count from 1, so the only open level, 0, shows "1"
// and the other eleven show a lock instead of a number.
TEST_F(MapLayerTest, FreshStageShowsOneNumberedTileElevenLocksInAFourColumnGrid) {
    openMap(0);
    EXPECT_NE(h.findLabel("1"), nullptr);
    EXPECT_EQ(h.findLabel("2"), nullptr);
    EXPECT_EQ(framesNamed("lockIcon_1.png").size(), 11u);
    EXPECT_TRUE(framesNamed("star_gold.png").empty());

    for (int i = 0; i < 12; ++i) {
        ASSERT_NE(tile(i), nullptr) << i;
        EXPECT_EQ(tile(i)->getDisplayName(), "tileIcon_1.png") << i;
    }
    // Twelve levels fill three rows of four, so index 11 is the last tile.
    EXPECT_EQ(tile(12), nullptr);
    // Columns at fifths of the 768-point width, rows from 45 % of the height down 12 % a row.
    const struct {
        int level;
        engine::Vec2 at;
    } anchors[] = {{0, {153.6f, 460.8f}},
                   {3, {614.4f, 460.8f}},
                   {5, {307.2f, 337.92f}},
                   {11, {614.4f, 215.04f}}};
    // Tile i stands in column i % 4 and row i / 4. Tile 5 is column 1, row 1: x = 2 * 768 / 5 =
    // 307.2 and y = (0.45 - 0.12) * 1024 = 337.92.
    for (const auto& a : anchors) {
        EXPECT_NEAR(tile(a.level)->getPositionX(), a.at.x, 0.01) << a.level;
        EXPECT_NEAR(tile(a.level)->getPositionY(), a.at.y, 0.01) << a.level;
    }
}

// Levels 0, 1 and 2 get one, two and three stars, which makes 1 + 2 + 3 = 6 sprites. The sprites
// are matched to the table by index, so the test also relies on stars being found in level order,
// left to right within a level.
TEST_F(MapLayerTest, StarsRestOnTheTileTopInTheirThreePlacements) {
    db().updateLevelStars(0, 0, 1);
    db().updateLevelStars(0, 1, 2);
    db().updateLevelStars(0, 2, 3);
    openMap(0);

    auto stars = framesNamed("star_gold.png");
    ASSERT_EQ(stars.size(), 6u);
    const float sw = stars[0]->getContentSize().width;
    const float sh = stars[0]->getContentSize().height;
    struct Expected {
        int level;
        float dx, dy;  // in star widths and heights from (tile x, tile top + half a star)
    };
    // One star is centred, two sit half a width to either side so that their edges meet, and three
    // sit a full width apart with the middle one raised by half a star height.
    const Expected table[] = {{0, 0, 0},  {1, -0.5f, 0}, {1, 0.5f, 0},
                              {2, -1, 0}, {2, 0, 0.5f},  {2, 1, 0}};
    for (std::size_t k = 0; k < std::size(table); ++k) {
        SCOPED_TRACE("star " + std::to_string(k));
        const engine::Node* t = tile(table[k].level);
        // Half the tile height leads from the tile's centre to its top edge, and half the star
        // height more puts the star's lower edge on it.
        const float baseY = t->getPositionY() + t->getContentSize().height / 2 + sh / 2;
        EXPECT_NEAR(stars[k]->getPositionX(), t->getPositionX() + table[k].dx * sw, 0.01);
        EXPECT_NEAR(stars[k]->getPositionY(), baseY + table[k].dy * sh, 0.01);
        EXPECT_EQ(stars[k]->getLocalZOrder(), KXZMapLayer::kStarZOrder);
    }
}

// The panel frame is numbered stage + 1. Stage 0 has its panel at 0.625 * 1024 = 640 with the
// count 25 lower, at 615; stages 2 and 6 have it at 614.4 with the count 5 lower, at 609.4.
TEST_F(MapLayerTest, StarPanelStarCountAndMusicDependOnTheStage) {
    struct Case {
        int stage;
        const char* panel;
        float panelY;
        float countBelow;
        const char* theme;  // null: no music started
    };
    const Case cases[] = {{0, "tsStarbg_1.png", 0.625f, 25, nullptr},
                          {2, "tsStarbg_3.png", 0.6f, 5, "egyptian theme.mp3"},
                          {6, "tsStarbg_7.png", 0.6f, 5, "greece theme.mp3"}};
    for (const Case& c : cases) {
        SCOPED_TRACE("stage " + std::to_string(c.stage));
        // The audio record runs on across cases, so it is emptied before the map opens; otherwise
        // the theme of stage 2 would still be listed for stage 6.
        engine::AudioEngine::getInstance()->clearRecord();
        // Seventeen is above the twelve tile numbers, so the label found below cannot be a tile's.
        db().updateStageStars(c.stage, 17);
        openMap(c.stage);
        const auto panels = framesNamed(c.panel);
        ASSERT_EQ(panels.size(), 1u);
        EXPECT_NEAR(panels[0]->getPositionY(), 1024 * c.panelY, 0.01);
        const engine::Node* count = h.findLabel("17");
        ASSERT_NE(count, nullptr);
        EXPECT_NEAR(count->getPositionX(), panels[0]->getPositionX() + 20, 0.01);
        EXPECT_NEAR(count->getPositionY(), panels[0]->getPositionY() - c.countBelow, 0.01);
        std::vector<std::string> music;
        for (const auto& line : engine::AudioEngine::getInstance()->getRecord())
            if (line.starts_with("music play")) music.push_back(line);
        if (c.theme) {
            // Comparing the whole list proves that the theme was started once, looped, and that no
            // other music was started beside it.
            EXPECT_EQ(music,
                      std::vector<std::string>{std::string("music play ") + c.theme + " loop"});
        } else {
            EXPECT_TRUE(music.empty()) << "stage 0 leaves the music alone";
        }
    }
}

TEST_F(MapLayerTest, MissingStarPanelFrameFallsBackToTheFirstStages) {
    auto* frames = engine::SpriteFrameCache::getInstance();
    // The sheet must be in the cache before its frame can be taken out, and the frame must be gone
    // before the map opens, since the panel frame is picked while the map is built.
    frames->addSpriteFramesWithFile("StageItem_4.plist", "StageItem_4.png");
    frames->removeSpriteFrameByName("tsStarbg_4.png");
    openMap(3);
    EXPECT_EQ(framesNamed("tsStarbg_1.png").size(), 1u);
}

// A locked tile opens nothing: it shakes with its lock, back to rest, and a toast says how
// to open it.
TEST_F(MapLayerTest, ALockedTileShakesAndSaysHowToOpenIt) {
    openMap(0);
    engine::Node* locked = tile(1);
    const engine::Vec2 home = locked->getPosition();
    h.tap(locked);
    h.step();
    EXPECT_EQ(soundsPlayed("tapSound.mp3"), 0);
    EXPECT_NE(shown<KXZMapLayer>(), nullptr);
    EXPECT_EQ(h.findAll([](engine::Node* n) { return dynamic_cast<KXGameStartPopup*>(n); }).size(),
              0u);
    EXPECT_NE(h.findLabel("Win level 1 to open level 2."), nullptr);
    // A quarter of the way in, the tile has to be off its resting place sideways while its height
    // stays the same.
    h.stepSeconds(KXZMapLayer::kShakeSeconds / 4);
    EXPECT_NE(locked->getPositionX(), home.x) << "shaking";
    EXPECT_EQ(locked->getPositionY(), home.y);
    h.tap(locked);  // again while it shakes: from rest once more, and back to rest
    h.stepSeconds(KXZMapLayer::kShakeSeconds + 0.1);
    // The comparison is exact: had the second shake taken the displaced position as its rest, the
    // tile would end beside its home.
    EXPECT_EQ(locked->getPosition(), home);
}

TEST_F(MapLayerTest, OpenTilePreparesTheSessionAndOpensTheStartPopup) {
    // A fresh database has only level 0 open, so level 5 is opened by hand before the map reads
    // it.
    db().updateLevelStatus(0, 5, 1);
    session().addPowerUpInCurrentSession(9);  // left over from an earlier level
    auto* map = openMap(0);
    // Called directly: a tap's own frame already swaps the level in and the map goes.
    map->mapIconAtion(5);
    EXPECT_EQ(soundsPlayed("tapSound.mp3"), 1);
    EXPECT_EQ(session().getCurrentLevelNum(), 5);
    const int* list = session().getPowerUpInCurrentSession();
    // The powerup list is a bare pointer with a separate count, so null has to stop the test
    // before the range is copied.
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(std::vector<int>(list, list + session().getNumberOfPowerUpsinCurrentSession()),
              (std::vector<int>{1, 2, 5, 6, 7}))
        << "the old list cleared, stage 0's loadout with one of each owned powerup";
    // The tiles are switched off while the popup is up, so a second level cannot be chosen behind
    // it.
    EXPECT_FALSE(map->getLevelMenu()->isEnabled());
    h.step();
    EXPECT_EQ(shown<KXZMapLayer>(), map) << "the level waits for the popup's play";
    EXPECT_EQ(framesNamed("start_popup_background.png").size(), 1u);
}

TEST_F(MapLayerTest, NoLivesOpensTheLivesPopupOnceAndTilesWaitForIt) {
    db().updateLives(0);
    auto* map = openMap(0);
    h.tap(tile(0));
    // The popup's buttons cover tile 0 itself, so the second touch goes to the tile directly.
    map->mapIconAtion(0);
    h.step();
    EXPECT_TRUE(map->isUnlockPopupShowing());
    // Two touches, one background: the second touch finds the popup already showing and adds
    // nothing.
    EXPECT_EQ(framesNamed("unlockPopupBg.png").size(), 1u);
    EXPECT_NE(h.findLabel("You are left with 0 lives"), nullptr);
    EXPECT_EQ(soundsPlayed("tapSound.mp3"), 0);
    EXPECT_NE(shown<KXZMapLayer>(), nullptr);
}

TEST_F(MapLayerTest, BackButtonAndBackKeyLeadToTheStageSelection) {
    openMap(0);
    h.tap(h.findByTag(KXZMapLayer::kBackButtonTag));
    h.step(2);
    EXPECT_EQ(shownSceneName(), "StageSelection");
    EXPECT_EQ(soundsPlayed("backSound.mp3"), 1);

    openMap(0);
    h.pressBack();
    h.step();
    EXPECT_EQ(shownSceneName(), "StageSelection");
    // The record is not cleared between the two halves, so the second way back brings the count to
    // 2.
    EXPECT_EQ(soundsPlayed("backSound.mp3"), 2);
}

TEST_F(MapLayerTest, ADoubleTapOnBackBuildsOneStageSelection) {
    // The counter goes up when the registered factory runs, so it shows scenes built twice even if
    // only the last one ends up on screen.
    int built = 0;
    countBuilds(
        quill::screen::kStageSelection, [] { return KXZStages::createScene(); }, built);
    openMap(0);
    doubleTapInOneFrame(h.findByTag(KXZMapLayer::kBackButtonTag));
    h.step(2);
    EXPECT_EQ(built, 1);
    EXPECT_EQ(soundsPlayed("backSound.mp3"), 1);
    EXPECT_NE(shown<KXZStages>(), nullptr);
}

TEST_F(MapLayerTest, BackKeyClosesAnOpenShopFirst) {
    auto* map = openMap(0);
    map->presentShopLayer();
    h.tap(tile(0));
    h.step();
    EXPECT_NE(shown<KXZMapLayer>(), nullptr) << "tiles wait while the shop shows";
    // The first back press is used up by the shop; the map stays and would need another press to
    // leave.
    h.pressBack();
    h.step();
    EXPECT_FALSE(map->isShopShowing());
    EXPECT_EQ(h.findLabel("Shop"), nullptr);
    EXPECT_NE(shown<KXZMapLayer>(), nullptr);
}

TEST_F(MapLayerTest, ATallerScreenSpreadsTheMapOverTheVisibleHeight) {
    // The width stays 768, so the height becomes 768 * 900 / 600 = 1152, and the extra 128 points
    // are split evenly above and below. Tile 0 then sits at -64 + 0.45 * 1152 = 454.4.
    h.window().setFrameSize({600, 900});  // 768 x 1152 visible, 64 below the canvas
    const engine::Vec2 origin = h.director()->getVisibleOrigin();
    const float visible = h.director()->getVisibleSize().height;
    ASSERT_NEAR(visible, 1152, 0.01);
    openMap(0);
    EXPECT_NEAR(tile(0)->getPositionY(), origin.y + 0.45f * visible, 0.01);
    // Tile 8 starts the third row, two steps of 12 % below the first: 0.45 - 0.24 = 0.21.
    EXPECT_NEAR(tile(8)->getPositionY(), origin.y + 0.21f * visible, 0.01);
    const auto background = framesNamed("tsBackground_1.png");
    ASSERT_EQ(background.size(), 1u);
    EXPECT_NEAR(background[0]->getContentSize().height * background[0]->getScaleY(), visible, 0.01);
}

// The practice button is there only while some word is missed, drawn with the pack's button
// and its caption on it.
TEST_F(MapLayerTest, PracticeShowsOnlyWhileAWordIsMissed) {
    struct Case {
        const char* what;
        int change;  // to the misses of one word
        bool shown;
    };
    // The cases share one database and build on each other, so their order matters: the misses of
    // the word go 0, 1, 2 and back to 0.
    const Case cases[] = {
        {"nothing missed", 0, false},
        {"a word missed", 1, true},
        {"missed again", 1, true},
        {"practised away", -2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.change) db().addWordMisses({{"quill", c.change}});
        openMap(0);
        engine::Node* button = h.findByTag(KXZMapLayer::kPracticeButtonTag);
        EXPECT_EQ(button != nullptr, c.shown);
        const engine::Node* caption = h.findLabel(KXZMapLayer::kPracticeCaption);
        EXPECT_EQ(caption != nullptr, c.shown);
        // In the cases without a button there is nothing more to compare, and the pointers below
        // must not be null.
        if (!button || !caption) continue;
        EXPECT_EQ(button->getDisplayName(), KXZMapLayer::kPracticeFrame);
        EXPECT_EQ(caption->getParent(), button) << "a tap on the caption is a tap on the button";
        // Tile 8 belongs to the lowest row, so staying below its lower edge keeps the button clear
        // of all twelve tiles.
        EXPECT_LT(button->getBoundingBox().getMaxY(), tile(8)->getBoundingBox().getMinY())
            << "under the tiles";
    }
}

// It starts the practice level once however quickly it is tapped, and takes no life.
TEST_F(MapLayerTest, PracticeStartsThePracticeLevelOnceWithoutALife) {
    int built = 0;
    countBuilds(
        quill::screen::kPracticeLevel, [] { return KXGameLayer::createPracticeScene(); }, built);
    db().addWordMisses({{"quill", 1}});
    db().updateLives(2);
    openMap(0);
    // Both taps fall in one frame, before the scene can change, so the screen itself has to ignore
    // the second one.
    doubleTapInOneFrame(h.findByTag(KXZMapLayer::kPracticeButtonTag));
    h.step();
    EXPECT_EQ(built, 1);
    ASSERT_NE(shown<KXGameLayer>(), nullptr);
    EXPECT_TRUE(shown<KXGameLayer>()->isPractice());
    EXPECT_EQ(db().getUserLives(), 2);
    EXPECT_EQ(soundsPlayed("tapSound.mp3"), 1);
}

// Nothing under the level's start popup takes a touch: not the practice button, not a tile.
TEST_F(MapLayerTest, UnderTheStartPopupThePracticeButtonTakesNoTouch) {
    int built = 0;
    countBuilds(
        quill::screen::kPracticeLevel, [] { return KXGameLayer::createPracticeScene(); }, built);
    db().addWordMisses({{"quill", 1}});
    auto* map = openMap(0);
    map->mapIconAtion(0);
    h.step();
    ASSERT_EQ(framesNamed("start_popup_background.png").size(), 1u);
    // The tap is aimed at the button's own place, which shows that the popup holds it back and not
    // that the button is missing.
    h.tap(h.findByTag(KXZMapLayer::kPracticeButtonTag));
    h.step();
    EXPECT_EQ(built, 0);
    EXPECT_EQ(shown<KXZMapLayer>(), map);
    EXPECT_EQ(framesNamed("start_popup_background.png").size(), 1u);
}

}  // namespace
