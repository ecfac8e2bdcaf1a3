#pragma once

#include <cstdint>
#include <memory>

#include "engine/backend/DrawList.h"
#include "engine/backend/InputEvent.h"
#include "engine/backend/RenderDevice.h"
#include "engine/backend/Window.h"
#include "engine/base/RefPtr.h"
#include "engine/base/TaskQueue.h"
#include "engine/runtime/Clock.h"
#include "engine/runtime/Random.h"

namespace engine {

class ActionManager;
class EventDispatcher;
class FrameClock;
class Node;
class Scene;
class Scheduler;
class TransitionFade;

/// The one object that runs the game: the running scene, the frame step, the window, the
/// design canvas and the injected clock and random source.
///
/// Design canvas: 768 x 1024 by default with the fixed-width policy: the design width always
/// spans the window; the visible height follows the window's aspect ratio and the visible
/// area is centred vertically on the canvas.
///
/// Frame step: worker tasks -> input -> actions and timers -> pending scene swap -> drawing.
/// Posted when the window loses the keyboard's focus, and when the application goes to the
/// background (after Application::applicationDidEnterBackground): a screen that runs a clock
/// against the player, as a level does, pauses itself on either.
inline constexpr const char* kFocusLostNotification = "FOCUS_LOST";
inline constexpr const char* kBackgroundNotification = "APP_BACKGROUND";

class Director {
public:
    static Director* getInstance();

    /// Not owned; the caller keeps it alive until it sets another (or null). A new window's
    /// device gets its own copies of the textures when it first draws them.
    void setWindow(Window* window);
    Window* getWindow() const { return window_; }
    /// The window's answer (Window::hasPhysicalKeyboard); true without a window.
    bool hasPhysicalKeyboard() const { return !window_ || window_->hasPhysicalKeyboard(); }

    void setDesignResolutionSize(float width, float height) { design_ = {width, height}; }
    Size getWinSize() const { return design_; }
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    Viewport getViewport() const;
    /// The viewport the canvas would have in a target of `pixels` (screenshots of any size).
    Viewport getViewportFor(Size pixels) const;
    /// Window pixels (origin top-left) to design points (origin bottom-left), and back.
    Vec2 convertToDesign(Vec2 windowPixel) const;
    Vec2 convertToWindow(Vec2 designPoint) const;
    void setContentScaleFactor(float factor) { contentScale_ = factor; }
    float getContentScaleFactor() const { return contentScale_; }

    void setAnimationInterval(double seconds) { animationInterval_ = seconds; }
    double getAnimationInterval() const { return animationInterval_; }

    /// Starts the first scene at once; with a scene already running it is replaceScene.
    void runWithScene(const RefPtr<Scene>& scene);
    /// The old scene leaves (onExit, cleanup, release) and the new one enters during this
    /// frame's swap step, never inside the callback that asked. Pass a TransitionFade for a
    /// cross-fade. The last call in a frame wins.
    void replaceScene(const RefPtr<Scene>& scene);
    Scene* getRunningScene() const { return running_.get(); }
    /// A node drawn over whatever scene runs, in design space, on every frame and screenshot
    /// (the keyboard's focus ring); it is not part of any scene, so it runs no timers or
    /// actions and hears no input. Null for none.
    void setOverlay(const RefPtr<Node>& overlay);
    Node* getOverlay() const { return overlay_.get(); }
    /// Called by a TransitionFade when its fade is over: its incoming scene takes its place.
    void finishTransition(TransitionFade* transition);

    /// Asks the main loop to stop.
    void end() { ended_ = true; }
    bool isEnded() const { return ended_; }
    /// Background: while stopped a frame still takes worker tasks and input (so the app can
    /// come back) but runs no timers, actions or drawing.
    void stopAnimation() { animationStopped_ = true; }
    void startAnimation() { animationStopped_ = false; }
    bool isAnimationStopped() const { return animationStopped_; }

