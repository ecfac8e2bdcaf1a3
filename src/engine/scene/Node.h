#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/backend/DrawList.h"
#include "engine/base/AffineTransform.h"
#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/runtime/Scheduler.h"
#include "engine/scene/DrawState.h"

namespace engine {

class Action;
class Touch;

/// How the keyboard's focus (FocusRing.h) treats a node's subtree: as part of what holds it
/// (kNone), as a popup that takes the focus while it shows (kModal: only its own buttons are
/// reached), or as typing that keeps every key (kTyping: no button is reached by keys).
enum class KeyScope : std::uint8_t { kNone, kModal, kTyping };

/// The scene-graph element everything on screen derives from. A parent holds its children;
/// children are kept in drawing order (local z-order, ties in order of arrival).
///
/// Position is where the anchor point sits in the parent's space; the anchor is a fraction of
/// the content size. Schedules and actions run only while the node is in the running scene and
/// not paused; pause() affects this node only, never its children. Removing a child "with
/// cleanup" also stops its and its descendants' schedules and actions.
///
///     auto dot = Sprite::createWithSpriteFrame(frame);
///     dot->setPosition({384, 512});
///     layer->addChild(dot, 2, kDotTag);
///     dot->runAction(Sequence::create(DelayTime::create(1), FadeOut::create(0.5f)));
class Node : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    static RefPtr<Node> create();
    /// Second construction step for subclasses; false makes their factory return null.
    virtual bool init() { return true; }

