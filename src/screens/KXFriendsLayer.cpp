#include "screens/KXFriendsLayer.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "app/BackKey.h"
#include "app/KXSoundController.h"
#include "app/KXZSessionController.h"
#include "app/Ledger.h"
#include "app/Navigation.h"
#include "app/ScreenScene.h"
#include "data/KXDBController.h"
#include "engine/base/Log.h"
#include "engine/resource/SpriteFrameCache.h"
#include "engine/runtime/NotificationCenter.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Label.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/service/Platform.h"

namespace {

constexpr quill::TextStyle kCaptionStyle{30, quill::HouseFont::kText};
// The title plank's gap under the top and the title's drop onto its face; the back button's
// corner, in from the top-left corner.
constexpr float kTitleGap = 30;
constexpr float kTitleDrop = 5;
constexpr engine::Vec2 kBackInset{20, 20};
// The bottom row: its buttons' gap and its bottom edge's height over the screen's.
constexpr float kBottomRowGap = 60;
constexpr float kBottomRowLift = 40;
constexpr float kCellGap = 20;
constexpr std::uint8_t kDisabledOpacity = 128;

constexpr const char* kErrorTitle = "Error";
constexpr const char* kFriendListError = "Sorry an error occured while getting friend list";
constexpr const char* kNoFriendsTitle = "Friends not found";
constexpr const char* kNoFriends = "Sorry couldn't find any of your friends who are using this app";
constexpr const char* kNotFoundTitle = "Request Not Found";
constexpr const char* kNoRequests = "Sorry could not find and request from friends";
constexpr const char* kNoLives = "Sorry could not find any accpted life request";
constexpr const char* kActionErrorTitle = "Error!";
constexpr const char* kPostError = "Error occured while posting requests, please try again";
constexpr const char* kConnectionError = "Error occured while making connections...";
constexpr const char* kLivesFullTitle = "Lives full";
constexpr const char* kLivesFull = "You already have all your lives; the gifts will wait for you.";

const char* const kTitles[] = {"Requests", "Friends", "Bank"};
// What each page is for, on a line under its title.
const char* const kExplanations[] = {
    "Ask friends for a life: check them, then press Send.",
    "Friends who asked you for a life: check them, then press Accept.",
    "Lives your friends gave you: check them, then press Accept.",
};
constexpr quill::TextStyle kExplanationStyle{24, quill::HouseFont::kText};
constexpr float kExplanationGap = 8;  // under the title plank
constexpr float kListGap = 30;        // between the line above the list and the list

// "1 friend", "3 friends".
std::string friendsCount(int n) {
    return std::to_string(n) + (n == 1 ? " friend" : " friends");
}

KXSocialAPIController* social() {
    return KXSocialAPIController::getSharedInstance();
}

// The order matters: the type must be set before addBackground, which picks the title by it, and
// the data is requested last, because the rows are laid out below the title plank. If the layer
// cannot be created, the scene comes back named but empty.
engine::RefPtr<engine::Scene> sceneWith(int type) {
    auto scene = engine::Scene::create();
    scene->setName(quill::screen::kFriends);
    auto layer = KXFriendsLayer::create();
    if (!layer) return scene;
    scene->addChild(layer.get());
    layer->setSceneType(type);
    layer->addBackground();
    layer->requestData();
    return scene;
}

}  // namespace

engine::RefPtr<engine::Scene> KXFriendsLayer::createScene() {
    return sceneWith(kAskForLives);
}

engine::RefPtr<engine::Scene> KXFriendsLayer::createWithType(int type) {
    return sceneWith(type);
}

engine::RefPtr<KXFriendsLayer> KXFriendsLayer::create() {
    return engine::createAndInit<KXFriendsLayer>();
}

// Undoes just what this layer still holds. The busy indicator goes if this layer left it up, and
// the delegate is cleared if it is still this layer, so one set meanwhile by another screen stays.
KXFriendsLayer::~KXFriendsLayer() {
    if (busyShown_) social()->removePorgress();
    if (social()->getDelegate() == this) social()->nullifyDelegate();
}

