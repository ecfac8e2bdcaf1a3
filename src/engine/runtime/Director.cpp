/*
 * Runs the frame loop: posted tasks, window input, the scheduler's update, a pending scene swap,
 * then drawing. Scene replacements are only parked when requested and take effect at the swap,
 * between update and drawing. The design width always spans the window's width, so one scale
 * serves the viewport and both point conversions, and only the visible height varies. When
 * skipping is on, a draw list equal to the last one presented is not drawn again, and a run of
 * such frames lets the loop wait longer.
 */
#include "engine/runtime/Director.h"

#include <random>

#include "engine/base/Log.h"
#include "engine/resource/TextureCache.h"
#include "engine/runtime/ActionManager.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/EventDispatcher.h"
#include "engine/runtime/FrameClock.h"
#include "engine/runtime/NotificationCenter.h"
#include "engine/runtime/Scheduler.h"
#include "engine/runtime/SeededRandom.h"
#include "engine/runtime/SystemClock.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionFade.h"

namespace engine {

Director* Director::getInstance() {
    // Never destroyed: nodes unregister from it in their destructors, which may run during
    // static destruction.
    static auto* instance = new Director;
    return instance;
}

Director::Director()
    : scheduler_(std::make_unique<Scheduler>()),
      actions_(std::make_unique<ActionManager>()),
      dispatcher_(std::make_unique<EventDispatcher>()),
      clock_(std::make_shared<SystemClock>()),
      random_(std::make_shared<SeededRandom>(std::random_device{}())) {
    scheduler_->setActionManager(actions_.get());
    // Reads window_ at call time, so the handler follows later setWindow calls and does nothing
    // without a window.
    dispatcher_->setTextInputActiveHandler([this](bool active) {
        if (window_) window_->setTextInputActive(active);
    });
}

void Director::setWindow(Window* window) {
    // The old window's device may be gone already, so it is forgotten, never called.
    if (window != window_) TextureCache::getInstance()->releaseAllDevices();
    window_ = window;
}

// Falls back to the design size when the window is missing or reports an empty size, so callers
// never divide by a zero scale because of the window.
Size Director::frameSize() const {
    if (!window_) return design_;
    const Size f = window_->getFrameSize();
    return (f.width > 0 && f.height > 0) ? f : design_;
}

// With a 768 x 1024 design and a 1536 x 3072 window the scale is 2 and the visible size is 768 x
// 1536.
Size Director::getVisibleSize() const {
    const Size f = frameSize();
    const float scale = f.width / design_.width;
    return {design_.width, f.height / scale};
}

// Extra or missing height is split evenly between top and bottom. A visible height of 1536 over a
// 1024 design gives y = (1024 - 1536) / 2 = -256; a window wider than the design's shape gives a
// positive y.
Vec2 Director::getVisibleOrigin() const {
    return {0, (design_.height - getVisibleSize().height) / 2};
}

Viewport Director::getViewport() const {
    return getViewportFor(frameSize());
}

Viewport Director::getViewportFor(Size f) const {
    if (f.width <= 0 || f.height <= 0) f = design_;
    Viewport v;
    v.scale = f.width / design_.width;
    v.offsetX = 0;
    // Same value as getVisibleOrigin().y when f is the window's size; drawing and touch conversion
    // must agree on it.
    v.offsetY = (design_.height - f.height / v.scale) / 2;
    v.pixelWidth = static_cast<int>(f.width);
    v.pixelHeight = static_cast<int>(f.height);
    return v;
}

// Window y runs down and design y runs up, hence the flip. In a 1536 x 3072 window the top left
// corner (0, 0) becomes y = -256 + 3072 / 2 = 1280. convertToWindow is the exact inverse, so
// change both together.
Vec2 Director::convertToDesign(Vec2 p) const {
    const Size f = frameSize();
    const float scale = f.width / design_.width;
    return {p.x / scale, getVisibleOrigin().y + (f.height - p.y) / scale};
}

Vec2 Director::convertToWindow(Vec2 p) const {
    const Size f = frameSize();
    const float scale = f.width / design_.width;
    return {p.x * scale, f.height - (p.y - getVisibleOrigin().y) * scale};
}

void Director::runWithScene(const RefPtr<Scene>& scene) {
    if (running_) {
        replaceScene(scene);
        return;
    }
    if (!scene) {
        log("Director: runWithScene without a scene");
        return;
    }
    // The first scene starts at once, not at the next swap. It is stored and given to the
    // dispatcher before onEnter, so code run there already finds it in place.
    running_ = scene;
    dispatcher_->setRunningScene(running_.get());
    running_->onEnter();
}

void Director::replaceScene(const RefPtr<Scene>& scene) {
    if (!scene) {
        log("Director: replaceScene without a scene; ignored");
        return;
    }
    // The last request before the swap wins. The flag is cleared as well, because a finished
    // transition may have left it set for the scene being overwritten here.
    pending_ = scene;
    pendingAlreadyEntered_ = false;
}

void Director::finishTransition(TransitionFade* transition) {
    // A transition that is no longer running, or that finishes after another scene was requested,
    // must not override that newer choice.
    if (running_.get() != transition || pending_) return;
    pending_ = transition->getInScene();
    pendingAlreadyEntered_ = true;
}

void Director::setClock(std::shared_ptr<Clock> clock) {
    clock_ = clock ? std::move(clock) : std::make_shared<SystemClock>();
}

void Director::setRandom(std::shared_ptr<Random> random) {
    random_ = random ? std::move(random) : std::make_shared<SeededRandom>(std::random_device{}());
}

void Director::stepFrame(float dt) {
    scheduler_->beginFrame();
    // Counted before tasks and input run, so an action they add belongs to this frame and is first
    // stepped in the next one.
    actions_->beginFrame();
    tasks_.drain();
    if (window_) {
        InputEvent event;
        while (window_->pollEvent(event)) handleEvent(event);
    }
    // While stopped, tasks and input are still handled, but nothing updates, swaps or draws, and
    // the frame is not counted.
    if (animationStopped_) return;
    scheduler_->update(dt);
    // Swapping after the update means that scene code asking for a replacement has returned before
    // its scene is torn down, and the new scene is drawn in this same frame.
    swapPendingScene();
    drawScene();
    ++totalFrames_;
}

void Director::mainLoop(FrameClock& clock) {
    while (!ended_) stepFrame(static_cast<float>(waitForNextFrame(clock)));
}

double Director::waitForNextFrame(FrameClock& clock) {
    if (!window_) return clock.waitForNextFrame(getPacingInterval());
    // After enough unchanged frames the loop first waits for the idle interval less one animation
    // interval. If input ends that wait, the callback reports it straight away; otherwise the
    // normal pacing wait below follows.
    const bool still =
        skipUnchanged_ && !animationStopped_ && stillFrames_ >= kStillFramesBeforeIdle;
    // Input wakes the loop at once, a still screen's long wait and a frame's short one alike:
    // a key's frame never waits for the next tick.
    if (still && window_->waitForInput(kIdleFrameInterval - animationInterval_))
        return clock.waitForNextFrame(getPacingInterval(), [](double) { return true; });
    return clock.waitForNextFrame(
        getPacingInterval(), [this](double seconds) { return window_->waitForInput(seconds); });
}

void Director::handleEvent(const InputEvent& e) {
    using T = InputEvent::Type;
    using P = EventDispatcher::TouchPhase;
    stillFrames_ = 0;  // what the player does may start something soon
    switch (e.type) {
        case T::TouchBegan:
            dispatcher_->dispatchTouch(P::Began, convertToDesign(e.point));
            break;
        case T::TouchMoved:
            dispatcher_->dispatchTouch(P::Moved, convertToDesign(e.point));
            break;
        case T::TouchEnded:
            dispatcher_->dispatchTouch(P::Ended, convertToDesign(e.point));
            break;
        case T::TouchCancelled:
            dispatcher_->dispatchTouch(P::Cancelled, convertToDesign(e.point));
            break;
        case T::KeyPressed:
            dispatcher_->dispatchKey(e.keyCode, true);
            break;
        case T::KeyReleased:
            dispatcher_->dispatchKey(e.keyCode, false);
            break;
        case T::TextEntered:
            dispatcher_->dispatchText(e.text);
            break;
        case T::DeleteBackward:
            dispatcher_->dispatchDeleteBackward();
            break;
        case T::AppBackground:
            if (auto* app = Application::getInstance()) app->applicationDidEnterBackground();
            NotificationCenter::getInstance()->postNotification(kBackgroundNotification);
            break;
        case T::FocusLost:
            NotificationCenter::getInstance()->postNotification(kFocusLostNotification);
            break;
        case T::AppForeground:
            // At this limit drawScene presents the next frame even if its draw list is unchanged.
            skippedInARow_ = kMaxSkippedFrames;  // what the window showed meanwhile is unknown
            if (auto* app = Application::getInstance()) app->applicationWillEnterForeground();
            break;
        case T::Resized:
            skippedInARow_ = kMaxSkippedFrames;  // sizes are read from the window when needed
            break;
        case T::Quit:
            end();
            break;
    }
}

void Director::swapPendingScene() {
    if (!pending_) return;
    // Scene and flag are taken out before any scene callback runs, so a replaceScene made in
    // onExit or onEnter is kept for the next swap.
    RefPtr<Scene> next = std::move(pending_);
    const bool alreadyEntered = pendingAlreadyEntered_;
    pendingAlreadyEntered_ = false;
    RefPtr<Scene> old = std::move(running_);
    // The fade receives the outgoing scene before that scene exits.
    if (auto* fade = dynamic_cast<TransitionFade*>(next.get())) fade->setOutScene(old);
    if (old && old != next) {
        old->onExit();
        old->cleanup();
    }
    running_ = next;
    dispatcher_->setRunningScene(running_.get());
    // A scene handed over by a finished transition has been entered already, and one replaced by
    // itself is still running; neither gets a second onEnter.
    if (!alreadyEntered && !running_->isRunning()) running_->onEnter();
}

void Director::drawScene() {
    drawList_.clear();
    drawList_.clearColor = clearColor_;
    if (running_) running_->visit(drawList_, AffineTransform::identity(), DrawState{});
    // Visited last, so its commands follow the scene's.
    if (running_ && overlay_) overlay_->visit(drawList_, AffineTransform::identity(), DrawState{});
    if (!window_) return;
    const Viewport viewport = getViewport();
    const bool unchanged =
        skipUnchanged_ && viewport == presentedViewport_ && drawList_ == presented_;
    // Keeps growing through the forced presents below, unlike skippedInARow_, so a periodic redraw
    // does not end the idle state.
    stillFrames_ = unchanged ? stillFrames_ + 1 : 0;
    if (unchanged && skippedInARow_ < kMaxSkippedFrames) {
        ++skippedInARow_;
        ++skippedFrames_;
        return;
    }
    TextureCache::getInstance()->render(window_->getRenderDevice(), drawList_, viewport);
    window_->present();
    skippedInARow_ = 0;
    if (skipUnchanged_) {
        // render() leaves the list with engine ids, so this copy can be compared with the next
        // frame's list.
        presented_ = drawList_;  // reuses the copy's storage: no allocation once warm
        presentedViewport_ = viewport;
    }
}

void Director::setOverlay(const RefPtr<Node>& overlay) {
    overlay_ = overlay;
}

void Director::reset() {
    pending_.reset();
    overlay_.reset();
    // The scene exits while the dispatcher, scheduler and actions still hold their entries; these
    // are emptied afterwards, which also removes whatever the exit left behind.
    if (RefPtr<Scene> old = std::move(running_)) {
        old->onExit();
        old->cleanup();
    }
    dispatcher_->reset();
    scheduler_->unscheduleAll();
    actions_->removeAllActions();
    tasks_.clear();
    TextureCache::getInstance()->releaseAllDevices();
    window_ = nullptr;
    design_ = {768, 1024};
    contentScale_ = 1;
    animationInterval_ = 1.0 / 60;
    pendingAlreadyEntered_ = ended_ = animationStopped_ = false;
    totalFrames_ = 0;
    clock_ = std::make_shared<SystemClock>();
    random_ = std::make_shared<SeededRandom>(std::random_device{}());
    drawList_.clear();
    presented_.clear();
    presentedViewport_ = {};
    skipUnchanged_ = false;
    skippedInARow_ = 0;
    stillFrames_ = 0;
    skippedFrames_ = 0;
    clearColor_ = {0, 0, 0, 255};
}

}  // namespace engine
