/*
 * Keeps the node tree, its coordinate maths and its drawing walk, and hands schedules and actions
 * to the Director's Scheduler and ActionManager with the node as target. children_ owns the
 * children and stays sorted by z, while parent_ is a bare back pointer, so adding, detaching and
 * destroying must keep the two in step. Entering and leaving the scene flips running_, which
 * applyPausedState combines with paused_ into one held flag for both services. The enter, exit and
 * cleanup walks use a copied child list because the hooks they call may change the real one.
 */
#include "engine/scene/Node.h"

#include <algorithm>

#include "engine/action/Action.h"
#include "engine/runtime/ActionManager.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/EventDispatcher.h"
#include "engine/runtime/NotificationCenter.h"
#include "engine/runtime/Scheduler.h"
#include "engine/runtime/Touch.h"

namespace engine {

namespace {

// Shares the node's key space with callers' own schedules, so they should not use this string.
const char* const kUpdateKey = "engine.update";

std::uint8_t multiply(std::uint8_t a, std::uint8_t b) {
    // The added 127 rounds to nearest: 200 times 128 gives 25727 / 255 = 100. 255 is neutral and 0
    // gives 0.
    return static_cast<std::uint8_t>((a * b + 127) / 255);
}

Color3B multiply(Color3B a, Color3B b) {
    return {multiply(a.r, b.r), multiply(a.g, b.g), multiply(a.b, b.b)};
}

Scheduler& scheduler() {
    return *Director::getInstance()->getScheduler();
}
ActionManager& actions() {
    return *Director::getInstance()->getActionManager();
}

}  // namespace

RefPtr<Node> Node::create() {
    return RefPtr<Node>(new Node);
}

Node::~Node() {
    // A child may outlive its parent through another reference, and would otherwise keep a
    // dangling parent_.
    for (auto& child : children_) child->parent_ = nullptr;
    auto* director = Director::getInstance();
    // These services are given the node as a bare pointer, so entries left behind would refer to a
    // destroyed object.
    director->getScheduler()->unscheduleAllForTarget(this);
    director->getActionManager()->removeAllActionsFromTarget(this);
    director->getEventDispatcher()->removeEventListenersForTarget(this);
    NotificationCenter::getInstance()->removeAllObservers(this);
}

// --- hierarchy ------------------------------------------------------------------------------

void Node::addChild(Node* child, int localZOrder, int tag) {
    if (!child || child == this) {
        log("Node: addChild without a valid child; ignored");
        return;
    }
    if (child->parent_) {
        log("Node: addChild of a node that already has a parent; ignored");
        return;
    }
    // insertChild sorts by this value, so it must be set first.
    child->localZOrder_ = localZOrder;
    child->tag_ = tag;
    child->parent_ = this;
    insertChild(child);
    // A parent that is not running yet passes onEnter on when it enters itself.
    if (running_) child->onEnter();
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    if (child) child->name_ = name;
    // The overload called here overwrites the tag, so the child's current one is passed through.
    addChild(child, localZOrder, child ? child->tag_ : kInvalidTag);
}

// Needs children_ to be sorted by z already, as upper_bound is a binary search. With z values 0,
// 0, 1 a new 0 goes in at index 2.
void Node::insertChild(Node* child) {
    // After every child with the same z: ties keep their order of arrival.
    auto at = std::upper_bound(children_.begin(), children_.end(), child->localZOrder_,
                               [](int z, const RefPtr<Node>& c) { return z < c->localZOrder_; });
    children_.insert(at, RefPtr<Node>(child));
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child || child->parent_ != this) return;
    detachChild(child, cleanup);
}

void Node::detachChild(Node* child, bool cleanup) {
    // Erasing the list entry may drop the last other reference, and the hooks below may do so too.
    RefPtr<Node> keep(child);
    if (child->running_) child->onExit();
    if (cleanup) child->cleanup();
    if (child->parent_ != this) return;  // onExit moved it elsewhere
    child->parent_ = nullptr;
    // Looked up only after the hooks have run, because they may have changed the list and made an
    // earlier iterator invalid.
    auto it = std::find_if(children_.begin(), children_.end(),
                           [child](const RefPtr<Node>& c) { return c.get() == child; });
    if (it != children_.end()) children_.erase(it);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag))
        removeChild(child, cleanup);
    else
        log("Node: removeChildByTag(%d): no such child", tag);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    if (Node* child = getChildByName(name)) removeChild(child, cleanup);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    // An earlier child's hook may have removed later ones; the copy keeps those alive and the
    // parent test skips them.
    for (auto& child : snapshotChildren())
        if (child->parent_ == this) detachChild(child.get(), cleanup);
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