bool KXFriendsLayer::init() {
    if (!engine::Layer::init()) return false;
    quill::onBackButton(
        this, [this] { backButtonPressed(); }, quill::BackSound::kSilent);
    sceneType_ = kAskForLives;
    KXZSessionController::sharedInstence()->addToScene(this);
    frame_ = quill::ScreenFrame::visible();
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("Friends.plist",
                                                                     "Friends.png");
    return true;
}

void KXFriendsLayer::onExit() {
    // A back key on the next screen is that screen's.
    engine::NotificationCenter::getInstance()->removeObserver(this, quill::kBackNotification);
    engine::Layer::onExit();
}

// An unknown type falls back to asking for lives, which keeps the index into kTitles in range.
// Call it before addBackground and requestData, which read the type.
void KXFriendsLayer::setSceneType(int type) {
    if (type < kAskForLives || type > kLivesReceived) {
        engine::log("Friends screen: no scene type %d; asking for lives instead", type);
        type = kAskForLives;
    }
    sceneType_ = type;
}

// --- Asking the host ---

void KXFriendsLayer::requestData() {
    if (sceneType_ == kLifeRequests)
        getLifeRequests();
    else if (sceneType_ == kLivesReceived)
        getAcceptedLifeRequest();
    else
        getFriendList();
}

// The indicator is up during the sign-in as well, unlike in the two methods below, which show it
// once they ask for the list. After a sign-in, onfacebookSignedIn takes it down and askForData
// puts it up again.
void KXFriendsLayer::getFriendList() {
    social()->showProgress();
    busyShown_ = true;
    if (!social()->isUserLoggedIn())
        social()->facebookSign(this);
    else
        social()->getFriendList(this);
}

// Without a sign-in this ends after facebookSign; the request goes on from onfacebookSignedIn,
// which calls askForData on success.
void KXFriendsLayer::getLifeRequests() {
    if (!social()->isUserLoggedIn()) {
        social()->facebookSign(this);
        return;
    }
    askForData();
}

// Takes the same two steps as getLifeRequests; askForData tells the two modes apart by sceneType_.
void KXFriendsLayer::getAcceptedLifeRequest() {
    if (!social()->isUserLoggedIn()) {
        social()->facebookSign(this);
        return;
    }
    askForData();
}

// Signed in (or just signed in): the list itself, under the busy indicator. A sign-in that
// succeeded is not checked again, so a host slow to store the flag cannot make a loop.
void KXFriendsLayer::askForData() {
    social()->showProgress();
    busyShown_ = true;
    if (sceneType_ == kLifeRequests)
        social()->getLifeRequset(this);
    else if (sceneType_ == kLivesReceived)
        askForLivesAndGiftsOut();
    else
        social()->getFriendList(this);
}

void KXFriendsLayer::askForLivesAndGiftsOut() {
    const std::string out = quill::Ledger::giftsOut();
    if (!out.empty()) {
        resumingGifts_ = true;
        social()->usedLivesFromUsers(KXSocialAPIController::splitList(out), this);
    }
    social()->getAcceptedLives(this);
}

void KXFriendsLayer::creditGiftsOut() {
    const std::string ids = quill::Ledger::giftsOut();
    // Acknowledged only once kept: until then the host answers the same gifts again.
    if (quill::Ledger::creditGifts())
        social()->acknowledgeLives(KXSocialAPIController::splitList(ids));
}

void KXFriendsLayer::onfacebookSignedIn(bool success, const char*, const char*, const char*,
                                        const char*, const char*) {
    // Taken down before askForData, which shows it again for the list; the other order would
    // remove the indicator of the new request.
    social()->removePorgress();
    busyShown_ = false;
    // A sign-in that failed leaves the screen empty; back still leads out.
    if (success) askForData();
}

