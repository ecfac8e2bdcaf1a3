/*
 * Shows one list at two levels: the registry's layouts, or one layout with its variants. showRows
 * rebuilds rows_, items_ and the scrolled container together, and shownLayout_ records which level
 * is up. Each menu item's tag is its index in rows_, through which pick finds the tapped row
 * again. pick then goes down a level or ends in choose, while back goes up a level or leaves. Both
 * ways out set leaving_, after which pick and back do nothing.
 */
#include "screens/CoachLayoutList.h"

#include <algorithm>

#include "app/BackKey.h"
#include "app/CoachSettings.h"
#include "app/KXSoundController.h"
#include "app/Navigation.h"
#include "app/ScreenFrame.h"
#include "app/ScreenScene.h"
#include "engine/resource/SpriteFrameCache.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/MenuItemSprite.h"
#include "game/KeyboardLayout.h"

namespace {

constexpr float kRowHeight = 46;
constexpr float kRowGap = 6;
constexpr float kRowSideGap = 60;  // each side of the rows, inside the veil
constexpr float kTextInset = 16;
constexpr float kListBottomGap = 40;
constexpr float kListTopShare = 0.835f;
constexpr quill::Anchor kTitleAt{0.5f, 0.92f};
constexpr engine::Vec2 kHomeInset{40, 30};
constexpr engine::Color4B kRowColour{74, 52, 36, 255};
constexpr engine::Color4B kRowPressedColour{120, 88, 60, 255};
constexpr engine::Color4B kChosenColour{40, 110, 120, 255};
constexpr quill::TextStyle kTitleStyle{44};
// Anchored at the middle of the left edge, so the point given in showRows is where the text
// begins, however long the name.
constexpr quill::TextStyle kRowStyle{
    22, quill::HouseFont::kText, engine::Color3B::WHITE, {0, 0.5f}};
// The title shares the veil's order and is added after it; the list and the home button lie above
// both.
constexpr int kVeilZOrder = 1;
constexpr int kListZOrder = 2;
constexpr int kHomeZOrder = 3;

// Whether the stored id ("de", "de(nodeadkeys)") is of `layout`, in any variant.
bool choiceIsOf(const std::string& choice, const std::string& layout) {
    // The test for '(' keeps a layout from claiming an id that merely begins alike: "de" matches
    // "de" and "de(nodeadkeys)" but not "dev". An empty layout matches nothing, or the row that
    // follows the system would match every choice.
    return !layout.empty() && choice.starts_with(layout) &&
           (choice.size() == layout.size() || choice[layout.size()] == '(');
}

}  // namespace

engine::RefPtr<engine::Scene> CoachLayoutList::createScene() {
    return quill::sceneOf<CoachLayoutList>(quill::screen::kCoachLayouts);
}

engine::RefPtr<CoachLayoutList> CoachLayoutList::create() {
    return engine::createAndInit<CoachLayoutList>();
}

bool CoachLayoutList::init() {
    if (!engine::Layer::init()) return false;
    quill::onBackKey(this, [this] { back(); });
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("EndScreen.plist");
    // Sorted once, here. showRows only filters this list, so layouts and variants both come out in
    // name order, and equal names keep the registry's order.
    registry_ = engine::Keymap::registryLayouts();
    // The player looks a layout up by the name it shows, whatever its code.
    std::stable_sort(registry_.begin(), registry_.end(),
                     [](const engine::KeymapLayoutInfo& a, const engine::KeymapLayoutInfo& b) {
                         return a.name < b.name;
                     });

    const quill::ScreenFrame frame = quill::ScreenFrame::visible();
    quill::addScreenBackground(*this, "mainMenuBackground.png", frame.origin, frame.size);
    // Taking 60 off the width and 48 off the height, then moving in by half of each, leaves equal
    // margins: 30 at the sides, 24 above and below.
    auto veil = engine::ColorLayer::create({30, 20, 14, 210}, frame.size.width - 60,
                                           frame.size.height - 48);
    veil->setPosition(frame.origin.x + 30, frame.origin.y + 24);
    addChild(veil.get(), kVeilZOrder);
    title_ = quill::addHouseLabel(*this, kTitle, kTitleStyle, frame.at(kTitleAt), kVeilZOrder);

    auto home = engine::MenuItemSprite::createWithFrameName("home_button.png",
                                                            [this](engine::MenuItem*) { back(); });
    home->setPosition(frame.topLeft(home->getContentSize(), kHomeInset));
    auto menu = engine::Menu::create(home);
    menu->setPosition(0, 0);
    addChild(menu.get(), kHomeZOrder);
    homeMenu_ = menu.get();

    const float bottom = frame.origin.y + kListBottomGap;
    auto view = engine::ScrollView::create({frame.size.width, frame.y(kListTopShare) - bottom});
    view->setDirection(engine::ScrollView::Direction::Vertical);
    view->setPosition(frame.origin.x, bottom);
    addChild(view.get(), kListZOrder);
    scrollView_ = view.get();

    // Writes to title_ and scrollView_, so both must be set by now. With an empty registry it
    // still lists the row that follows the system.
    showRows("");
    if (registry_.empty()) {
        quill::addHouseLabel(*this, kNoRegistry, kRowStyle.anchoredAt({0.5f, 0.5f}),
                             frame.at({0.5f, 0.5f}), kListZOrder);
    }
    // The stored choice in view, so the player sees where the list stands.
    const std::string choice = quill::CoachSettings::layoutChoice();
    for (const Row& row : rows_)
        if (choiceIsOf(choice, row.layout)) revealRow(row.text);
    return true;
}

