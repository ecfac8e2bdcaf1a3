#include <cmath>
#include <functional>

#include "GameLayerFixture.h"
#include "engine/scene/TextField.h"
#include "game/PowerupType.h"
#include "game/RefusedWordMark.h"

namespace {

class GameLayerMark : public GameLayerFixture {
protected:
    engine::Node* mark(KXGameLayer* level) const { return level->getRefusedWordMark().getMark(); }

    /// The mark's highlight, in the field's own space.
    engine::Rect highlight(KXGameLayer* level) const {
        engine::Node* shown = mark(level);
        EXPECT_NE(shown, nullptr);
        if (!shown || shown->getChildren().empty()) return {};
        return shown->getChildren().front()->getBoundingBox();
    }
};

TEST_F(GameLayerMark, ARefusedWordMarksItsFirstWrongCharacterWhereTheFieldDrawsIt) {
    writeParagraphs(0, {"café au lait"});
    KXGameLayer* level = playLevel();
    engine::TextField* field = level->getTextField();
    const float pad = 3;  // the highlight may stand a little out from the glyphs

    // A wrong letter after three right ones: the box covers the fourth character, è.
    submit("cafè");
    ASSERT_NE(mark(level), nullptr);
    EXPECT_EQ(mark(level)->getParent(), field) << "it shakes with the field";
    EXPECT_EQ(mark(level)->getName(), RefusedWordMark::kMarkName);
    engine::Rect box = highlight(level);
    EXPECT_NEAR(box.getMinX(), field->getCharacterX(3), pad);
    EXPECT_NEAR(box.getMaxX(), field->getCharacterX(4), pad);
    EXPECT_EQ(field->getString(), "cafè") << "kept for correction";
    EXPECT_EQ(field->getTextColor(), (engine::Color4B{255, 0, 0, 255}));

    // A correct but short start: the slot after it, as wide as the missing é.
    h.deleteBackward();
    h.typeText(" ");
    box = highlight(level);
    const float missing = field->measureText("é").width;
    EXPECT_NEAR(box.getMinX(), field->getCharacterX(3), pad);
    EXPECT_NEAR(box.size.width, missing, 2 * pad);

    // Nothing typed: the start of the field.
    clearField(level);
    h.typeText(" ");
    box = highlight(level);
    EXPECT_NEAR(box.getMinX(), field->getCharacterX(0), pad);
    EXPECT_NEAR(box.size.width, field->measureText("c").width, 2 * pad);
    EXPECT_GT(box.size.height, 0);
    EXPECT_LE(box.getMaxY(), field->getContentSize().height);
}

TEST_F(GameLayerMark, TheMarkGoesWhenTheFieldChanges) {
    writeParagraphs(0, {words(20)});
    const struct {
        const char* what;
        std::function<void(KXGameLayer*)> change;
    } cases[] = {
        {"a typed character", [this](KXGameLayer*) { h.typeText("x"); }},
        {"a delete", [this](KXGameLayer*) { h.deleteBackward(); }},
        {"the word corrected and accepted",
         [this](KXGameLayer* level) {
             clearField(level);
             submit("w1");
         }},
        {"autofill clearing it",
         [this](KXGameLayer* level) {
             level->applyPowerUp(kPowerupAutofill);
             h.step();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        KXGameLayer* level = playLevel();
        submit("w9");
        ASSERT_NE(mark(level), nullptr);
        c.change(level);
        EXPECT_EQ(mark(level), nullptr);
        EXPECT_EQ(level->getTextField()->getChildrenCount(), 0u);
    }

    // A pasted piece is refused whole and changes nothing: the mark stays.
    KXGameLayer* level = playLevel();
    submit("w9");
    level->getTextField()->insertText("pasted");
    EXPECT_NE(mark(level), nullptr);
}

TEST_F(GameLayerMark, ARefusedSpaceShakesTheFieldAndItEndsWhereItStood) {
    writeParagraphs(0, {words(20)});
    KXGameLayer* level = playLevel();
    engine::TextField* field = level->getTextField();
    const engine::Vec2 home = field->getPosition();

    // Watches a shake to its end: it moves a few units sideways only, then stops at home.
    auto watchShake = [&](double seconds) {
        float widest = 0;
        for (double t = 0; t < seconds; t += 1.0 / 60) {
            h.step();
            widest = std::max(widest, std::abs(field->getPositionX() - home.x));
            EXPECT_EQ(field->getPositionY(), home.y);
        }
        return widest;
    };

    submit("w9");
    const float widest = watchShake(RefusedWordMark::kShakeSeconds + 0.05);
    EXPECT_GT(widest, 2);
    EXPECT_LE(widest, 10);
    EXPECT_EQ(field->getPosition(), home);
    EXPECT_EQ(field->getActionByTag(RefusedWordMark::kShakeTag), nullptr);

    // Space again mid-shake: the shake starts over from home and still ends exactly there.
    submit("");
    h.stepSeconds(0.1);
    EXPECT_NE(field->getPosition(), home);
    submit("");
    EXPECT_EQ(field->getPosition(), home) << "restarts from where the field stood";
    h.stepSeconds(0.1);
    ASSERT_NE(field->getActionByTag(RefusedWordMark::kShakeTag), nullptr) << "a whole new shake";
    watchShake(RefusedWordMark::kShakeSeconds);
    EXPECT_EQ(field->getPosition(), home);
    EXPECT_EQ(level->getScore().getWrongWords(), 3);
}

}  // namespace
