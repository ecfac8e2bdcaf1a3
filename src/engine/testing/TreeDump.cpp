/*
 * Turns a node tree into indented text for the test harness. dumpTree starts at depth 0, and
 * dumpNode appends each node to one shared string before its children, so the text follows the
 * order of getChildren. A null root gives an empty string.
 */
#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>

#include "engine/testing/Harness.h"

namespace engine::testing {

std::string className(const Node& node) {
    const char* mangled = typeid(node).name();
    int status = 0;
    // __cxa_demangle returns a buffer from malloc, so it has to go back through free, not delete.
    std::unique_ptr<char, void (*)(void*)> name(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    // A failed demangle falls back to the raw name.
    std::string out = (status == 0 && name) ? name.get() : mangled;
    if (out.starts_with("engine::")) out.erase(0, 8);
    return out;
}

namespace {

void dumpNode(const Node& node, int depth, std::string& out) {
    // A position is relative to the parent, so the parent converts it; a node without one prints
    // its own.
    const Vec2 p = node.getParent() ? node.getParent()->convertToWorldSpace(node.getPosition())
                                    : node.getPosition();
    const Size s = node.getContentSize();
    char numbers[160];
    std::snprintf(numbers, sizeof numbers,
                  " pos=(%.1f,%.1f) size=(%.1f,%.1f) visible=%d opacity=%d", p.x, p.y, s.width,
                  s.height, node.isVisible() ? 1 : 0, node.getOpacity());
    out.append(static_cast<std::size_t>(depth) * 2, ' ');
    out += className(node);
    if (node.getTag() != Node::kInvalidTag) out += " tag=" + std::to_string(node.getTag());
    if (!node.getName().empty()) out += " name=\"" + node.getName() + "\"";
    out += numbers;
    if (const auto text = node.getDescriptionText(); !text.empty()) out += " text=\"" + text + "\"";
    if (const auto frame = node.getDisplayName(); !frame.empty()) out += " frame=\"" + frame + "\"";
    out += '\n';
    for (const auto& child : node.getChildren()) dumpNode(*child, depth + 1, out);
}

}  // namespace

std::string dumpTree(Node* root) {
    std::string out;
    if (root) dumpNode(*root, 0, out);
    return out;
}

}  // namespace engine::testing
