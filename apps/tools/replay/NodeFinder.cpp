/*
 * Searches the running scene's node tree for nodes a player could see and answers the questions
 * script commands ask about them. The label, frame and name searches differ only in the predicate
 * they hand to one depth-first walk, which gathers matches in drawing order before the list is
 * reversed. The nodes returned are borrowed from the tree, so they should be used before another
 * frame can change it.
 */
#include "NodeFinder.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "engine/runtime/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/TransitionFade.h"
#include "engine/testing/Harness.h"

namespace replay {

using engine::Node;

std::vector<Node*> NodeFinder::findShown(const std::function<bool(const Node&)>& shows) {
    std::vector<Node*> drawOrder;
    auto* running = engine::Director::getInstance()->getRunningScene();
    if (!running) return drawOrder;
    collect(running, shows, drawOrder);
    // A fade draws its incoming scene over the outgoing one.
    if (auto* fade = dynamic_cast<engine::TransitionFade*>(running); fade && fade->getInScene())
        collect(fade->getInScene(), shows, drawOrder);
    std::reverse(drawOrder.begin(), drawOrder.end());
    return drawOrder;
}

void NodeFinder::collect(Node* node, const std::function<bool(const Node&)>& shows,
                         std::vector<Node*>& drawOrder) {
    // An invisible node hides its whole subtree, while one with opacity 0 is merely not matched
    // itself: its children are still searched.
    if (!node->isVisible()) return;
    if (node->getDisplayedOpacity() > 0 && shows(*node)) {
        drawOrder.push_back(node);
        return;
    }
    // Children are kept in drawing order, and the node itself matched nothing, so its place
    // among them does not matter.
    for (const auto& child : node->getChildren()) collect(child.get(), shows, drawOrder);
}

std::vector<Node*> NodeFinder::findLabels(const std::string& text) {
    return findShown([&text](const Node& n) { return n.getDescriptionText() == text; });
}

std::vector<Node*> NodeFinder::findFrames(const std::string& name) {
    return findShown([&name](const Node& n) { return n.getDisplayName() == name; });
}

std::vector<Node*> NodeFinder::findNamed(const std::string& name) {
    return findShown([&name](const Node& n) { return n.getName() == name; });
}

engine::Scene* NodeFinder::currentScene() {
    auto* running = engine::Director::getInstance()->getRunningScene();
    // The cast gives null for a null scene too, so with nothing running the result is null.
    if (auto* fade = dynamic_cast<engine::TransitionFade*>(running); fade && fade->getInScene())
        return fade->getInScene();
    return running;
}

Node* NodeFinder::mainLayer(engine::Scene* scene) {
    if (!scene) return nullptr;
    for (const auto& child : scene->getChildren())
        if (dynamic_cast<engine::Layer*>(child.get())) return child.get();
    return nullptr;
}

std::string NodeFinder::className(const Node& node) {
    return engine::testing::className(node);
}

engine::Vec2 NodeFinder::centreOf(const Node& node) {
    // Half the size is a point in the node's own space, (50, 20) for a 100 by 40 node, which is
    // then converted.
    const engine::Size s = node.getContentSize();
    return node.convertToWorldSpace({s.width / 2, s.height / 2});
}

}  // namespace replay