// `layout` must not refer into rows_, which is cleared before the last use of it. pick passes a
// field of its own copy of the row, and back passes a literal.
void CoachLayoutList::showRows(const std::string& layout) {
    shownLayout_ = layout;
    rows_.clear();
    if (layout.empty()) {
        title_->setString(kTitle);
        rows_.push_back({kFollowSystem, "", "", true});
        for (const auto& info : registry_)
            if (info.variant.empty()) rows_.push_back({info.name, info.layout, "", false});
    } else {
        // The layout itself first, then its variants as the registry sorts them.
        for (const auto& info : registry_)
            if (info.layout == layout && info.variant.empty()) {
                title_->setString(info.name);
                rows_.push_back({info.name, info.layout, "", false});
            }
        for (const auto& info : registry_)
            if (info.layout == layout && !info.variant.empty())
                rows_.push_back({info.name, info.layout, info.variant, false});
    }

    const engine::Size view = scrollView_->getViewSize();
    const float step = kRowHeight + kRowGap;
    // Never less than the view, so that a short list hangs from the top: three rows need 3 * 52 =
    // 156, but in a view 500 high the container is 500. Twenty rows make it 1040.
    const float height = std::max(view.height, static_cast<float>(rows_.size()) * step);
    const float width = view.width - 2 * kRowSideGap;
    auto container = engine::ColorLayer::create({0, 0, 0, 0}, view.width, height);
    const std::string choice = quill::CoachSettings::layoutChoice();
    std::vector<engine::RefPtr<engine::MenuItem>> items;
    items_.clear();
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        const Row& row = rows_[i];
        // In the layouts' list the chosen layout's row stands out; among variants, the chosen
        // variant's.
        const bool chosen =
            row.follow
                ? choice.empty()
                : (layout.empty() ? choiceIsOf(choice, row.layout)
                                  : choice == quill::KeyboardLayout::idOf(row.layout, row.variant));
        auto normal =
            engine::ColorLayer::create(chosen ? kChosenColour : kRowColour, width, kRowHeight);
        auto pressed = engine::ColorLayer::create(kRowPressedColour, width, kRowHeight);
        auto item = engine::MenuItemSprite::create(
            normal.get(), pressed.get(),
            [this](engine::MenuItem* tapped) { pick(static_cast<std::size_t>(tapped->getTag())); });
        // The tag is the row's place in rows_, so items must be made in the order of the rows, one
        // for each.
        item->setTag(static_cast<int>(i));
        // y grows upwards, so rows count down from the container's top. Half a row and half a gap
        // put the first centre at height - 26 and the second at height - 78.
        item->setPosition(view.width / 2,
                          height - static_cast<float>(i) * step - kRowHeight / 2 - kRowGap / 2);
        quill::addHouseLabel(*item, row.text, kRowStyle, {kTextInset, kRowHeight / 2}, 1);
        // A plain pointer, which does not keep the item alive; that is why items_ is emptied at
        // each rebuild, before the old container is replaced.
        items_.push_back(item.get());
        items.push_back(item);
    }
    auto menu = engine::Menu::createWithArray(items);
    menu->setPosition(0, 0);
    container->addChild(menu.get());
    scrollView_->setContainer(container.get());
    // The lowest offset brings the container's top edge, and so the first row, into view.
    scrollView_->setContentOffset(scrollView_->getMinContainerOffset());
}

engine::MenuItem* CoachLayoutList::revealRow(const std::string& text) {
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        if (rows_[i].text != text) continue;
        engine::MenuItem* item = items_[i];
        const float viewHeight = scrollView_->getViewSize().height;
        // Puts the row's centre in the middle of the view: in a view 500 high, an item at 800
        // needs an offset of 250 - 800 = -550.
        scrollView_->setContentOffset({0, viewHeight / 2 - item->getPositionY()});
        return item;
    }
    return nullptr;
}

void CoachLayoutList::pick(std::size_t index) {
    if (leaving_ || index >= rows_.size()) return;
    KXSoundController::getSharedInstance()->playTapSound();
    // A copy, because showRows clears rows_ while it still reads the layout handed to it.
    const Row row = rows_[index];
    if (row.follow) return choose("");
    const bool hasVariants =
        std::any_of(registry_.begin(), registry_.end(), [&](const engine::KeymapLayoutInfo& i) {
            return i.layout == row.layout && !i.variant.empty();
        });
    // Only the layouts' list opens variants. Tapping a layout that has some lists it again as the
    // first row, and tapping that row stores the plain layout, since shownLayout_ is no longer
    // empty.
    if (shownLayout_.empty() && hasVariants) return showRows(row.layout);
    choose(quill::KeyboardLayout::idOf(row.layout, row.variant));
}

void CoachLayoutList::back() {
    if (leaving_) return;
    KXSoundController::getSharedInstance()->playBackSound();
    if (!shownLayout_.empty()) {
        // Copied first, since showRows("") overwrites shownLayout_. The copy then finds the row
        // the player came from, so the list does not jump back to its top.
        const std::string layout = shownLayout_;
        showRows("");
        for (const Row& row : rows_)
            if (row.layout == layout) revealRow(row.text);
        return;
    }
    leaving_ = true;
    homeMenu_->setEnabled(false);
    quill::Navigation::open(quill::screen::kMainMenu, quill::screen::kMainMenuWithSettings);
}

void CoachLayoutList::choose(const std::string& choice) {
    // The settings panel swaps in on the next frame; until then nothing here may pick again.
    leaving_ = true;
    homeMenu_->setEnabled(false);
    quill::CoachSettings::setLayoutChoice(choice);
    quill::Navigation::open(quill::screen::kMainMenu, quill::screen::kMainMenuWithSettings);
}