void KXFriendsLayer::onFriendListAchieved(bool success, const std::vector<std::string>& ids,
                                          const std::vector<std::string>& names) {
    social()->removePorgress();
    busyShown_ = false;
    // A failed request and an empty list get different messages here, while both lead out of the
    // screen through listFailed.
    if (!success) return listFailed(kErrorTitle, kFriendListError);
    if (ids.empty() || names.empty()) return listFailed(kNoFriendsTitle, kNoFriends);
    listArrived(ids, names);
}

void KXFriendsLayer::onRequestListAchieved(bool success, const std::vector<std::string>& ids,
                                           const std::vector<std::string>& names) {
    social()->removePorgress();
    busyShown_ = false;
    // Here a failure and an empty list share one message, so the player is told that no request
    // was found in either case.
    if (!success || ids.empty() || names.empty()) return listFailed(kNotFoundTitle, kNoRequests);
    listArrived(ids, names);
}

void KXFriendsLayer::onAcceptedLives(bool success, const std::vector<std::string>& ids,
                                     const std::vector<std::string>& names) {
    social()->removePorgress();
    busyShown_ = false;
    // Treated like the request list, with a text about accepted lives.
    if (!success || ids.empty() || names.empty()) return listFailed(kNotFoundTitle, kNoLives);
    listArrived(ids, names);
}

// Without a list there is nothing to do here, so the message is followed by leaving the screen.
void KXFriendsLayer::listFailed(const char* title, const char* text) {
    engine::Platform::showMessageBox(title, text);
    leave();
}

void KXFriendsLayer::listArrived(const std::vector<std::string>& ids,
                                 const std::vector<std::string>& names) {
    if (rowParent_) return;  // the list is shown once
    ids_ = ids;
    names_ = names;
    addFriends();
    downloadImage();
}

// --- Layout ---

void KXFriendsLayer::addBackground() {
    auto background = engine::Sprite::create("stagesBackgrounds.png");
    background->setPosition(frame_.centre());
    if (background->getContentSize().height > 0)
        background->setScale(frame_.size.height / background->getContentSize().height);
    addChild(background.get());

    titlePlank_ =
        quill::addTitle(*this, frame_, "friendTitleBg.png", kTitleGap, kTitles[sceneType_],
                        {sceneType_ == kAskForLives ? 35.0f : 40.0f, quill::HouseFont::kText},
                        kTitleDrop, 1)
            .plank;
    explanation_ = quill::addHouseLabel(
        *this, kExplanations[sceneType_], kExplanationStyle.anchoredAt({0.5f, 1}),
        {frame_.centreX(), titlePlank_->getBoundingBox().getMinY() - kExplanationGap}, 1);
    // A line too long for a narrow window is drawn smaller rather than cut.
    const float widest = frame_.size.width - 40;
    if (explanation_->getContentSize().width > widest)
        explanation_->setScale(widest / explanation_->getContentSize().width);
    quill::addBackButton(
        *this, frame_, "friendBackButton.png", kBackInset, kBackTag,
        [this](engine::MenuItem* item) { mainCallBack(item->getTag()); }, 3);
}

