/*
 * Feeds keys, taps and typed text into a small four-button screen and checks which button has the
 * focus, whether the focus ring shows and which callbacks ran. Every button made by the fixture
 * appends its name to one shared list when activated, so the list records the presses in order,
 * and an empty list shows that a key was moved, ignored or typed instead. A popup is a child layer
 * of the screen with a modal key scope and its own "ok" button, which closes it. Tests shut menus,
 * change the key scope or attach a text field to alter where the next key goes.
 */
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "app/KeyboardFocus.h"
#include "engine/backend/InputEvent.h"
#include "engine/runtime/EventDispatcher.h"
#include "engine/runtime/Touch.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TextField.h"
#include "engine/testing/Harness.h"

namespace quill {
namespace {

// A screen of four buttons in two rows, "play" (the main action) on the second row's right,
// and room for a popup over it.
class KeyboardFocusTest : public ::testing::Test {
protected:
    // The closing step runs one frame, so that a test's first key meets a screen that is already
    // running.
    void SetUp() override {
        KeyboardFocus::install();
        scene_ = engine::Scene::create();
        screen_ = engine::Layer::create();
        scene_->addChild(screen_.get());
        menu_ = engine::Menu::create();
        screen_->addChild(menu_.get());
        // The order matters: tests reach "play" as `buttons_[3]`. Heights grow upwards, so the two
        // buttons at 900 form the upper row and come first in reading order.
        for (const auto& [name, x, y] : {std::tuple{"back", 100.f, 900.f},
                                         {"shop", 600.f, 900.f},
                                         {"settings", 100.f, 300.f},
                                         {"play", 600.f, 300.f}})
            buttons_.push_back(addButton(*menu_, name, {x, y}));
        buttons_[3]->setMainAction(true);
        h.runScene(scene_);
        h.step();
    }

    // Returns a plain pointer that stays valid only while the menu keeps the item as its child.
    // The callback holds its own copy of `name`, since the argument is gone by the time the button
    // is pressed.
    engine::MenuItem* addButton(engine::Menu& menu, const std::string& name, engine::Vec2 at) {
        auto item = engine::MenuItem::create([this, name](engine::MenuItem*) {
            pressed_.push_back(name);
            if (name == "ok" && popup_) popup_->removeFromParent();
        });
        item->setContentSize({120, 60});
        item->setAnchorPoint({0.5f, 0.5f});
        item->setPosition(at);
        item->setName(name);
        menu.addChild(item.get());
        return item.get();
    }

    // Adds the popup as a child of the screen, with a z-order of 10 to lie over the menu. The
    // frame stepped at the end lets the focus move to "ok" before the caller looks at it.
    void openPopup() {
        auto popup = engine::Layer::create();
        popup->setKeyScope(engine::KeyScope::kModal);
        auto menu = engine::Menu::create();
        popup->addChild(menu.get());
        addButton(*menu, "ok", {384, 512});
        screen_->addChild(popup.get(), 10);
        popup_ = popup.get();
        h.step();
    }

    static KeyboardFocus& focus() { return *KeyboardFocus::get(); }
    // Gives "none" when nothing is focused, so a failed check prints a readable name and no null
    // is followed.
    std::string focusedName() {
        engine::MenuItem* item = focus().focused();
        return item ? item->getName() : "none";
    }