    /// Worker threads post here; drained at the start of every frame on the main thread.
    TaskQueue& getTaskQueue() { return tasks_; }
    Scheduler* getScheduler() const { return scheduler_.get(); }
    ActionManager* getActionManager() const { return actions_.get(); }
    EventDispatcher* getEventDispatcher() const { return dispatcher_.get(); }

    void setClock(std::shared_ptr<Clock> clock);
    Clock* getClock() const { return clock_.get(); }
    void setRandom(std::shared_ptr<Random> random);
    Random* getRandom() const { return random_.get(); }

    /// One frame of `dt` seconds (see the class comment for the order).
    void stepFrame(float dt);
    /// The real-time loop: frames paced by `clock` until end(), at the animation interval, or
    /// at kStoppedFrameInterval while the animation is stopped (input is still read, so the
    /// game can come back, at a rate that costs next to nothing).
    void mainLoop(FrameClock& clock);
    static constexpr double kStoppedFrameInterval = 0.1;
    /// Waits on `clock` for the next frame and returns its length in seconds; with a window,
    /// input ends the wait and its frame starts at once. While unchanged frames are skipped
    /// and the screen has not changed for kStillFramesBeforeIdle frames, it first waits up to
    /// kIdleFrameInterval less a frame for input: a still screen is looked at about 30 times a
    /// second rather than 60, and a tap or a key still wakes it at once. Timers and actions
    /// see the longer frame as one step.
    double waitForNextFrame(FrameClock& clock);
    static constexpr int kStillFramesBeforeIdle = 30;
    static constexpr double kIdleFrameInterval = 0.05;
    /// The interval mainLoop waits for next.
    double getPacingInterval() const {
        return animationStopped_ ? kStoppedFrameInterval : animationInterval_;
    }
    /// When on, a frame whose draw list and viewport equal the last presented ones is not
    /// rendered or presented (a still screen then costs almost no CPU or GPU); every
    /// kMaxSkippedFrames-th such frame is drawn anyway, so a window the system repainted is
    /// put right soon. Off by default (tests count presents).
    void setSkipUnchangedFrames(bool skip) { skipUnchanged_ = skip; }
    bool isSkipUnchangedFrames() const { return skipUnchanged_; }
    static constexpr int kMaxSkippedFrames = 30;
    /// Frames drawn but not presented because nothing had changed.
    std::uint64_t getSkippedFrames() const { return skippedFrames_; }
    /// Frames fully run (stopped frames not counted).
    std::uint64_t getTotalFrames() const { return totalFrames_; }
    /// What the last drawn frame drew.
    const DrawList& getLastDrawList() const { return drawList_; }
    void setClearColor(Color4B color) { clearColor_ = color; }
    Color4B getClearColor() const { return clearColor_; }

    /// Tears everything down for a fresh start (tests): scenes, timers, actions, listeners,
    /// queued tasks, window, clock and random back to their defaults.
    void reset();

private:
    Director();
    void handleEvent(const InputEvent& event);
    void swapPendingScene();
    void drawScene();
    Size frameSize() const;

    Window* window_ = nullptr;
    Size design_{768, 1024};
    float contentScale_ = 1;
    double animationInterval_ = 1.0 / 60;
    RefPtr<Scene> running_;
    RefPtr<Scene> pending_;
    RefPtr<Node> overlay_;
    bool pendingAlreadyEntered_ = false;
    bool ended_ = false;
    bool animationStopped_ = false;
    std::uint64_t totalFrames_ = 0;
    TaskQueue tasks_;
    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<ActionManager> actions_;
    std::unique_ptr<EventDispatcher> dispatcher_;
    std::shared_ptr<Clock> clock_;
    std::shared_ptr<Random> random_;
    DrawList drawList_;
    DrawList presented_;  // what the window shows, for skipping unchanged frames
    Viewport presentedViewport_;
    bool skipUnchanged_ = false;
    int skippedInARow_ = 0;
    int stillFrames_ = 0;  // frames in a row whose draw list equalled the last presented one
    std::uint64_t skippedFrames_ = 0;
    Color4B clearColor_{0, 0, 0, 255};
};

}  // namespace engine
