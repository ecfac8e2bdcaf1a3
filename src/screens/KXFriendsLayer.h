#pragma once

#include <string>
#include <vector>

#include "app/ScreenFrame.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/ScrollView.h"
#include "engine/scene/Sprite.h"
#include "screens/FriendPictures.h"
#include "screens/KXFriendCell.h"
#include "social/KXSocialAPIController.h"

/// The friends screen: the player's social-network friends in a scrolling list, each with a
/// picture, a name and a check box, for one of three life exchanges (its scene type):
///
///     0 "Requests"  friends who play          Send    ask them for a life    back: level map
///     1 "Friends"   friends asking for one    Accept  give each a life       back: stages
///     2 "Bank"      friends who sent one      Accept  take their lives       back: stages
///
/// It signs in first when the player is not signed in, then asks the host for its list (under
/// the host's busy indicator), shows it and fetches the pictures one after another. The action
/// goes to the host for the checked friends; while it is out its button is disabled and the
/// busy indicator shows. Success leaves for where back leads; failure says so in a message box
/// and stays, so the player can try again. Taking lives keeps at most five: only as many gifts
/// as there is room for are taken, the rest stay with the host for later.
///
///     quill::Navigation::open(quill::screen::kFriends, 2);  // the "Bank"
class KXFriendsLayer : public engine::Layer, public KXSocialAPIDelegate {
public:
    /// Type 0, as the out-of-lives popup opens it.
    static engine::RefPtr<engine::Scene> createScene();
    static engine::RefPtr<engine::Scene> createWithType(int type);
    static engine::RefPtr<KXFriendsLayer> create();
    ~KXFriendsLayer() override;

    bool init() override;
    void onExit() override;

    /// 0, 1 or 2; anything else is taken as 0 (logged).
    void setSceneType(int type);
    int getSceneType() const { return sceneType_; }
    /// Asks for the list of the scene type: getFriendList, getLifeRequests or
    /// getAcceptedLifeRequest.
    void requestData();
    void getFriendList();
    void getLifeRequests();
    void getAcceptedLifeRequest();
    /// Background, title and back button.
    void addBackground();
    /// Check All, the action button and the list, once a list has arrived.
    void addFriends();
    /// kCheckAllTag, kActionTag or kBackTag.
    void mainCallBack(int tag);
    /// The cell at `index` was touched: its check flips.
    void friendListCallback(int index);
    /// Fetches the next friend's picture; one at a time, up to the last cell.
    void downloadImage();
    /// "BACK" and the back button: the level map (type 0) or the stage selection.
    void backButtonPressed();

    void onfacebookSignedIn(bool success, const char*, const char*, const char*, const char*,
                            const char*) override;
    void onFriendListAchieved(bool success, const std::vector<std::string>& ids,
                              const std::vector<std::string>& names) override;
    void onRequestListAchieved(bool success, const std::vector<std::string>& ids,
                               const std::vector<std::string>& names) override;
    void onAcceptedLives(bool success, const std::vector<std::string>& ids,
                         const std::vector<std::string>& names) override;
    void onRequestsSent(bool success) override;
    void onAcceptLifeRequest(bool success) override;
    void onLivesUsed(bool success) override;

    /// The rows built: those in view and a margin around them, in list order, the first being
    /// the friend at getFirstCellIndex(). Rows are made as they come into view and dropped as
    /// they leave it; checks and pictures are kept per friend.
    const std::vector<KXFriendCell*>& getCells() const { return cells_; }
    std::size_t getFirstCellIndex() const { return firstCell_; }
    /// The friends listed (rows built or not).
    std::size_t getFriendCount() const { return checked_.size(); }
    /// The row of friend `index`, or null while it is not built.
    KXFriendCell* getCellFor(std::size_t index) const;
    engine::MenuItem* getActionButton() const { return actionButton_; }
    engine::MenuItem* getCheckAllButton() const { return checkAllButton_; }
    engine::Sprite* getCheckAllMark() const { return checkAllMark_; }
    engine::ScrollView* getScrollView() const { return scrollView_; }
    /// Whether an action's request is out.
    bool isActionPending() const { return actionPending_; }

    static constexpr int kCheckAllTag = 0;
    static constexpr int kActionTag = 1;
    static constexpr int kBackTag = 2;
    static constexpr int kAskForLives = 0;
    static constexpr int kLifeRequests = 1;
    static constexpr int kLivesReceived = 2;
    /// A cell's picture sprite is named this and the friend's id, for tests and replays.
    static constexpr const char* kPictureNamePrefix = "picture:";

    KXFriendsLayer() = default;

private:
    void askForData();
    /// The accepted lives, after asking again for gifts an earlier visit used and did not keep.
    void askForLivesAndGiftsOut();
    /// Credits the gifts out (quill::Ledger) and, once kept, acknowledges them to the host.
    void creditGiftsOut();
    void listArrived(const std::vector<std::string>& ids, const std::vector<std::string>& names);
    void listFailed(const char* title, const char* text);
    void pictureArrived(std::size_t index, engine::RefPtr<engine::Texture2D> picture);
    /// Builds the rows in view (and the margin) and drops the others; asks for their pictures.
    void updateRows();
    engine::RefPtr<KXFriendCell> makeCell(std::size_t index);
    void setActionPending(bool pending);
    /// The action's reply: leaves on success, else says so and lets the player retry.
    bool actionAnswered(bool success, const char* failureTitle, const char* failureText);
    void leave();

    quill::ScreenFrame frame_;
    int sceneType_ = 0;
    engine::Sprite* titlePlank_ = nullptr;
    engine::Label* explanation_ = nullptr;  // what the page is for, under the title
    engine::Menu* bottomMenu_ = nullptr;
    engine::MenuItem* checkAllButton_ = nullptr;
    engine::MenuItem* actionButton_ = nullptr;
    engine::Sprite* checkAllMark_ = nullptr;
    engine::ScrollView* scrollView_ = nullptr;
    std::vector<std::string> ids_;
    std::vector<std::string> names_;
    std::vector<std::string> selectedIds_;
    std::vector<std::string> selectedNames_;
    std::vector<KXFriendCell*> cells_;
    std::size_t firstCell_ = 0;
    std::vector<bool> checked_;
    std::vector<bool> pictureAsked_;
    std::vector<engine::RefPtr<engine::Texture2D>> pictures_;
    engine::Node* rowParent_ = nullptr;  // the menu in the container that holds the rows
    float rowsHeight_ = 0;
    float cellHeight_ = 0;
    bool pictureOut_ = false;
    int selectedCount_ = 0;  // lives the request that is out would bring
    bool allChecked_ = false;
    bool actionPending_ = false;
    bool leaving_ = false;
    bool resumingGifts_ = false;  // the lives-used request out is the gifts out asked again
    bool busyShown_ = false;
    quill::PictureFetcher fetcher_;
};
