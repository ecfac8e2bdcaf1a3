#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/headless/HeadlessWindow.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/FakeClock.h"
#include "engine/runtime/SeededRandom.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace engine::testing {

/// Runs the engine headless for one test. Construct it first: it resets the Director and the
/// notification centre, installs a HeadlessWindow, a FakeClock (frames of 1/60 s, wall clock
/// at 1767225600) and a seeded Random, points the writable directory at a fresh temporary
/// folder and silences the log (set QUILL_VERBOSE to see it). The destructor undoes it all.
/// Text, pictures and screenshots go through the SDL services (installSdlServices), as in the
/// game; the window, the sound device and Platform stay headless.
///
///     engine::testing::Harness h;
///     h.runScene(MyScreen::createScene());
///     h.tap(h.findByTag(kPlayTag));
///     h.stepSeconds(0.5);
///     EXPECT_TRUE(h.logContains("Play pressed"));
///
/// Points are design coordinates (768 x 1024, origin bottom-left). Every input helper pushes
/// its events and runs the frame that delivers them.
class Harness {
public:
    static constexpr long long kWallClockStart = 1767225600;
    static constexpr float kFrameSeconds = 1.0f / 60;

    explicit Harness(std::uint32_t seed = 1);
    ~Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    Director* director() const { return Director::getInstance(); }
    HeadlessWindow& window() { return *window_; }
    FakeClock& clock() { return *clock_; }
    Random& random() { return *random_; }
    /// Replaces the random source with a fresh one seeded with `seed`.
    void setSeed(std::uint32_t seed);
    /// The temporary writable directory, ending in '/'.
    const std::string& writablePath() const { return writablePath_; }

    /// First scene: entered at once. Later scenes: replaced and swapped in by one frame.
    void runScene(const RefPtr<Scene>& scene);
    Scene* runningScene() const { return director()->getRunningScene(); }

    /// Frames of 1/60 s; the fake clock moves with them.
    void step(int frames = 1);
    void stepSeconds(double seconds);
    /// Moves only the wall clock, as if the game had been closed meanwhile.
    void advanceWallClock(long long seconds);

    void touchDown(Vec2 point);
    void touchMove(Vec2 point);
    void touchUp(Vec2 point);
    void touchCancel(Vec2 point);
    /// Down, one frame, up (and its frame).
    void tap(Vec2 point);
    /// Taps the node's centre in world space; false (and a log line) for a null node.
    bool tap(const Node* node);
    /// Down at `from`, `moves` evenly spaced moves ending at `to`, up at `to`.
    void swipe(Vec2 from, Vec2 to, int moves = 10);
    /// Back key pressed and released (code 6), one frame each.
    void pressBack();
    void pressKey(int keyCode);
    /// One text event per UTF-8 character, one frame each.
    void typeText(const std::string& utf8);
    void deleteBackward();
    void enterBackground();
    void enterForeground();
    /// The window loses the keyboard's focus (the player clicked another window).
    void loseFocus();

    /// Searches the running scene (a fade's incoming scene included), depth first in
    /// drawing order of the children; null when nothing matches.
    Node* findByTag(int tag) const;
    Node* findLabel(const std::string& text) const;
    Node* findByFrameName(const std::string& name) const;
    std::vector<Node*> findAll(const std::function<bool(Node*)>& predicate) const;

    std::vector<std::string> logLines() const;
    bool logContains(const std::string& needle) const;
    const DrawList& lastDrawList() const { return director()->getLastDrawList(); }
    /// The running scene drawn by the software renderer as it stands now (an empty image,
    /// logged, when it cannot be drawn).
    Image screenshot(Size pixels = {768, 1024}) const;
    /// The same, written as a PNG; false when it could not be drawn or written.
    bool saveScreenshot(const std::string& pngPath, Size pixels = {768, 1024}) const;

private:
    void send(const InputEvent& event);
    /// An event that carries nothing but its type.
    void sendPlain(InputEvent::Type type);
    void sendTouch(InputEvent::Type type, Vec2 point);

    std::unique_ptr<HeadlessWindow> window_;
    std::shared_ptr<FakeClock> clock_;
    std::shared_ptr<Random> random_;
    std::string writablePath_;
};

/// One node per line, indented by depth: class name, tag, name, world position, size,
/// visibility, opacity, and the label text or frame/image name when there is one.
std::string dumpTree(Node* root);
/// The node's C++ class, demangled, without the "engine::" prefix ("Sprite", "KXGameLayer").
std::string className(const Node& node);

}  // namespace engine::testing