    // --- hierarchy --------------------------------------------------------------------------
    // Subclasses overriding a virtual here add `using Node::addChild;` (or setPosition) so the
    // other overloads stay visible.
    void addChild(Node* child) { addChild(child, child ? child->localZOrder_ : 0); }
    void addChild(Node* child, int localZOrder) {
        addChild(child, localZOrder, child ? child->tag_ : kInvalidTag);
    }
    virtual void addChild(Node* child, int localZOrder, int tag);
    void addChild(Node* child, int localZOrder, const std::string& name);
    /// `cleanup` stops the child's schedules and actions (and its descendants').
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);

    Node* getChildByTag(int tag) const;
    template <typename T>
    T* getChildByTag(int tag) const {
        return dynamic_cast<T*>(getChildByTag(tag));
    }
    Node* getChildByName(const std::string& name) const;
    const std::vector<RefPtr<Node>>& getChildren() const { return children_; }
    std::size_t getChildrenCount() const { return children_.size(); }
    Node* getParent() const { return parent_; }
    void reorderChild(Node* child, int localZOrder);

    // --- properties -------------------------------------------------------------------------
    virtual void setPosition(const Vec2& position) { position_ = position; }
    void setPosition(float x, float y) { setPosition(Vec2{x, y}); }
    const Vec2& getPosition() const { return position_; }
    void setPositionX(float x) { setPosition(Vec2{x, position_.y}); }
    void setPositionY(float y) { setPosition(Vec2{position_.x, y}); }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }

    void setAnchorPoint(const Vec2& anchor) { anchor_ = anchor; }
    const Vec2& getAnchorPoint() const { return anchor_; }
    Vec2 getAnchorPointInPoints() const {
        return {anchor_.x * size_.width, anchor_.y * size_.height};
    }
    /// Layers and scenes put their bottom-left corner at the position, whatever the anchor.
    void setIgnoreAnchorPointForPosition(bool ignore) { ignoreAnchor_ = ignore; }
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchor_; }

    virtual void setContentSize(const Size& size) { size_ = size; }
    const Size& getContentSize() const { return size_; }

    void setScale(float scale) { setScale(scale, scale); }
    void setScale(float sx, float sy) {
        setScaleX(sx);
        setScaleY(sy);
    }
    /// The x scale (the usual case of a uniform scale).
    float getScale() const { return scaleX_; }
    void setScaleX(float sx) { scaleX_ = sx; }
    void setScaleY(float sy) { scaleY_ = sy; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }

    /// Degrees, clockwise.
    void setRotation(float degrees) { rotation_ = degrees; }
    float getRotation() const { return rotation_; }

    virtual void setVisible(bool visible) { visible_ = visible; }
    bool isVisible() const { return visible_; }

    virtual void setOpacity(std::uint8_t opacity) { opacity_ = opacity; }
    std::uint8_t getOpacity() const { return opacity_; }
    /// Opacity as drawn: own opacity times that of the ancestors that cascade it.
    std::uint8_t getDisplayedOpacity() const;
    virtual void setColor(const Color3B& color) { color_ = color; }
    const Color3B& getColor() const { return color_; }
    Color3B getDisplayedColor() const;
    /// Whether this node's opacity / colour reaches its children.
    void setCascadeOpacityEnabled(bool enabled) { cascadeOpacity_ = enabled; }
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
    void setCascadeColorEnabled(bool enabled) { cascadeColor_ = enabled; }
    bool isCascadeColorEnabled() const { return cascadeColor_; }

    void setLocalZOrder(int z);
    int getLocalZOrder() const { return localZOrder_; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    void setName(const std::string& name) { name_ = name; }
    const std::string& getName() const { return name_; }
    void setKeyScope(KeyScope scope) { keyScope_ = scope; }
    KeyScope getKeyScope() const { return keyScope_; }

    // --- space ------------------------------------------------------------------------------
    AffineTransform getNodeToParentTransform() const;
    AffineTransform getParentToNodeTransform() const {
        return getNodeToParentTransform().inverse();
    }
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }
    /// The content rectangle in the parent's space (axis-aligned around rotation).
    Rect getBoundingBox() const;
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    /// Same, measured from the anchor point instead of the bottom-left corner.
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
    Vec2 convertTouchToNodeSpace(const Touch* touch) const;

    // --- life in the running scene ----------------------------------------------------------
    /// Called when the node (or an ancestor) joins the running scene. Overrides call the base.
    virtual void onEnter();
    /// Called when it leaves. Overrides call the base.
    virtual void onExit();
    bool isRunning() const { return running_; }
    /// Stops this node's and its descendants' actions and schedules.
    virtual void cleanup();
    /// Holds this node's own schedules, actions and input listeners; children keep running.
    void pause();
    void resume();
    bool isPaused() const { return paused_; }

    // --- scheduling -------------------------------------------------------------------------
    /// First call after `delay` (or one interval when delay is 0), then `repeat` more calls.
    void schedule(const SchedulerCallback& callback, const std::string& key, float interval = 0,
                  unsigned repeat = kRepeatForever, float delay = 0);
    void schedule(const SchedulerCallback& callback, float interval, const std::string& key) {
        schedule(callback, key, interval);
    }
    void schedule(const SchedulerCallback& callback, float interval, unsigned repeat, float delay,
                  const std::string& key) {
        schedule(callback, key, interval, repeat, delay);
    }
    /// One call after `delay` seconds (next frame when 0).
    void scheduleOnce(const SchedulerCallback& callback, const std::string& key, float delay);
    void scheduleOnce(const SchedulerCallback& callback, float delay, const std::string& key) {
        scheduleOnce(callback, key, delay);
    }
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void unscheduleAllCallbacks();
    /// Calls update(dt) every frame.
    void scheduleUpdate();
    void unscheduleUpdate();
    virtual void update(float dt) { (void)dt; }

    // --- actions ----------------------------------------------------------------------------
    /// Starts `action` now (it is first stepped next frame); returns the running action, a
    /// copy when `action` was already running somewhere.
    Action* runAction(const RefPtr<Action>& action);
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActions();
    Action* getActionByTag(int tag) const;
    std::size_t getNumberOfRunningActions() const;

    // --- drawing ----------------------------------------------------------------------------
    /// Draws this subtree into `list`: children with negative z first, then the node itself,
    /// then the other children. An invisible node draws nothing, children included.
    virtual void visit(DrawList& list, const AffineTransform& parentToWorld,
                       const DrawState& inherited);
    /// The node's own drawing; `world` maps its local space to design space.
    virtual void draw(DrawList& list, const AffineTransform& world, const DrawState& state);

    // --- description (tests, tree dumps, the replay tool) --------------------------------
    /// The text a node shows (labels override); empty for most nodes.
    virtual std::string getDescriptionText() const { return {}; }
    /// The frame or image a node shows (sprites override); empty for most nodes.
    virtual std::string getDisplayName() const { return {}; }

protected:
    Node() = default;
    ~Node() override;

private:
    void insertChild(Node* child);
    void detachChild(Node* child, bool cleanup);
    void applyPausedState();
    std::vector<RefPtr<Node>> snapshotChildren() const { return children_; }

    std::vector<RefPtr<Node>> children_;
    Node* parent_ = nullptr;
    Vec2 position_;
    Vec2 anchor_;
    Size size_;
    float scaleX_ = 1, scaleY_ = 1;
    float rotation_ = 0;
    Color3B color_ = Color3B::WHITE;
    std::uint8_t opacity_ = 255;
    bool visible_ = true;
    bool cascadeOpacity_ = false;
    bool cascadeColor_ = false;
    bool ignoreAnchor_ = false;
    bool running_ = false;
    bool paused_ = false;
    KeyScope keyScope_ = KeyScope::kNone;
    int localZOrder_ = 0;
    int tag_ = kInvalidTag;
    std::string name_;
};

/// Builds T (a Node subclass) and runs its init(); null, with a log line, when init fails.
template <typename T, typename... Args>
RefPtr<T> createAndInit(Args&&... args) {
    RefPtr<T> node(new T(std::forward<Args>(args)...));
    if (!node->init()) {
        log("createAndInit: init() failed; no node created");
        return nullptr;
    }
    return node;
}

}  // namespace engine
