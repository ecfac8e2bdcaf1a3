// Nothing the weather, the character presentations or the jail draw hides what the player has
// to read: the paragraph, the input box, the time bar, the WPM box, the pause button and the
// coach's keyboard. The level's scene is walked in draw order at moments through each effect's
// life; an effect drawn after one of those boxes, over it and more than half opaque, hides it.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "GameLayerFixture.h"
#include "app/CoachSettings.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Label.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TextField.h"
#include "game/KXTypingCoach.h"

namespace {

using engine::Node;
using engine::Rect;

// Up to half opaque, what lies under an effect keeps at least half its contrast, and the
// board's chalk-on-slate text stays legible; beyond it there is more effect than text.
constexpr float kMostCover = 0.5f;

Rect worldRect(const Node& node) {
    const engine::Size s = node.getContentSize();
    return node.getNodeToWorldTransform().apply(Rect{0, 0, s.width, s.height});
}

// Rectangles that share an area, not only an edge.
bool overlap(const Rect& a, const Rect& b) {
    return a.getMinX() < b.getMaxX() && b.getMinX() < a.getMaxX() && a.getMinY() < b.getMaxY() &&
           b.getMinY() < a.getMaxY();
}

/// What a node puts on the screen: rectangles with the alpha they are drawn with. Nodes that
/// only hold others (layers, menus, plain nodes) draw nothing of their own.
struct Cover {
    Rect world;
    float alpha;
};
std::vector<Cover> coversOf(const Node& node) {
    if (auto* particles = dynamic_cast<const engine::ParticleSystem*>(&node)) {
        std::vector<Cover> out;
        for (const auto& c : particles->getParticleCovers())
            out.push_back({c.worldBounds, c.alpha});
        return out;
    }
    if (dynamic_cast<const engine::Sprite*>(&node) || dynamic_cast<const engine::Label*>(&node) ||
        dynamic_cast<const engine::ColorLayer*>(&node) ||
        dynamic_cast<const engine::TextField*>(&node))
        return {{worldRect(node), node.getDisplayedOpacity() / 255.f}};
    return {};
}

/// Visits the visible nodes in the order they are drawn: children below zero, the node, the
/// rest (the children are kept sorted by z-order).
void inDrawOrder(const Node& node, const std::function<void(const Node&)>& drawn) {
    if (!node.isVisible()) return;
    const auto& children = node.getChildren();
    std::size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
        inDrawOrder(*children[i], drawn);
    drawn(node);
    for (; i < children.size(); ++i) inDrawOrder(*children[i], drawn);
}

std::string describe(const Node& node) {
    std::string name = engine::testing::className(node);
    if (!node.getDisplayName().empty()) name += " \"" + node.getDisplayName() + "\"";
    if (!node.getDescriptionText().empty()) name += " \"" + node.getDescriptionText() + "\"";
    return name;
}

class GameLayerOverlap : public GameLayerFixture {
protected:
    void SetUp() override {
        GameLayerFixture::SetUp();
        if (!std::getenv("QUILL_ASSET_ROOT") ||
            !engine::FileUtils::getInstance()->isFileExist("HudItems.plist"))
            GTEST_SKIP() << "no asset pack: the boxes and the effects need the art's sizes";
        quill::CoachSettings::setOn(true);
        skipIntroductions();
    }

    /// The nodes that draw each box the player reads, by the box's name.
    static std::map<const Node*, std::string> boxes(const KXGameLayer& level) {
        const LevelLayout& layout = level.getLayout();
        const KXHudLayer& hud = *level.getHud();
        std::map<const Node*, std::string> out{
            {layout.paragraphBoard, "the paragraph"},   {layout.paragraphPanel, "the paragraph"},
            {layout.inputBox, "the input box"},         {layout.textField, "the input box"},
            {hud.getBarBackground(), "the time bar"},   {hud.getTimerBar(), "the time bar"},
            {hud.getTimerPointer(), "the time bar"},    {hud.getProgressBar(), "the time bar"},
            {hud.getProgressPointer(), "the time bar"}, {layout.wpmPanel, "the WPM box"},
            {layout.wpmLabel, "the WPM box"},           {hud.getPauseItem(), "the pause button"},
        };
        if (level.getCoach()) out[level.getCoach()] = "the coach's keyboard";
        return out;
    }

    /// The level's own furniture and machinery; whatever else it holds is an effect.
    static std::set<const Node*> furniture(const KXGameLayer& level) {
        const LevelLayout& layout = level.getLayout();
        std::set<const Node*> out{
            layout.background,    layout.paragraphBoard,    layout.paragraphPanel, layout.inputMenu,
            layout.wpmPanel,      layout.wpmLabel,          layout.textField,      level.getHud(),
            level.getParagraph(), level.getCountdownLabel()};
        if (level.getCoach()) out.insert(level.getCoach()->getParent());
        return out;
    }

