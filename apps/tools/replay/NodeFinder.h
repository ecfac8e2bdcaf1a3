#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace replay {

/// Looks at what the player sees: nodes that are drawn (visible themselves and through every
/// ancestor, opacity above 0), topmost first, in the running scene and, during a cross-fade,
/// in the scene fading in.
class NodeFinder {
public:
    /// Drawn nodes for which `shows` holds, topmost first. A match's own children are not
    /// searched, so a button and the image inside it count once.
    static std::vector<engine::Node*> findShown(
        const std::function<bool(const engine::Node&)>& shows);
    static std::vector<engine::Node*> findLabels(const std::string& text);
    static std::vector<engine::Node*> findFrames(const std::string& name);
    /// Nodes whose name (Node::setName) is `name`.
    static std::vector<engine::Node*> findNamed(const std::string& name);

    /// The scene the player is looking at: the running one, or the one a fade brings in.
    static engine::Scene* currentScene();
    /// The scene's first child that is a layer: the screen it shows. Null when it has none.
    static engine::Node* mainLayer(engine::Scene* scene);
    /// The class name as scene dumps print it (the engine's namespace left out).
    static std::string className(const engine::Node& node);
    /// Centre of the node's content in design coordinates.
    static engine::Vec2 centreOf(const engine::Node& node);

private:
    static void collect(engine::Node* node, const std::function<bool(const engine::Node&)>& shows,
                        std::vector<engine::Node*>& drawOrder);
};

}  // namespace replay
