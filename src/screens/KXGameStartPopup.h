#pragma once

#include <optional>
#include <string>

#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Sprite.h"
#include "screens/FriendPictures.h"
#include "social/KXSocialAPIController.h"

/// The level start popup the level map opens over itself when a level is chosen (the map has
/// already filled the session: stage, level, powerups). It names the level, shows the
/// player's best WPM on the stage and on the level, and for each the friend with the top result
/// (name, score, picture) as the host reports them. Play starts the level; exit closes the
/// popup, gives the map its tiles back and drops the powerups it prepared.
///
///     map->addChild(KXGameStartPopup::create().get(), KXZMapLayer::kStartPopupZOrder);
///
/// Results come in either order; pictures are fetched one at a time, the stage's first when
/// both top scorers are known. A picture that does not come leaves its placeholder and the
/// other is still fetched. Results and pictures that arrive after the popup closed are dropped.
class KXGameStartPopup : public engine::Layer, public KXSocialAPIDelegate {
public:
    static engine::RefPtr<KXGameStartPopup> create();
    ~KXGameStartPopup() override;

    bool init() override;
    /// The dimming, the panel, its title, exit and play; then the score board and the requests.
    void addPopupItems();
    /// The stage and level blocks: heading, the player's WPM, the top scorer's bar.
    void addScoreBoard();
    /// Asks the host for the stage's and the level's top results.
    void getResults();
    /// Fetches the next top scorer's picture, unless one is on its way.
    void dowloadImage();
    /// kExitTag or kPlayTag.
    void popupMenuCallback(int tag);

    void onStageResultsAchieved(bool success, const char* socialId, const char* name,
                                const char* score) override;
    void onLevelResultsAchieved(bool success, const char* socialId, const char* name,
                                const char* score) override;
    /// The host's own picture downloads are not used here.
    void onImageDownloaded(const char*) override {}

    enum Slot { kStageSlot = 1, kLevelSlot = 2 };
    engine::Label* getNameLabel(Slot slot) const;
    engine::Label* getScoreLabel(Slot slot) const;
    engine::Label* getScoreCaption(Slot slot) const;
    engine::Sprite* getBackground() const { return background_; }
    engine::Sprite* getPlaceholder(Slot slot) const;
    /// The picture placed on the slot's placeholder; null until one arrives.
    engine::Sprite* getPicture(Slot slot) const;
    bool isDownloading() const { return downloading_; }

    static constexpr int kExitTag = 0;
    static constexpr int kPlayTag = 1;
    static constexpr int kPictureZOrder = 5;
    static constexpr const char* kLoadingText = "Loading...";
    static constexpr const char* kNoScoreText = "0.0";
    /// Over the top scorer's figure, which is their score and not the player's WPM.
    static constexpr const char* kBestScoreCaption = "Best score";
    /// A placed picture's sprite is named this and the friend's id, for tests and replays.
    static constexpr const char* kPictureNamePrefix = "picture:";

    KXGameStartPopup() = default;

private:
    struct Block {
        engine::Label* name = nullptr;
        engine::Label* score = nullptr;
        engine::Label* caption = nullptr;  // "Best score", over the score
        engine::Sprite* placeholder = nullptr;
        engine::Sprite* picture = nullptr;
        float nameWidth = 0;
        std::optional<std::string> socialId;  // dropped once its picture is placed or failed
    };

    Block& block(Slot slot) { return slot == kStageSlot ? stage_ : level_; }
    const Block& block(Slot slot) const { return slot == kStageSlot ? stage_ : level_; }
    /// Builds one block under `top`; returns the y of its bottom.
    float addBlock(Block& b, const char* heading, float wpm, float top);
    void showResult(Slot slot, const char* socialId, const char* name, const char* score);
    void pictureArrived(Slot slot, engine::RefPtr<engine::Texture2D> picture);

    engine::Size winSize_;
    engine::Vec2 origin_;
    engine::Sprite* background_ = nullptr;
    engine::Sprite* titlePlank_ = nullptr;
    engine::Menu* menu_ = nullptr;
    engine::MenuItem* playItem_ = nullptr;
    Block stage_;
    Block level_;
    bool downloading_ = false;
    bool closing_ = false;
    quill::PictureFetcher fetcher_;
};
