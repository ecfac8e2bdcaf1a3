/*
 * Builds one demo screen: createScene() makes the layer, and init() adds the background, sprites,
 * labels and menu, scroll list and emitters in turn. The atlas sprites must come before the menu,
 * whose button looks up frames that addDemoAtlas() put into the shared cache. Children are stacked
 * by their z value, from -10 for the background to 8 for the snow. The raw node pointers kept in
 * members are borrowed from the tree, so they are valid only while those nodes stay in it.
 */
#include "EngineDemo.h"

#include "engine/action/FadeTo.h"
#include "engine/action/RepeatForever.h"
#include "engine/action/RotateBy.h"
#include "engine/action/Sequence.h"
#include "engine/backend/ImageCodec.h"
#include "engine/resource/SpriteFrameCache.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Label.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/ParticleFire.h"
#include "engine/scene/ParticleSnow.h"

using namespace engine;

namespace demo {

namespace {

Image solid(int w, int h, Color4B c) {
    Image img;
    img.width = w;
    img.height = h;
    // Four bytes per pixel; the cast comes first so that the product is not computed in int.
    img.rgba.resize(std::size_t(w) * h * 4);
    for (std::size_t i = 0; i < img.rgba.size(); i += 4) {
        img.rgba[i] = c.r;
        img.rgba[i + 1] = c.g;
        img.rgba[i + 2] = c.b;
        img.rgba[i + 3] = c.a;
    }
    return img;
}

// A 128 x 64 atlas: a green frame on the left, a yellow one on the right.
void addDemoAtlas() {
    Image atlas = solid(128, 64, EngineDemo::kGreen);
    for (int y = 0; y < 64; ++y)
        for (int x = 64; x < 128; ++x) {
            // Pixel (64, 1) starts at byte (128 + 64) * 4 = 768. Alpha is not written below, as
            // solid() has already set it.
            std::uint8_t* p = &atlas.rgba[(std::size_t(y) * 128 + x) * 4];
            p[0] = EngineDemo::kYellow.r, p[1] = EngineDemo::kYellow.g,
            p[2] = EngineDemo::kYellow.b;
        }
    // Both frames are cut from this one texture, so drawing either needs no texture change.
    auto texture = Texture2D::create(std::move(atlas));
    auto* cache = SpriteFrameCache::getInstance();
    cache->addSpriteFrame(
        SpriteFrame::create("demo_green.png", texture, {0, 0, 64, 64}, false, {}, {64, 64}),
        "demo_green.png");
    cache->addSpriteFrame(
        SpriteFrame::create("demo_yellow.png", texture, {64, 0, 64, 64}, false, {}, {64, 64}),
        "demo_yellow.png");
}

}  // namespace

RefPtr<Scene> EngineDemo::createScene(const std::string& imageDir) {
    auto scene = Scene::create();
    // Without a layer the caller still gets a scene, just an empty one.
    if (auto layer = createAndInit<EngineDemo>(imageDir)) scene->addChild(layer.get());
    return scene;
}

bool EngineDemo::init() {
    addBackground();
    addAtlasSprites();
    addLabelsAndMenu();
    addScrollList();
    addEmitters();
    return true;
}

void EngineDemo::addBackground() {
    // The names are joined without a separator, so imageDir_ must end in a slash. The file has to
    // be written before the sprite is created from it.
    const std::string file = imageDir_ + "demo_background.png";
    writePng(solid(96, 128, kBackground), file);
    auto background = Sprite::create(file);
    background->setPosition(384, 512);
    background->setScale(8);  // 96 x 128 -> the whole canvas
    addChild(background.get(), -10);

    auto panel = ColorLayer::create(kPanel, kPanelRect.size.width, kPanelRect.size.height);
    // A colour layer is placed by its bottom-left corner, while the sprites here are placed by
    // their centre.
    panel->setPosition(kPanelRect.origin);
    addChild(panel.get(), 1);
}

void EngineDemo::addAtlasSprites() {
    addDemoAtlas();
    // Nested transforms: a scaled green square holding a turning, half-size yellow one.
    auto green = Sprite::createWithSpriteFrameName("demo_green.png");
    green->setPosition(kGreenCentre);
    green->setScale(1.5f);
    auto yellow = Sprite::createWithSpriteFrameName("demo_yellow.png");
    // Child positions are in the parent's unscaled 64 x 64 space. The scales multiply, so the
    // yellow square is 64 * 1.5 * 0.5 = 48 points wide on screen.
    yellow->setPosition(64, 64);  // the green square's top-right corner
    yellow->setScale(0.5f);
    yellow->setRotation(45);
    // A full turn every 2 seconds, so half a second adds 90 degrees.
    yellow->runAction(RepeatForever::create(RotateBy::create(2, 360)));
    green->addChild(yellow.get());
    addChild(green.get(), 2);
    spinner_ = yellow.get();

    auto missing = Sprite::create("demo_missing.png");  // draws the placeholder
    missing->setPosition(kMissingCentre);
    addChild(missing.get(), 2);
}

void EngineDemo::addLabelsAndMenu() {
    auto title = Label::create("Engine demo", "", 56);
    title->setPosition(kTitleCentre);
    title->runAction(
        RepeatForever::create(Sequence::create(FadeTo::create(1, 160), FadeTo::create(1, 255))));
    addChild(title.get(), 3);

    // The callback holds a plain this, so the button must not be pressed after the layer is gone;
    // as its descendant it normally goes with it.
    auto button = MenuItemSprite::create(Sprite::createWithSpriteFrameName("demo_green.png"),
                                         Sprite::createWithSpriteFrameName("demo_yellow.png"),
                                         [this](MenuItem*) { ++presses_; });
    // Stretches the 64 x 64 frame to 160 x 76.8 points.
    button->setScale(2.5f, 1.2f);
    button->setPosition(kButtonCentre);
    auto play = Label::create("Play", "", 30);
    play->setTextColor({0, 0, 0, 255});
    play->setPosition(32, 32);
    play->setScale(1 / 2.5f, 1 / 1.2f);  // undo the button's stretch for its text
    button->addChild(play.get(), 1);
    addChild(Menu::create(button).get(), 4);

    auto fieldBack = ColorLayer::create({255, 255, 255, 60}, 320, 70);
    // Half of 320 x 70 is taken off to centre the backing on the field.
    fieldBack->setPosition(kFieldCentre.x - 160, kFieldCentre.y - 35);
    addChild(fieldBack.get(), 4);
    auto field = TextField::create("type here", {300, 70}, TextAlignment::Left, "", 34);
    field->setPosition(kFieldCentre);
    addChild(field.get(), 5);
    field_ = field.get();
}

void EngineDemo::addScrollList() {
    // 16 rows of 50 make 800 points, twice the view's height, which leaves 400 points to scroll.
    const float height = 16 * kStripeHeight;
    auto content = ColorLayer::create({0, 0, 0, 0}, kListView.size.width, height);
    for (int i = 0; i < 16; ++i) {
        auto stripe =
            ColorLayer::create(i % 2 ? kStripeB : kStripeA, kListView.size.width, kStripeHeight);
        // Y grows upwards, so rows are counted down from the top: row 0 starts at 750 and row 15
        // at 0. Each label sits half a stripe higher, the first at 775.
        stripe->setPosition(0, height - (i + 1) * kStripeHeight);
        content->addChild(stripe.get());
        auto label = Label::create("Row " + std::to_string(i + 1), "", 26);
        label->setTextColor({0, 0, 0, 255});
        label->setPosition(kListView.size.width / 2, height - (i + 0.5f) * kStripeHeight);
        content->addChild(label.get(), 1);
    }
    auto list = ScrollView::create(kListView.size, content.get());
    list->setPosition(kListView.origin);
    list->setContentOffset(list->getMinContainerOffset());  // first row at the top
    addChild(list.get(), 6);
    list_ = list.get();
}

void EngineDemo::addEmitters() {
    auto fire = ParticleFire::create();
    fire->setPosition(kFireSource);
    addChild(fire.get(), 7);
    fire_ = fire.get();

    auto snow = ParticleSnow::create();
    snow->setSpeed(120);
    snow->setLife(8);
    addChild(snow.get(), 8);
}

}  // namespace demo