    engine::testing::Harness h;
    engine::RefPtr<engine::Scene> scene_;
    engine::RefPtr<engine::Layer> screen_;
    engine::RefPtr<engine::Menu> menu_;
    std::vector<engine::MenuItem*> buttons_;
    engine::Node* popup_ = nullptr;
    std::vector<std::string> pressed_;
};

TEST_F(KeyboardFocusTest, ReturnAndSpacePressTheMainActionAsATapDoes) {
    h.pressKey(engine::kKeyCodeReturn);
    h.pressKey(engine::kKeyCodeSpace);
    EXPECT_EQ(pressed_, (std::vector<std::string>{"play", "play"}));
    // A tap on a shut menu does nothing, and so does the key.
    menu_->setEnabled(false);
    // Adds nothing, as the whole menu is shut. Once the menu is open again with only "play"
    // disabled, the next Return falls to "back", which makes the total 2 + 0 + 1 = 3.
    h.pressKey(engine::kKeyCodeReturn);
    buttons_[3]->setEnabled(false);
    menu_->setEnabled(true);
    h.pressKey(engine::kKeyCodeReturn);
    EXPECT_EQ(pressed_.size(), 3u) << "a disabled main action leaves the first button";
    EXPECT_EQ(pressed_.back(), "back");
}

TEST_F(KeyboardFocusTest, TheRingShowsAtTheFirstMoveAndGoesWithATouch) {
    EXPECT_FALSE(focus().isRingShown());
    h.pressKey(engine::kKeyCodeTab);
    EXPECT_TRUE(focus().isRingShown());
    EXPECT_EQ(focusedName(), "play") << "the first move only shows where the focus is";
    // Counted while the ring is drawn. After the touch and one more frame the count must fall,
    // which shows that the ring has left the picture and not just the flag.
    const std::size_t drawn = h.lastDrawList().vertices.size();
    // Falls between the buttons: they span 40 to 160 and 540 to 660 across, and their rows end at
    // 330 and start again at 870. So the tap hides the ring without pressing anything.
    h.tap({384, 600});
    EXPECT_FALSE(focus().isRingShown());
    h.step();
    EXPECT_LT(h.lastDrawList().vertices.size(), drawn);
    EXPECT_TRUE(pressed_.empty());
}

TEST_F(KeyboardFocusTest, KeysMoveTheFocusInReadingOrderAndByTheArrows) {
    h.pressKey(engine::kKeyCodeTab);  // shows it on play
    struct Step {
        int key;
        const char* to;
    } steps[] = {
        {engine::kKeyCodeTab, "back"},     {engine::kKeyCodeTab, "shop"},
        {engine::kKeyCodeBackTab, "back"}, {engine::kKeyCodeDown, "settings"},
        {engine::kKeyCodeRight, "play"},   {engine::kKeyCodeRight, "play"},
        {engine::kKeyCodeUp, "shop"},      {engine::kKeyCodeBackTab, "back"},
        {engine::kKeyCodeBackTab, "play"},
    };
    // Each step starts where the one before left the focus, so the rows can't be reordered. Tab
    // wraps from "play" to "back" and BackTab wraps the other way, while Right on "play" stays put
    // because no button lies further right.
    for (const Step& step : steps) {
        h.pressKey(step.key);
        EXPECT_EQ(focusedName(), step.to) << "after key " << step.key;
    }
}

TEST_F(KeyboardFocusTest, APopupTakesTheFocusAndGivesItBack) {
    h.pressKey(engine::kKeyCodeTab);
    h.pressKey(engine::kKeyCodeTab);
    ASSERT_EQ(focusedName(), "back");
    openPopup();
    EXPECT_EQ(focusedName(), "ok");
    h.pressKey(engine::kKeyCodeTab);
    EXPECT_EQ(focusedName(), "ok") << "the screen under the popup is not reached";
    h.pressKey(engine::kKeyCodeReturn);
    // The press removes the popup from inside its own button's callback; a further frame passes
    // before the focus is expected back on "back".
    h.step();
    EXPECT_EQ(pressed_, (std::vector<std::string>{"ok"}));
    EXPECT_EQ(focusedName(), "back");
}

TEST_F(KeyboardFocusTest, TypingKeepsEverySpaceAndLetter) {
    auto field = engine::TextField::create("", "QuillFont_1.TTF", 30);
    screen_->addChild(field.get());
    field->attachWithIME();
    h.pressKey(engine::kKeyCodeSpace);
    h.pressKey(engine::kKeyCodeReturn);
    h.pressKey(engine::kKeyCodeTab);
    h.typeText("a b");
    EXPECT_TRUE(pressed_.empty());
    EXPECT_EQ(field->getString(), "a b");
    EXPECT_FALSE(focus().isRingShown());

    // A level keeps the keys while it is typed even between words, when no field listens.
    field->detachWithIME();
    // The scope is set on the screen itself, so its main action no longer answers Return. The
    // popup opened next is a child of that screen but has a modal scope of its own, which is why
    // its "ok" still does.
    screen_->setKeyScope(engine::KeyScope::kTyping);
    h.pressKey(engine::kKeyCodeReturn);
    EXPECT_TRUE(pressed_.empty());
    // A popup over it (the pause) is reached.
    openPopup();
    h.pressKey(engine::kKeyCodeReturn);
    EXPECT_EQ(pressed_, (std::vector<std::string>{"ok"}));
}

TEST_F(KeyboardFocusTest, WithNoButtonToReachAPressTapsTheMiddleOfTheScreen) {
    menu_->setEnabled(false);  // a first-run card over the screen shuts its menu
    std::vector<engine::Vec2> taps;
    auto listener = engine::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](engine::Touch* touch, engine::Event*) {
        taps.push_back(touch->getLocation());
        // Declines the touch after recording it, as only the place where it began is of interest.
        return false;
    };
    h.director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener,
                                                                               screen_.get());
    h.pressKey(engine::kKeyCodeTab);
    EXPECT_TRUE(taps.empty()) << "only a press taps";
    h.pressKey(engine::kKeyCodeSpace);
    ASSERT_EQ(taps.size(), 1u);
    // Half the visible size is added to the visible origin, because the origin need not be zero
    // when the window's shape differs from the canvas.
    const engine::Vec2 middle =
        h.director()->getVisibleOrigin() + engine::Vec2{h.director()->getVisibleSize().width / 2,
                                                        h.director()->getVisibleSize().height / 2};
    EXPECT_EQ(taps[0], middle);
}

}  // namespace
}  // namespace quill
