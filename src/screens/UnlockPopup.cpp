/*
 * Turns a short description of a popup into nodes: a dimming layer over the visible area that
 * holds a panel, two lines of text, a cancel button in the corner and a row of buttons at the
 * bottom. The three form functions pick the texts, the buttons and their offsets, then hand them
 * to create, which does the building. Nothing is bought or closed here: a button only passes its
 * tag to the callback, and the caller adds the returned layer to its screen.
 */
#include "screens/UnlockPopup.h"

#include <cstdio>

#include "app/ScreenScene.h"
#include "data/NumberText.h"
#include "engine/resource/SpriteFrameCache.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/EventDispatcher.h"
#include "engine/runtime/EventListenerTouchOneByOne.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/Sprite.h"

namespace UnlockPopup {

namespace {

// The callback is copied into each button, so it lives as long as the button does; an empty one
// makes the touch do nothing.
engine::RefPtr<engine::MenuItemSprite> button(const std::string& frame, int tag,
                                              const std::function<void(int)>& callback) {
    return quill::frameButton(frame, tag, [callback, tag](engine::MenuItem*) {
        if (callback) callback(tag);
    });
}

}  // namespace

engine::RefPtr<engine::ColorLayer> create(const Form& form, std::function<void(int)> callback) {
    // The splash normally loads the atlas; loading it here keeps the popup whole without it.
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kAtlas);
    auto* director = engine::Director::getInstance();
    const engine::Size size = director->getVisibleSize();
    const engine::Vec2 origin = director->getVisibleOrigin();

    // The dimming layer covers the visible screen; its children use design coordinates.
    auto dim = engine::ColorLayer::create({0, 0, 0, 128}, size.width, size.height);
    // Moving the layer to the visible origin lets its children count from 0, which is why centre
    // is half the size with no origin added.
    dim->setPosition(origin);
    dim->setKeyScope(engine::KeyScope::kModal);
    const engine::Vec2 centre{size.width / 2, size.height / 2};

    auto panel = engine::Sprite::createWithSpriteFrameName("unlockPopupBg.png");
    panel->setPosition(centre);
    dim->addChild(panel.get());
    const engine::Rect box = panel->getBoundingBox();
    const float top = box.getMaxY();
    const float bottom = box.getMinY();

    auto line1 = engine::Label::create(form.line1, kFont, kFontSize);
    const float h1 = line1->getContentSize().height;
    line1->setPosition(centre.x, top - (h1 + 15));
    dim->addChild(line1.get());
    auto line2 = engine::Label::create(form.line2, kFont, kFontSize);
    line2->setPosition(centre.x,
                       line1->getPositionY() - h1 / 2 - line2->getContentSize().height / 2);
    dim->addChild(line2.get());

    std::vector<engine::RefPtr<engine::MenuItem>> items;
    auto cancel = button("unlockPopupCancelButton.png", kCancel, callback);
    const engine::Size cancelSize = cancel->getContentSize();
    cancel->setPosition(box.getMaxX() - cancelSize.width / 2, top - cancelSize.height / 2);
    items.push_back(cancel);

    auto placeOnRow = [&](const engine::RefPtr<engine::MenuItemSprite>& item, float x) {
        // Half the height is added so that buttons of different heights all stand 20 above the
        // panel's lower edge; x counts from the panel's centre.
        item->setPosition(centre.x + x, bottom + 20 + item->getContentSize().height / 2);
        items.push_back(item);
    };
    auto back = button("unlockBackButton.png", kCancel, callback);
    // An offset is worked out from the button's own width, known only once it is built; without a
    // function the button sits in the centre.
    placeOnRow(back, form.backX ? form.backX(back->getContentSize().width) : 0);
    // Taken by reference, because the main action below is found by comparing addresses with the
    // first entry; a copy would never match.
    for (const auto& wanted : form.buttons) {
        auto item = button(wanted.frame, wanted.tag, callback);
        placeOnRow(item, wanted.x ? wanted.x(item->getContentSize().width) : 0);
        // The form's first offer (unlock, or the shop) is where the keyboard starts.
        item->setMainAction(&wanted == &form.buttons.front());
    }
    auto menu = engine::Menu::createWithArray(items);
    dim->addChild(menu.get(), 1);

    // Modal: a touch the popup's buttons do not take must not reach the screen below it.
    auto modal = engine::EventListenerTouchOneByOne::create();
    // A touch is swallowed only when onTouchBegan claims it by returning true, so both settings
    // are needed.
    modal->setSwallowTouches(true);
    modal->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(modal, dim.get());
    return dim;
}

engine::RefPtr<engine::ColorLayer> createLivesForm(int diamonds,
                                                   std::function<void(int)> callback) {
    Form form;
    form.line1 = "You are left with 0 lives";
    form.line2 = "you can get a life using 5 diamonds";
    // With buttons 100 wide the centres of this row are at -115, 0 and 115, which leaves 15
    // between neighbours.
    form.backX = [](float width) { return -width - 15; };
    if (diamonds >= kLifePrice)
        form.buttons.push_back({"unlockButton.png", kUnlock, [](float) { return 0.0f; }});
    else
        form.buttons.push_back({"unlockShopButton.png", kShop, [](float) { return 0.0f; }});
    form.buttons.push_back(
        {"unlockFriendButton.png", kAskFriends, [](float width) { return width + 15; }});
    return create(form, std::move(callback));
}

engine::RefPtr<engine::ColorLayer> createStageForm(int stars, int diamonds,
                                                   std::function<void(int)> callback) {
    const int price = stagePrice(stars);
    // The counts written as every screen writes them.
    const std::string line2 =
        quill::groupedNumber(stars) + " Stars or " + quill::groupedNumber(price) + " Diamonds";
    Form form;
    form.line1 = "To unlock this stage you need";
    form.line2 = line2;
    // Two buttons share this row: at 100 wide their centres are at -65 and 65, with 30 between
    // them.
    form.backX = [](float width) { return -width / 2 - 15; };
    auto right = [](float width) { return width / 2 + 15; };
    // Having exactly the price is enough. The stars affect the choice of button only through that
    // price.
    if (diamonds >= price)
        form.buttons.push_back({"unlockButton.png", kUnlock, right});
    else
        form.buttons.push_back({"unlockShopButton.png", kShop, right});
    return create(form, std::move(callback));
}

engine::RefPtr<engine::ColorLayer> createPurchaseForm(int amount, int kind,
                                                      std::function<void(int)> callback) {
    // Any kind other than kCoinsKind reads as diamonds, in both lines of the text.
    const bool coins = kind == kCoinsKind;
    const std::string line2 = quill::groupedNumber(amount) + (coins ? " Coins" : " Diamonds");
    Form form;
    form.line1 = coins ? "To purchase this upgrade you need" : "To purchase this power up you need";
    form.line2 = line2;
    form.backX = [](float width) { return -width / 2 - 15; };
    // Nothing can be bought here: the only way on is the shop.
    form.buttons.push_back(
        {"unlockShopButton.png", kShop, [](float width) { return width / 2 + 15; }});
    return create(form, std::move(callback));
}

}  // namespace UnlockPopup
