/*
 * Builds a friend's row and fits outside data into it: a name of unknown length and a picture of
 * unknown size. addItems lays out the parts and works out how much width the name may take. A name
 * is first cleaned of control characters, then shortened to that width by measuring the label
 * itself. A picture is stretched over the placeholder, which stays underneath and gives it its
 * place and size.
 */
#include "screens/KXFriendCell.h"

#include <cstdint>
#include <vector>

#include "game/Utf8.h"

namespace {

constexpr const char* kNameFont = "QuillFont_1.TTF";
constexpr const char* kEllipsis = "\xE2\x80\xA6";
constexpr char32_t kZeroWidthJoiner = 0x200D;

/// Marks that belong to the character before them: combining accents, variation selectors,
/// emoji skin tones and tags, and the joiner of an emoji sequence.
bool extendsPrevious(char32_t c) {
    return (c >= 0x0300 && c <= 0x036F) || (c >= 0x1AB0 && c <= 0x1AFF) ||
           (c >= 0x1DC0 && c <= 0x1DFF) || (c >= 0x20D0 && c <= 0x20FF) ||
           (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xFE20 && c <= 0xFE2F) ||
           (c >= 0x1F3FB && c <= 0x1F3FF) || (c >= 0xE0020 && c <= 0xE007F) ||
           (c >= 0xE0100 && c <= 0xE01EF) || c == kZeroWidthJoiner;
}

/// `text` split where a cut may fall.
std::vector<std::string> characters(const std::string& text) {
    // A mark joins the part before it, and so does whatever follows a joiner. "e", U+0301, "x"
    // gives two parts, the first holding the accented letter. The first code point opens a part
    // even if it is a mark, so out.back() always exists.
    std::vector<std::string> out;
    char32_t previous = 0;
    for (char32_t c : quill::decodeUtf8(text)) {
        if (out.empty() || !(extendsPrevious(c) || previous == kZeroWidthJoiner))
            out.emplace_back();
        out.back() += quill::encodeUtf8(c);
        previous = c;
    }
    return out;
}

engine::RefPtr<engine::Sprite> frame(const char* name) {
    return engine::Sprite::createWithSpriteFrameName(name);
}

}  // namespace

engine::RefPtr<KXFriendCell> KXFriendCell::create(engine::MenuItemCallback callback) {
    return engine::createAndInit<KXFriendCell>(std::move(callback));
}

bool KXFriendCell::init() {
    addItems();
    return true;
}

void KXFriendCell::addItems() {
    auto background = frame("friendBackground.png");
    const engine::Size bg = background->getContentSize();
    // With its anchor in the corner, the background starts at the cell's (0, 0), so positions
    // taken from `bg` are the cell's own.
    background->setAnchorPoint({0, 0});
    background->setPosition(0, 0);
    addChild(background.get());
    setContentSize({bg.width + 10, bg.height});

    auto box = frame("friendCheckBox.png");
    box->setPosition(bg.width - bg.width / 10, bg.height / 2);
    addChild(box.get());
    checkBox_ = box.get();

    auto mark = frame("friendCheckMark.png");
    mark->setPosition(box->getPosition());
    mark->setVisible(false);
    addChild(mark.get(), 1);
    checkMark_ = mark.get();

    auto dummy = frame("friendDummy.png");
    const engine::Size pic = dummy->getContentSize();
    dummy->setPosition(pic.width / 2 - 10, bg.height / 2);
    addChild(dummy.get());
    placeholder_ = dummy.get();

    auto picFrame = frame("friendFrame.png");
    picFrame->setPosition(dummy->getPosition());
    // Above kPictureZOrder, so the frame's border stays visible over a picture added later.
    addChild(picFrame.get(), kFrameZOrder);

    auto name = engine::Label::create("", kNameFont, 40);
    name->setColor({255, 255, 0});
    name->setAnchorPoint({0, 0.5f});
    const float nameX = dummy->getPositionX() + pic.width / 2 + 30;
    name->setPosition(nameX, bg.height / 2);
    addChild(name.get(), kNameZOrder);
    nameLabel_ = name.get();
    // The room from the name's left edge to 20 before the check box. With a background 600 wide, a
    // box 40 wide and a placeholder 100 wide, the box is centred at 540 and the name starts at
    // 120, which leaves 540 - 20 - 20 - 120 = 380.
    nameWidth_ = box->getPositionX() - box->getContentSize().width / 2 - 20 - nameX;
}

void KXFriendCell::setChecked(bool checked) {
    checked_ = checked;
    if (checkMark_) checkMark_->setVisible(checked);
}

void KXFriendCell::setFriendName(const std::string& name) {
    if (nameLabel_) fitText(*nameLabel_, shownName(name), nameWidth_);
}

bool KXFriendCell::setFriendPicture(engine::Sprite* picture) {
    if (!picture || !placeholder_) return false;
    const engine::Size size = picture->getContentSize();
    // Checked before the old picture is removed, so a refused one changes nothing; it also keeps
    // the divisions below from a zero size.
    if (size.width <= 0 || size.height <= 0) return false;
    const engine::Size target = placeholder_->getContentSize();
    picture->setPosition(placeholder_->getPosition());
    // The axes scale separately, so the proportions may change: 200 x 100 over a 100 x 100
    // placeholder gets 0.5 and 1.
    picture->setScaleX(target.width / size.width);
    picture->setScaleY(target.height / size.height);
    if (picture_) picture_->removeFromParent();
    addChild(picture, kPictureZOrder);
    picture_ = picture;
    return true;
}

std::string KXFriendCell::shownName(const std::string& raw) {
    std::string out;
    for (char32_t c : quill::decodeUtf8(raw)) {
        // Dropped characters leave no space behind: "Ann\nLee" becomes "AnnLee".
        if (c < 0x20 || (c >= 0x7F && c < 0xA0)) continue;
        out += quill::encodeUtf8(c);
    }
    return out;
}

void KXFriendCell::fitText(engine::Label& label, const std::string& text, float maxWidth) {
    label.setString(text);
    if (label.getContentSize().width <= maxWidth) return;
    const auto parts = characters(text);
    auto prefix = [&](std::size_t n) {
        std::string s;
        for (std::size_t i = 0; i < n; ++i) s += parts[i];
        // A cut before a space leaves no space before the ellipsis.
        while (!s.empty() && s.back() == ' ') s.pop_back();
        return s + kEllipsis;
    };
    // The longest start that fits, found by halving: each try renders the label once.
    std::size_t fits = 0, tooLong = parts.size();
    // The whole text is known to be too wide, so tooLong starts there. With 10 parts of which 6
    // fit, the tries are 5, 7 and 6, and the loop ends with fits at 6 and tooLong at 7.
    while (tooLong - fits > 1) {
        const std::size_t mid = (fits + tooLong) / 2;
        label.setString(prefix(mid));
        if (label.getContentSize().width <= maxWidth)
            fits = mid;
        else
            tooLong = mid;
    }
    // Set again because the last try may have been one that was too long. If no part fits, the
    // ellipsis stands alone, without being measured.
    label.setString(prefix(fits));
}