    /// What the effects draw: each one drawn more than kMostCover opaque anywhere, and each
    /// one drawn so after a box and over it, as "effect over box" (once per pair).
    struct Drawn {
        std::set<std::string> effects, hiding;
    };
    Drawn effectsDrawn(const KXGameLayer& level) const {
        const auto named = boxes(level);
        const auto own = furniture(level);
        auto isEffect = [&](const Node& node) {
            const Node* n = &node;
            while (n->getParent() && n->getParent() != &level) n = n->getParent();
            return n->getParent() == &level && !own.count(n);
        };
        std::vector<std::pair<std::string, Rect>> drawnBoxes;
        Drawn drawn;
        inDrawOrder(*h.runningScene(), [&](const Node& node) {
            if (auto box = named.find(&node); box != named.end()) {
                const Rect at =
                    &node == level.getCoach() ? level.getCoach()->getPanelRect() : worldRect(node);
                drawnBoxes.emplace_back(box->second, at);
                return;
            }
            if (!isEffect(node)) return;
            for (const Cover& cover : coversOf(node)) {
                if (cover.alpha <= kMostCover) continue;
                drawn.effects.insert(describe(node));
                for (const auto& [name, at] : drawnBoxes)
                    if (overlap(cover.world, at))
                        drawn.hiding.insert(describe(node) + " over " + name);
            }
        });
        return drawn;
    }

    /// Runs frames until `seconds` have passed since `since` on the fake clock.
    void stepTo(double since, double seconds) {
        while (h.clock().now() - since < seconds - 1e-6) h.step();
    }
};

std::string joined(const std::set<std::string>& lines) {
    std::string out;
    for (const auto& line : lines) out += "\n  " + line;
    return out;
}

// Each stage's weather on its twelfth level, the heavier of the two it shows on: the same
// effect as the eleventh, with the longest paragraph and so the longest time under it. Nothing
// is typed, so "Hurry Up!" comes in at about 9 s. Then a streak's cheering ("Well Done!" at the
// fifth word, "Hot Damn!" at the tenth), the jail over the last seconds of a short level, and
// the bomb's flash and the time freezer's frost.
TEST_F(GameLayerOverlap, NoEffectIsDrawnOpaqueOverWhatThePlayerReads) {
    struct Case {
        const char* what;
        int stage, level;
        int wordsTyped;               // at "GO!"
        int powerup;                  // used at "GO!", after the words; 0 for none
        const char* paragraph;        // written for the case; null: the game's own
        std::vector<double> moments;  // seconds since the level was built
        const char* shows;  // part of an effect seen at every moment; null: the earthquake
    };
    const std::vector<double> weather{4, 5.1, 10.5, 20, 40};
    const char* const tenWords = "w1 w2 w3 w4 w5 w6 w7 w8 w9 w10";
    const std::vector<Case> cases{
        {"storm", 0, 11, 0, 0, nullptr, weather, "leave1.png"},
        {"snow", 1, 11, 0, 0, nullptr, weather, "ParticleSnow"},
        {"fire", 2, 11, 0, 0, nullptr, weather, "fireParticle.png"},
        {"thunderstorm", 3, 11, 0, 0, nullptr, weather, "cloud2.png"},
        {"earthquake", 4, 11, 0, 0, nullptr, {5.1, 11.1}, nullptr},
        {"sandstorm", 5, 11, 0, 0, nullptr, weather, "dust particle.png"},
        {"dark night", 6, 11, 0, 0, nullptr, weather, "cloud2.png"},
        {"cheering", 0, 0, 10, 0, nullptr, {4.2, 5.0, 6.3}, "side_male_character.png"},
        {"bomb", 0, 0, 0, kPowerupBomb, nullptr, {3.2, 3.4}, "ColorLayer"},
        {"time freezer", 0, 0, 0, kPowerupFreeze, nullptr, {4, 12}, "timeFreezer.png"},
        {"jail in the dark night", 6, 11, 0, 0, tenWords, {17.5, 18.6}, "jail.png"},
    };
    for (const Case& c : cases) {
        if (c.paragraph) writeParagraphs(c.stage, std::vector<std::string>(12, c.paragraph));
        KXGameLayer* level = startLevel(c.stage, c.level);
        ASSERT_NE(level, nullptr) << c.what;
        const double built = h.clock().now();
        finishCountdown();
        typeCurrentWords(level, c.wordsTyped);
        if (c.powerup) level->applyPowerUp(c.powerup);
        for (const double moment : c.moments) {
            stepTo(built, moment);
            ASSERT_EQ(currentLevel(), level) << c.what << " at " << moment << " s: level over";
            const Drawn drawn = effectsDrawn(*level);
            EXPECT_TRUE(drawn.hiding.empty())
                << c.what << " at " << moment << " s:" << joined(drawn.hiding);
            if (!c.shows) continue;
            const bool shows = std::any_of(drawn.effects.begin(), drawn.effects.end(),
                                           [&](const std::string& effect) {
                                               return effect.find(c.shows) != std::string::npos;
                                           });
            EXPECT_TRUE(shows) << c.what << " at " << moment << " s: no " << c.shows << " among"
                               << joined(drawn.effects);
        }
        if (c.paragraph) std::remove((h.writablePath() + "ParagraphText.plist").c_str());
    }
}

}  // namespace