void KXFriendsLayer::addFriends() {
    const float w = frame_.size.width;
    auto callback = [this](engine::MenuItem* item) { mainCallBack(item->getTag()); };

    // Check All and the action side by side at the bottom, each with its caption on it.
    auto checkAll = quill::frameButton("friendCheckButton.png", kCheckAllTag, callback);
    auto action = quill::frameButton("friendSendButton.png", kActionTag, callback);
    const engine::Size checkSize = checkAll->getContentSize();
    quill::layOutRow({checkAll, action}, frame_.centreX(),
                     frame_.origin.y + kBottomRowLift + checkSize.height / 2, kBottomRowGap);
    checkAllButton_ = checkAll.get();
    quill::addHouseLabel(*this, "Check All", kCaptionStyle,
                         {checkAll->getPositionX() - 15, checkAll->getPositionY() - 6}, 10);
    auto mark = engine::Sprite::createWithSpriteFrameName("friendCheckMark.png");
    mark->setPosition(checkAll->getPositionX() + checkSize.width / 2 - 33,
                      checkAll->getPositionY() + 1);
    mark->setVisible(allChecked_);
    addChild(mark.get(), 10);
    checkAllMark_ = mark.get();

    actionButton_ = action.get();
    quill::addHouseLabel(*this, sceneType_ == kAskForLives ? "Send" : "Accept", kCaptionStyle,
                         {action->getPositionX(), action->getPositionY() - 6}, 10);

    auto menu = engine::Menu::create(checkAll, action);
    addChild(menu.get(), 5);
    bottomMenu_ = menu.get();

    // Ids and names pair by position; a friend without a name gets no row.
    const std::size_t n = std::min(ids_.size(), names_.size());
    checked_.assign(n, allChecked_);
    pictureAsked_.assign(n, false);
    pictures_.assign(n, nullptr);
    const float bottom = checkAll->getBoundingBox().getMaxY() + 30;
    // The list starts under the explanation line (under the title plank without it).
    const float top = explanation_  ? explanation_->getBoundingBox().getMinY() - kListGap
                      : titlePlank_ ? titlePlank_->getBoundingBox().getMinY() - 30
                                    : frame_.top() - 150;
    // Every row has the first one's height; the container is as tall as all of them, but only
    // the rows in view are built (a long list would otherwise take seconds to open).
    cellHeight_ = n > 0 ? makeCell(0)->getContentSize().height : 0;
    rowsHeight_ = static_cast<float>(n) * (cellHeight_ + kCellGap);
    auto container = engine::ColorLayer::create({0, 0, 0, 0}, w, rowsHeight_);
    auto rows = engine::Menu::createWithArray({});
    container->addChild(rows.get());
    rowParent_ = rows.get();

    auto view = engine::ScrollView::create({w, std::max(0.0f, top - bottom)}, container.get());
    view->setDirection(engine::ScrollView::Direction::Vertical);
    view->setPosition(frame_.origin.x, bottom);
    addChild(view.get(), 4);
    scrollView_ = view.get();
    view->setContentOffset(view->getMinContainerOffset());  // the first friend at the top
    updateRows();
    view->setOnScroll([this] { updateRows(); });
}

engine::RefPtr<KXFriendCell> KXFriendsLayer::makeCell(std::size_t index) {
    auto cell = KXFriendCell::create(
        [this, index](engine::MenuItem*) { friendListCallback(static_cast<int>(index)); });
    cell->setFriendName(names_[index]);
    return cell;
}

KXFriendCell* KXFriendsLayer::getCellFor(std::size_t index) const {
    if (index < firstCell_ || index - firstCell_ >= cells_.size()) return nullptr;
    return cells_[index - firstCell_];
}

void KXFriendsLayer::updateRows() {
    if (!scrollView_ || !rowParent_) return;
    const std::size_t n = checked_.size();
    const float pitch = cellHeight_ + kCellGap;
    std::size_t first = 0, last = 0;  // the rows wanted: [first, last)
    if (n > 0 && pitch > 0) {
        // The container's part in view, in its own space, and one view's height either side,
        // so a drag meets built rows.
        const float view = scrollView_->getViewSize().height;
        const float shownBottom = -scrollView_->getContentOffset().y - view;
        const float shownTop = shownBottom + 3 * view;
        const float from = std::floor((rowsHeight_ - shownTop) / pitch);
        const float to = std::ceil((rowsHeight_ - shownBottom) / pitch);
        first = static_cast<std::size_t>(std::clamp(from, 0.0f, static_cast<float>(n)));
        last = static_cast<std::size_t>(
            std::clamp(to, static_cast<float>(first), static_cast<float>(n)));
    }
    if (first == firstCell_ && last == firstCell_ + cells_.size()) return;

    std::vector<KXFriendCell*> kept;
    for (std::size_t i = 0; i < cells_.size(); ++i) {
        const std::size_t index = firstCell_ + i;
        if (index >= first && index < last)
            kept.push_back(cells_[i]);
        else
            cells_[i]->removeFromParentAndCleanup(true);
    }
    const std::size_t keptFirst = kept.empty() ? last : std::max(first, firstCell_);
    std::vector<KXFriendCell*> rows;
    rows.reserve(last - first);
    for (std::size_t index = first; index < last; ++index) {
        if (index >= keptFirst && index - keptFirst < kept.size()) {
            rows.push_back(kept[index - keptFirst]);
            continue;
        }
        auto cell = makeCell(index);
        cell->setPosition(
            engine::Vec2{frame_.size.width / 2,
                         rowsHeight_ - static_cast<float>(index) * pitch - cellHeight_ / 2});
        if (checked_[index]) cell->setChecked(true);
        if (pictures_[index]) {
            auto sprite = engine::Sprite::createWithTexture(pictures_[index]);
            sprite->setDisplayName(kPictureNamePrefix + ids_[index]);
            cell->setFriendPicture(sprite.get());
        }
        rowParent_->addChild(cell.get());
        rows.push_back(cell.get());
    }
    cells_ = std::move(rows);
    firstCell_ = first;
    downloadImage();
}