Node* Node::getChildByTag(int tag) const {
    // When tags repeat, the first child in drawing order wins.
    for (const auto& c : children_)
        if (c->tag_ == tag) return c.get();
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (const auto& c : children_)
        if (c->name_ == name) return c.get();
    return nullptr;
}

void Node::reorderChild(Node* child, int localZOrder) {
    if (!child || child->parent_ != this) return;
    RefPtr<Node> keep(child);
    auto it = std::find_if(children_.begin(), children_.end(),
                           [child](const RefPtr<Node>& c) { return c.get() == child; });
    // The child is taken out before its z changes, so the list is never searched while out of
    // order. keep holds it in between.
    children_.erase(it);
    child->localZOrder_ = localZOrder;
    insertChild(child);
}

void Node::setLocalZOrder(int z) {
    // A parent has to move the node within its sorted list; setting the field alone would break
    // the order insertChild relies on.
    if (parent_)
        parent_->reorderChild(this, z);
    else
        localZOrder_ = z;
}

// --- colour ---------------------------------------------------------------------------------

std::uint8_t Node::getDisplayedOpacity() const {
    std::uint8_t value = opacity_;
    // Stops at the first ancestor that does not cascade, which also cuts off everything above it,
    // just as visit resets the state for children. A node at 128 under a cascading parent at 128
    // shows at 64.
    for (const Node* p = parent_; p && p->cascadeOpacity_; p = p->parent_)
        value = multiply(value, p->opacity_);
    return value;
}

Color3B Node::getDisplayedColor() const {
    Color3B value = color_;
    for (const Node* p = parent_; p && p->cascadeColor_; p = p->parent_)
        value = multiply(value, p->color_);
    return value;
}

// --- space ----------------------------------------------------------------------------------

AffineTransform Node::getNodeToParentTransform() const {
    const Vec2 anchor = getAnchorPointInPoints();
    // Adding the anchor here cancels the final shift below. With size 100 by 50, a centre anchor
    // and position (10, 20), the unscaled bottom-left corner lands at (10, 20) when the anchor is
    // ignored, and at (-40, -5) otherwise.
    const Vec2 origin = ignoreAnchor_ ? position_ + anchor : position_;
    AffineTransform t = AffineTransform::translation(origin.x, origin.y);
    // The transform concatenated last applies first: a point is moved so the anchor is at the
    // origin, then scaled, rotated and placed. That order makes the anchor the pivot.
    if (rotation_ != 0) t = t.concat(AffineTransform::rotation(rotation_));
    if (scaleX_ != 1 || scaleY_ != 1) t = t.concat(AffineTransform::scaling(scaleX_, scaleY_));
    if (anchor.x != 0 || anchor.y != 0)
        t = t.concat(AffineTransform::translation(-anchor.x, -anchor.y));
    return t;
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    // Nothing is cached, so each call walks up to the root and sees the current positions.
    for (const Node* p = parent_; p; p = p->parent_) t = p->getNodeToParentTransform().concat(t);
    return t;
}

Rect Node::getBoundingBox() const {
    return getNodeToParentTransform().apply(Rect{0, 0, size_.width, size_.height});
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    return getWorldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    return getNodeToWorldTransform().apply(nodePoint);
}

Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    // For a node of 100 by 50 anchored at its centre, its bottom-left corner comes out as (-50,
    // -25).
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const {
    // A null touch gives a default Vec2.
    return touch ? convertToNodeSpace(touch->getLocation()) : Vec2{};
}

// --- running --------------------------------------------------------------------------------

void Node::onEnter() {
    // Set before the walk, so a child added by a hook enters through addChild; the running_ test
    // below then keeps it from entering twice.
    running_ = true;
    applyPausedState();
    for (auto& child : snapshotChildren())
        if (child->parent_ == this && !child->running_) child->onEnter();
}

void Node::onExit() {
    // Cleared before the walk, so a child added by a hook during the exit does not enter.
    running_ = false;
    applyPausedState();
    for (auto& child : snapshotChildren())
        if (child->parent_ == this && child->running_) child->onExit();
}

void Node::cleanup() {
    // Event listeners are left alone here; the destructor removes them.
    stopAllActions();
    unscheduleAllCallbacks();
    for (auto& child : snapshotChildren())
        if (child->parent_ == this) child->cleanup();
}

