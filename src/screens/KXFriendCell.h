#pragma once

#include <string>

#include "engine/scene/Label.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Sprite.h"

/// One friend's row on the friends screen: a touchable panel with the friend's picture (a
/// placeholder until it arrives), name and a check box. Touching it calls its callback; the
/// screen decides what that does (it flips the check).
///
///     auto cell = KXFriendCell::create([this, i](engine::MenuItem*) { friendListCallback(i); });
///     cell->setFriendName(names[i]);
class KXFriendCell : public engine::MenuItem {
public:
    static engine::RefPtr<KXFriendCell> create(engine::MenuItemCallback callback);

    bool init() override;
    /// Background, check box, hidden check mark, placeholder picture, its frame, empty name.
    void addItems();

    void setChecked(bool checked);
    bool getChecked() const { return checked_; }
    /// The name as the host sent it, made fit for one line of the cell (see shownName), cut
    /// with an ellipsis where it would run into the check box.
    void setFriendName(const std::string& name);
    /// Puts the picture over the placeholder, scaled to its size; false (nothing placed) for a
    /// null or empty picture.
    bool setFriendPicture(engine::Sprite* picture);

    engine::Label* getNameLabel() const { return nameLabel_; }
    engine::Sprite* getCheckMark() const { return checkMark_; }
    engine::Sprite* getPlaceholder() const { return placeholder_; }
    engine::Sprite* getCheckBox() const { return checkBox_; }

    /// Host text as one line a label can show: invalid UTF-8 becomes U+FFFD and control
    /// characters (line breaks, tabs) are dropped.
    static std::string shownName(const std::string& raw);
    /// Sets `label` to `text`, or to its longest start that fits `maxWidth` followed by "…".
    /// Cuts fall between characters as a reader sees them: a letter keeps its accents and an
    /// emoji sequence stays whole.
    static void fitText(engine::Label& label, const std::string& text, float maxWidth);

    static constexpr int kPictureZOrder = 15;
    static constexpr int kFrameZOrder = 20;
    static constexpr int kNameZOrder = 10;

    explicit KXFriendCell(engine::MenuItemCallback callback)
        : engine::MenuItem(std::move(callback)) {}

private:
    bool checked_ = false;
    engine::Sprite* checkBox_ = nullptr;
    engine::Sprite* checkMark_ = nullptr;
    engine::Sprite* placeholder_ = nullptr;
    engine::Sprite* picture_ = nullptr;
    engine::Label* nameLabel_ = nullptr;
    float nameWidth_ = 0;
};