// --- Touches ---

void KXFriendsLayer::mainCallBack(int tag) {
    auto* sound = KXSoundController::getSharedInstance();
    switch (tag) {
        case kCheckAllTag:
            sound->playTapSound();
            allChecked_ = !allChecked_;
            if (checkAllMark_) checkAllMark_->setVisible(allChecked_);
            checked_.assign(checked_.size(), allChecked_);
            for (auto* cell : cells_) cell->setChecked(allChecked_);
            break;
        case kActionTag: {
            if (actionPending_) return;  // one request at a time
            selectedIds_.clear();
            selectedNames_.clear();
            for (std::size_t i = 0; i < checked_.size(); ++i) {
                if (!checked_[i]) continue;
                selectedIds_.push_back(ids_[i]);
                selectedNames_.push_back(names_[i]);
            }
            if (selectedIds_.empty()) return;
            sound->playTapSound();
            if (sceneType_ == kLivesReceived) {
                // Lives past the maximum would be lost: only the gifts there is room for are
                // taken, the rest stay with the host for later.
                auto* db = KXDBController::sharedInstence();
                const int room = KXZSessionController::kMaxLives - db->getUserLives();
                if (room <= 0) {
                    engine::Platform::showMessageBox(kLivesFullTitle, kLivesFull);
                    return;
                }
                if (static_cast<int>(selectedIds_.size()) > room) {
                    selectedIds_.resize(static_cast<std::size_t>(room));
                    selectedNames_.resize(static_cast<std::size_t>(room));
                }
            }
            selectedCount_ = static_cast<int>(selectedIds_.size());
            // Lives the host takes and the game does not keep would be lost: the gifts are
            // written down first, and asked for again at the next visit until credited.
            if (sceneType_ == kLivesReceived &&
                !quill::Ledger::startGifts(KXSocialAPIController::joinIds(selectedIds_))) {
                engine::Platform::showMessageBox(kActionErrorTitle, kConnectionError);
                return;
            }
            resumingGifts_ = false;  // this request's answer is the one that counts now
            setActionPending(true);
            if (sceneType_ == kAskForLives)
                social()->sendFriendRequest(selectedIds_, selectedNames_, this);
            else if (sceneType_ == kLifeRequests)
                social()->acceptLifeRequest(selectedIds_, this);
            else
                social()->usedLivesFromUsers(selectedIds_, this);
            break;
        }
        case kBackTag:
            sound->playBackSound();
            backButtonPressed();
            break;
        default:
            break;
    }
}

void KXFriendsLayer::friendListCallback(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= checked_.size()) return;
    KXSoundController::getSharedInstance()->playTapSound();
    const auto i = static_cast<std::size_t>(index);
    checked_[i] = !checked_[i];
    if (KXFriendCell* cell = getCellFor(i)) cell->setChecked(checked_[i]);
}

// The back button and the back key's notification meet here.
void KXFriendsLayer::backButtonPressed() {
    leave();
}

