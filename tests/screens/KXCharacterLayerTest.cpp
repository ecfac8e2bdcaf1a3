/*
 * Drives the character screen through real taps and back presses and checks what it stores, plays
 * and shows. A test writes the setting first and then opens a fresh scene, so the screen starts
 * from a known choice. The ways out are judged together by the stored number, by the count of main
 * menu builds and by the name of the scene shown afterwards. The layout tests compare bounding
 * boxes instead, with y growing upwards.
 */
#include <string>
#include <vector>

#include "OneFrameInput.h"
#include "ScreenFixture.h"
#include "engine/scene/Label.h"
#include "engine/scene/MenuItem.h"
#include "screens/KXCharacterLayer.h"
#include "screens/KXZSignin.h"

namespace {

class KXCharacterLayerTest : public ScreenFixture {
protected:
    // The director is reset first, while what the base fixture set up is still there; the base
    // teardown comes last.
    void TearDown() override {
        h.director()->reset();
        ScreenFixture::TearDown();
    }

    KXCharacterLayer* open() {
        h.runScene(KXCharacterLayer::createScene());
        h.step();
        return shown<KXCharacterLayer>();
    }
    /// The `k`-th button showing `frame`, in the order the screen built them.
    engine::Node* button(const std::string& frame, std::size_t k = 0) const {
        // Only menu items count, so a plain node showing the same frame doesn't shift `k`. A `k`
        // past the last match gives null instead of reading beyond the vector.
        const auto found = h.findAll([&](engine::Node* n) {
            return dynamic_cast<engine::MenuItem*>(n) && n->getDisplayName() == frame;
        });
        return k < found.size() ? found[k] : nullptr;
    }
    // The default of -1 keeps an absent key apart from the stored choices 1 and 2.
    int stored() const { return settings().getIntegerForKey(KXCharacterLayer::kCharacterKey, -1); }
};

TEST_F(KXCharacterLayerTest, EachPictureAndItsSelectButtonStoreTheChoiceAndLeadHome) {
    struct Case {
        const char* what;
        const char* frame;
        std::size_t k;
        int stored;  // -1: left as it was
        const char* sound;
    };
    // Both select buttons show the same frame, so `k` tells them apart: 0 is the male one, 1 the
    // female one.
    const Case cases[] = {
        {"male picture", "male_character.png", 0, 1, "tapSound.mp3"},
        {"female picture", "female_character.png", 0, 2, "tapSound.mp3"},
        {"male select", "character_select_button.png", 0, 1, "tapSound.mp3"},
        {"female select", "character_select_button.png", 1, 2, "tapSound.mp3"},
        {"home", "home_button.png", 0, -1, "backSound.mp3"},
        {"back key", nullptr, 0, -1, "backSound.mp3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        settings().setBoolForKey(KXZSignin::kTutorialKey, true);
        // Starting from both values shows a real write as well as a kept one: "female picture"
        // must turn 1 into 2 and leave 2 alone, while "home" must end on 1 and then on 2.
        for (int before : {1, 2}) {
            settings().setIntegerForKey(KXCharacterLayer::kCharacterKey, before);
            // Cleared on each pass, or the sounds of earlier passes would add to the single one
            // expected below.
            engine::AudioEngine::getInstance()->clearRecord();
            int built = 0;
            countBuilds(quill::screen::kMainMenu, KXZSignin::createScene, built);
            ASSERT_NE(open(), nullptr);
            if (c.frame) {
                ASSERT_TRUE(h.tap(button(c.frame, c.k)));
            } else {
                h.pressBack();
            }
            h.step();
            EXPECT_EQ(stored(), c.stored < 0 ? before : c.stored);
            EXPECT_EQ(built, 1);
            EXPECT_EQ(shownSceneName(), quill::screen::kMainMenu);
            EXPECT_EQ(soundsPlayed(c.sound), 1);
        }
    }
}

// A quick second touch, or the back key, before the main menu swaps in builds no second one
// and changes no choice.
TEST_F(KXCharacterLayerTest, TheFirstWayOutIsTheOnlyOne) {
    struct Case {
        const char* what;
        const char* first;
        const char* then;  // null: the back key
        int stored;
    };
    // The start value is 1, so a second touch that got through would show: "female, then male"
    // would end on 1 instead of 2, and "home, then female" on 2 instead of 1.
    const Case cases[] = {
        {"female, then male", "female_character.png", "male_character.png", 2},
        {"female twice", "female_character.png", "female_character.png", 2},
        {"female, then back", "female_character.png", nullptr, 2},
        {"home, then female", "home_button.png", "female_character.png", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        settings().setIntegerForKey(KXCharacterLayer::kCharacterKey, 1);
        int built = 0;
        countBuilds(quill::screen::kMainMenu, KXZSignin::createScene, built);
        ASSERT_NE(open(), nullptr);
        // No h.step() runs between the two inputs, so the second is sent while the character
        // screen's buttons can still be found.
        one_frame::tap(h, button(c.first));
        if (c.then)
            one_frame::tap(h, button(c.then));
        else
            one_frame::backKey(h);
        h.step(2);
        EXPECT_EQ(built, 1);
        EXPECT_EQ(stored(), c.stored);
        EXPECT_EQ(shownSceneName(), quill::screen::kMainMenu);
    }
}

TEST_F(KXCharacterLayerTest, EverythingIsOnScreenAndEachSelectButtonHangsUnderItsPicture) {
    ASSERT_NE(open(), nullptr);
    // Boxes are upright rectangles, so having the lower left and upper right corners inside the
    // screen puts the whole box inside.
    const engine::Rect screen{{0, 0}, h.director()->getVisibleSize()};
    for (const char* name : {"male_character.png", "female_character.png", "home_button.png",
                             "character_select_button.png", "gameLogo.png"})
        for (engine::Node* node : framesNamed(name)) {
            SCOPED_TRACE(name);
            const engine::Rect box = node->getBoundingBox();
            EXPECT_TRUE(screen.containsPoint(box.origin) &&
                        screen.containsPoint({box.getMaxX(), box.getMaxY()}));
        }
    for (std::size_t k : {0u, 1u}) {
        const engine::Rect picture =
            button(k == 0 ? "male_character.png" : "female_character.png")->getBoundingBox();
        const engine::Rect select = button("character_select_button.png", k)->getBoundingBox();
        EXPECT_FLOAT_EQ(select.getMidX(), picture.getMidX());
        // The button's top edge meets the picture's bottom edge, with neither gap nor overlap.
        EXPECT_FLOAT_EQ(select.getMaxY(), picture.getMinY());
    }
    EXPECT_EQ(h.findAll([](engine::Node* n) {
                   auto* label = dynamic_cast<engine::Label*>(n);
                   return label && label->getString() == "SELECT";
               }).size(),
              2u);
}

}  // namespace

namespace {

// The character chosen now is marked, the male one when none was chosen yet.
TEST_F(KXCharacterLayerTest, TheCurrentCharacterIsMarked) {
    const struct {
        int stored;  // -1: never chosen
        const char* marked;
        std::size_t selectButton;
    } cases[] = {
        {-1, "male_character.png", 0},
        {KXCharacterLayer::kMaleTag, "male_character.png", 0},
        {KXCharacterLayer::kFemaleTag, "female_character.png", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        // The key is removed rather than set to -1, so the screen meets a setting that is truly
        // absent.
        if (c.stored < 0)
            settings().deleteValueForKey(KXCharacterLayer::kCharacterKey);
        else
            settings().setIntegerForKey(KXCharacterLayer::kCharacterKey, c.stored);
        open();
        const auto marks = h.findAll(
            [](engine::Node* n) { return n->getTag() == KXCharacterLayer::kCurrentMarkTag; });
        // Exactly one mark: a second on the other picture fails here, before marks[0] is used.
        ASSERT_EQ(marks.size(), 1u);
        const engine::Rect mark = marks[0]->getBoundingBox();
        const engine::Rect picture = button(c.marked)->getBoundingBox();
        EXPECT_TRUE(mark.containsPoint({picture.getMinX(), picture.getMinY()}) &&
                    mark.containsPoint({picture.getMaxX(), picture.getMaxY()}))
            << "the mark goes round the picture";
        const engine::Node* caption = h.findLabel(KXCharacterLayer::kCurrentCaption);
        ASSERT_NE(caption, nullptr);
        const engine::Node* select = button("character_select_button.png", c.selectButton);
        EXPECT_NEAR(caption->getBoundingBox().getMidX(), select->getBoundingBox().getMidX(), 0.5);
        // Strictly less, so the caption sits clear below the button and doesn't touch it.
        EXPECT_LT(caption->getBoundingBox().getMaxY(), select->getBoundingBox().getMinY());
        EXPECT_GT(caption->getBoundingBox().getMinY(), 0) << "on screen";
    }
}

}  // namespace