void Node::pause() {
    paused_ = true;
    applyPausedState();
}

void Node::resume() {
    paused_ = false;
    applyPausedState();
}

void Node::applyPausedState() {
    // Both conditions count: resume outside the running scene has no effect until onEnter, and a
    // paused node stays held when it enters again.
    const bool held = paused_ || !running_;
    scheduler().setTargetPaused(this, held);
    actions().setTargetPaused(this, held);
}

// --- scheduling -----------------------------------------------------------------------------

void Node::schedule(const SchedulerCallback& callback, const std::string& key, float interval,
                    unsigned repeat, float delay) {
    // The held state is passed along, so a schedule made before the node joins the scene waits for
    // onEnter.
    scheduler().schedule(callback, this, key, interval, repeat, delay, paused_ || !running_);
}

void Node::scheduleOnce(const SchedulerCallback& callback, const std::string& key, float delay) {
    schedule(callback, key, 0, 0, delay);
}

void Node::unschedule(const std::string& key) {
    scheduler().unschedule(key, this);
}

bool Node::isScheduled(const std::string& key) const {
    return scheduler().isScheduled(key, this);
}

void Node::unscheduleAllCallbacks() {
    scheduler().unscheduleAllForTarget(this);
}

void Node::scheduleUpdate() {
    // Captures a bare this, which relies on the destructor unscheduling everything for this
    // target.
    schedule([this](float dt) { update(dt); }, kUpdateKey);
}

void Node::unscheduleUpdate() {
    unschedule(kUpdateKey);
}

// --- actions --------------------------------------------------------------------------------

Action* Node::runAction(const RefPtr<Action>& action) {
    if (!action) {
        log("Node: runAction without an action; ignored");
        return nullptr;
    }
    // One action object can run on one node at a time; a second run gets its own copy.
    RefPtr<Action> run = action->getTarget() ? action->clone() : action;
    actions().addAction(run, this, paused_ || !running_);
    // When a copy was made, this pointer is the one to give to stopAction, not the action passed
    // in.
    return run.get();
}

void Node::stopAction(Action* action) {
    actions().removeAction(action);
}

void Node::stopActionByTag(int tag) {
    actions().removeActionByTag(tag, this);
}

void Node::stopAllActions() {
    actions().removeAllActionsFromTarget(this);
}

Action* Node::getActionByTag(int tag) const {
    return actions().getActionByTag(tag, this);
}

std::size_t Node::getNumberOfRunningActions() const {
    return actions().getNumberOfRunningActionsInTarget(this);
}

// --- drawing --------------------------------------------------------------------------------

void Node::visit(DrawList& list, const AffineTransform& parentToWorld, const DrawState& inherited) {
    if (!visible_) return;
    // The parent's transform arrives ready-made, so a drawing pass computes each visited node's
    // own transform once instead of climbing to the root.
    const AffineTransform world = parentToWorld.concat(getNodeToParentTransform());
    DrawState state = inherited;
    state.opacity = multiply(opacity_, inherited.opacity);
    state.color = multiply(color_, inherited.color);
    if (children_.empty()) {
        draw(list, world, state);
        return;
    }
    DrawState forChildren = state;
    // 255 and white are neutral in multiply, so the children start from their own values.
    if (!cascadeOpacity_) forChildren.opacity = 255;
    if (!cascadeColor_) forChildren.color = Color3B::WHITE;
    // Drawing does not change the tree, so the children are walked in place: a copy of the list
    // for every parent on every frame was most of a still screen's cost. Each child is held
    // while it draws, and the size is read afresh, so a tree changed mid-walk stays safe.
    auto visitChild = [&](std::size_t i) {
        const RefPtr<Node> child = children_[i];
        if (child->parent_ == this) child->visit(list, world, forChildren);
    };
    std::size_t i = 0;
    // The list is sorted, so the first z of 0 or more ends this loop and the second carries on
    // from the same index. Children at -1, 0 and 2 draw as -1, this node, 0, 2.
    for (; i < children_.size() && children_[i]->localZOrder_ < 0; ++i) visitChild(i);
    draw(list, world, state);
    for (; i < children_.size(); ++i) visitChild(i);
}

// Empty, so a plain node serves as a container that only passes on its transform and state.
void Node::draw(DrawList&, const AffineTransform&, const DrawState&) {}

}  // namespace engine
