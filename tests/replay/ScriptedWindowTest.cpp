#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ScriptedWindow.h"

namespace replay {
namespace {

using engine::InputEvent;
using Type = InputEvent::Type;

InputEvent event(Type type) {
    InputEvent e;
    e.type = type;
    return e;
}

// The script plays the player: what a pointer or keyboard does on the real window is dropped
// (unless the run lets live input through, after the script's own events), what the desktop
// does to it (resizing, minimising, closing) still reaches the game, after the script's own
// events; presenting shows on the real window and is reported.
TEST(ScriptedWindowTest, TakesInputFromTheScriptAndTheDesktopAndLiveInputOnlyWhenAsked) {
    const std::vector<Type> desktopEvents{
        Type::TouchBegan,     Type::Resized,       Type::TextEntered, Type::KeyPressed,
        Type::DeleteBackward, Type::AppBackground, Type::TouchEnded,  Type::Quit};
    const struct {
        bool liveInput;
        std::vector<Type> seen;
    } cases[] = {
        {false,
         {Type::TouchBegan, Type::TextEntered, Type::Resized, Type::AppBackground, Type::Quit}},
        {true,
         {Type::TouchBegan, Type::TextEntered, Type::TouchBegan, Type::Resized, Type::TextEntered,
          Type::KeyPressed, Type::DeleteBackward, Type::AppBackground, Type::TouchEnded,
          Type::Quit}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.liveInput ? "live input" : "the script's input only");
        auto real = std::make_unique<engine::HeadlessWindow>(engine::Size{600, 800});
        auto* desktop = real.get();
        engine::HeadlessWindow script;
        int presents = 0;
        ScriptedWindow window(
            std::move(real), script, [&] { ++presents; }, c.liveInput);

        for (Type t : desktopEvents) desktop->pushEvent(event(t));
        script.pushEvent(event(Type::TouchBegan));
        script.pushEvent(event(Type::TextEntered));

        std::vector<Type> seen;
        for (InputEvent e; window.pollEvent(e);) seen.push_back(e.type);
        EXPECT_EQ(seen, c.seen);
        EXPECT_EQ(desktop->getPendingEventCount(), 0u);

        EXPECT_EQ(window.getFrameSize().width, 600);
        window.present();
        window.setTextInputActive(true);
        EXPECT_EQ(desktop->getPresentCount(), 1u);
        EXPECT_EQ(presents, 1);
        EXPECT_TRUE(desktop->isTextInputActive());
        desktop->setPhysicalKeyboard(false);
        EXPECT_FALSE(window.hasPhysicalKeyboard()) << "the real window's answer";
    }
}

}  // namespace
}  // namespace replay