// Reached from back, from a failed list and from a finished action, which may follow one another;
// the flag lets the first open the next screen. Asking for lives leads to the level map, the other
// two modes to the stage selection.
void KXFriendsLayer::leave() {
    if (leaving_) return;
    leaving_ = true;
    quill::Navigation::open(sceneType_ == kAskForLives ? quill::screen::kLevelMap
                                                       : quill::screen::kStageSelection);
}

// --- The action ---

void KXFriendsLayer::setActionPending(bool pending) {
    // Moves the flag, the button and the busy indicator together. While an action is pending the
    // button is disabled and drawn at 128 of 255, about half opacity, and busyShown_ tells the
    // destructor whether the indicator is still up.
    actionPending_ = pending;
    if (actionButton_) {
        actionButton_->setEnabled(!pending);
        actionButton_->setOpacity(pending ? kDisabledOpacity : 255);
    }
    if (pending)
        social()->showProgress();
    else
        social()->removePorgress();
    busyShown_ = pending;
}

// The part the three action answers share: it ends the pending state, and on failure shows the
// message and returns false. The caller then stays on the screen, where the checks are untouched
// and the action can be tried again.
bool KXFriendsLayer::actionAnswered(bool success, const char* failureTitle,
                                    const char* failureText) {
    setActionPending(false);
    if (!success) {
        selectedCount_ = 0;
        engine::Platform::showMessageBox(failureTitle, failureText);
        return false;
    }
    return true;
}

void KXFriendsLayer::onRequestsSent(bool success) {
    if (!actionAnswered(success, kActionErrorTitle, kPostError)) return;
    quill::showToast("Asked " + friendsCount(selectedCount_) + " for a life.");
    leave();
}

void KXFriendsLayer::onAcceptLifeRequest(bool success) {
    if (!actionAnswered(success, kActionErrorTitle, kConnectionError)) return;
    quill::showToast("Sent a life to " + friendsCount(selectedCount_) + ".");
    leave();
}

void KXFriendsLayer::onLivesUsed(bool success) {
    // A failure means the host took nothing: the gifts out are no longer owed.
    if (!success) quill::Ledger::giftsFailed();
    if (resumingGifts_) {
        // Gifts an earlier visit used and did not keep: credited quietly.
        resumingGifts_ = false;
        if (success) creditGiftsOut();
        return;
    }
    if (!actionAnswered(success, kActionErrorTitle, kConnectionError)) return;
    auto* db = KXDBController::sharedInstence();
    const int before = db->getUserLives();
    creditGiftsOut();
    const int taken = db->getUserLives() - before;
    if (taken > 0)
        quill::showToast(taken == 1 ? std::string("Took 1 life from the bank.")
                                    : "Took " + std::to_string(taken) + " lives from the bank.");
    selectedCount_ = 0;
    leave();
}

// --- Pictures ---

void KXFriendsLayer::downloadImage() {
    // One at a time, and only for the rows built: a row scrolled into view later asks then.
    if (pictureOut_) return;
    for (std::size_t i = 0; i < cells_.size(); ++i) {
        const std::size_t index = firstCell_ + i;
        if (pictureAsked_[index]) continue;
        pictureAsked_[index] = true;
        if (fetcher_.fetch(ids_[index], [this, index](engine::RefPtr<engine::Texture2D> picture) {
                pictureArrived(index, std::move(picture));
            })) {
            pictureOut_ = true;
            return;
        }
        // an id that is not fetched keeps its placeholder
    }
}

void KXFriendsLayer::pictureArrived(std::size_t index, engine::RefPtr<engine::Texture2D> picture) {
    pictureOut_ = false;
    if (picture && index < pictures_.size()) {
        pictures_[index] = picture;
        if (KXFriendCell* cell = getCellFor(index)) {
            auto sprite = engine::Sprite::createWithTexture(picture);
            sprite->setDisplayName(kPictureNamePrefix + ids_[index]);
            cell->setFriendPicture(sprite.get());
        }
    }
    // Whatever came, the next friend's picture is fetched.
    downloadImage();
}
