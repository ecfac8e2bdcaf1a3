#include <string>
#include <vector>

#include "FriendsFixture.h"
#include "screens/KXFriendsLayer.h"

namespace {

using Items = std::vector<std::string>;

constexpr std::size_t kMany = 50000;

/// A friends screen with a long list: only the rows near the view are built, and they follow
/// the scrolling.
class FriendsLongList : public FriendsFixture {
protected:
    void SetUp() override {
        FriendsFixture::SetUp();
        settings().setBoolForKey("IS_USER_LOGGED_IN", true);
        servePictures({});  // every picture refused: what was asked for is what counts
    }
    static std::string id(std::size_t i) { return "sb-" + std::to_string(i); }
    KXFriendsLayer* openWith(std::size_t count) {
        Items ids, names;
        for (std::size_t i = 0; i < count; ++i) {
            ids.push_back(id(i));
            names.push_back("Friend " + std::to_string(i));
        }
        h.runScene(KXFriendsLayer::createWithType(KXFriendsLayer::kAskForLives));
        h.step();
        auto* screen = shown<KXFriendsLayer>();
        social()->onFriendListAchieved(0, true, ids, names);
        h.step(80);  // every picture the built rows ask for, one a frame or two
        return screen;
    }
    std::size_t nodes() const {
        return h.findAll([](engine::Node*) { return true; }).size();
    }
    /// Whether friend `i`'s row is built and its centre is inside the view.
    static bool inView(KXFriendsLayer* screen, std::size_t i) {
        KXFriendCell* cell = screen->getCellFor(i);
        return cell && screen->getScrollView()->isPointInViewport(cell->convertToWorldSpace(
                           {cell->getContentSize().width / 2, cell->getContentSize().height / 2}));
    }
    static void toEnd(KXFriendsLayer* screen) {
        auto* view = screen->getScrollView();
        view->setContentOffset(view->getMaxContainerOffset());
    }
    static void toStart(KXFriendsLayer* screen) {
        auto* view = screen->getScrollView();
        view->setContentOffset(view->getMinContainerOffset());
    }
};

TEST_F(FriendsLongList, OpensWithOnlyTheRowsNearTheViewBuiltAndTheirPicturesAsked) {
    auto* shortList = openWith(3);
    ASSERT_EQ(shortList->getCells().size(), 3u);
    const std::size_t perRow = nodes();
    openWith(4);
    const std::size_t oneRow = nodes() - perRow;  // what one more row adds to the scene

    servePictures({});
    auto* screen = openWith(kMany);
    ASSERT_EQ(screen->getFriendCount(), kMany);
    const std::size_t built = screen->getCells().size();
    EXPECT_GT(built, 3u);
    EXPECT_LT(built, 40u) << "a few views' worth of rows, not the list";
    EXPECT_EQ(screen->getFirstCellIndex(), 0u);
    EXPECT_TRUE(inView(screen, 0));
    EXPECT_LE(nodes(), perRow + (built - 3) * oneRow) << "no node for a row not built";
    // Pictures are asked for the built rows, in order, and for no other.
    Items asked;
    for (std::size_t i = 0; i < built; ++i) asked.push_back(target(id(i)));
    EXPECT_EQ(fetched(), asked);
}

TEST_F(FriendsLongList, ScrollingToTheEndShowsTheLastFriendWithTheSameRowsBuilt) {
    for (const bool byDrag : {false, true}) {
        SCOPED_TRACE(byDrag ? "by drags" : "by code");
        auto* screen = openWith(kMany);
        const std::size_t built = screen->getCells().size();
        if (byDrag) {
            // Most of the way by code, the last few views by finger, far enough to pass the
            // end: the view stops at the last friend.
            auto* view = screen->getScrollView();
            const engine::Rect box = view->getBoundingBox();
            view->setContentOffset(view->getMaxContainerOffset() -
                                   engine::Vec2{0, 3 * box.size.height});
            for (int i = 0; i < 5; ++i)
                h.swipe({box.getMidX(), box.getMinY() + 10}, {box.getMidX(), box.getMaxY() - 10});
        } else {
            toEnd(screen);
        }
        h.step(80);
        ASSERT_TRUE(inView(screen, kMany - 1));
        EXPECT_EQ(screen->getCellFor(kMany - 1)->getNameLabel()->getString(),
                  "Friend " + std::to_string(kMany - 1));
        EXPECT_EQ(screen->getCellFor(0), nullptr) << "the first rows are dropped";
        EXPECT_LE(screen->getCells().size(), built);
        EXPECT_EQ(fetched().back(), target(id(kMany - 1)));
        toStart(screen);
        EXPECT_TRUE(inView(screen, 0));
        EXPECT_EQ(screen->getCellFor(kMany - 1), nullptr);
    }
}

TEST_F(FriendsLongList, ChecksSurviveScrollingAndTheActionSendsThemAll) {
    auto* screen = openWith(kMany);
    h.tap(screen->getCellFor(1));
    toEnd(screen);
    h.tap(screen->getCellFor(kMany - 1));
    toStart(screen);
    EXPECT_TRUE(screen->getCellFor(1)->getChecked());
    EXPECT_TRUE(screen->getCellFor(1)->getCheckMark()->isVisible());
    EXPECT_FALSE(screen->getCellFor(0)->getChecked());
    social()->clearHostCalls();
    h.tap(screen->getActionButton());
    EXPECT_EQ(hostCalls(), (Items{"showProgress", "sendLifeRequest sb-1,sb-49999"}));
    social()->onRequestSent(0, false);
    h.step();

    // Check All reaches rows not built yet, and so does clearing it.
    h.tap(screen->getCheckAllButton());
    toEnd(screen);
    EXPECT_TRUE(screen->getCellFor(kMany - 1)->getChecked());
    h.tap(screen->getCheckAllButton());
    toStart(screen);
    EXPECT_FALSE(screen->getCellFor(1)->getChecked());
}

}  // namespace
