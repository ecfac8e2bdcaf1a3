/*
 * Draws still pictures of the game's screens from an already loaded set of images and saves each
 * one as a PNG. writeAll builds the list of screens, gives each its own canvas through the shared
 * cr_, runs one screen method on it and writes the result. The screen methods compute positions
 * from picture sizes, using width and height, and place everything through put, background, label
 * and veil. Layout coordinates have their origin at the bottom left with y growing upwards, and
 * put and label flip them for cairo. Painting order is stacking order, so popup screens draw a
 * whole other screen first, veil it, and then add their panel.
 */
#include "ScreenMock.h"

#include <cmath>
#include <functional>
#include <sstream>
#include <vector>

#include "ArtBook.h"
#include "StageTheme.h"

namespace assetgen {

namespace {

const Rgba kWhite = Rgba::bytes(255, 255, 255);
const char* kSampleParagraph =
    "The old scribe dipped his quill and wrote the first line of the long story, word after "
    "careful word, while the candle burned low and the wind sang over the hills of Quillmoor.";

// Splits on whitespace only, so punctuation stays attached to its word ("story," is one entry) and
// empty text gives an empty list.
std::vector<std::string> words(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

}  // namespace

// A name absent from pictures_ measures 0 instead of failing, so a screen's arithmetic carries on
// and put can mark the gap. Names are exact lookup keys: odd spellings in the calls below must
// stay identical to the keys of the map.
double ScreenMock::width(const std::string& name) const {
    auto it = pictures_.find(name);
    return it == pictures_.end() ? 0 : cairo_image_surface_get_width(it->second);
}

double ScreenMock::height(const std::string& name) const {
    auto it = pictures_.find(name);
    return it == pictures_.end() ? 0 : cairo_image_surface_get_height(it->second);
}

// Places a picture so that the point at fraction (ax, ay) of its scaled size lands on (x, y), with
// ay measured up from the bottom edge. For example, ax = 0.5 and ay = 1 hang it by the middle of
// its top edge, while 0 and 0 pin its lower left corner. A negative sx mirrors it without moving
// the rectangle it covers.
void ScreenMock::put(const std::string& name, double x, double y, double ax, double ay, double sx,
                     double sy) {
    auto it = pictures_.find(name);
    if (it == pictures_.end()) {
        // Shown loudly: a mock naming a picture the pack lacks is a manifest bug.
        cairo_set_source_rgb(cr_, 1, 0, 0.8);
        // The marker has a fixed size and is centred on (x, y), ignoring anchor and scale, because
        // there is no picture to take a size from.
        cairo_rectangle(cr_, x - 20, H - y - 20, 40, 40);
        cairo_fill(cr_);
        return;
    }
    // The absolute value keeps w a real width when sx is negative, so the anchor arithmetic is the
    // same for mirrored pictures.
    double w = width(name) * std::fabs(sx), h = height(name) * sy;
    cairo_save(cr_);
    // Cairo counts y downwards from the top, so the picture's top edge is H minus its lower edge
    // minus its height. A mirrored picture is drawn leftwards from its origin, hence the extra w:
    // with x = 300, ax = 0.5, w = 100 and sx = -1 the origin is 350 and the picture covers 250 to
    // 350.
    cairo_translate(cr_, x - ax * w + (sx < 0 ? w : 0), H - (y - ay * h) - h);
    cairo_scale(cr_, sx, sy);
    cairo_set_source_surface(cr_, it->second, 0, 0);
    cairo_paint(cr_);
    cairo_restore(cr_);
}

// Stretches the picture to the canvas height but leaves its width unscaled and centred, so a
// narrow one leaves the sides uncovered. The lower limit of 1 avoids dividing by zero for a
// missing name, which put then marks in the middle of the canvas.
void ScreenMock::background(const std::string& name) {
    double scale = H / std::max(1.0, height(name));
    put(name, W / 2, H / 2, 0.5, 0.5, 1, scale);
}

// Only y is converted here. The Painter is a short-lived wrapper around the current cr_, so this
// works only while writeAll has a context open.
void ScreenMock::label(const std::string& text, double x, double y, double size, const Rgba& colour,
                       Typeface face, Align align) {
    Painter p(cr_);
    p.text(text, x, H - y, size, colour, align, face);
}

// Darkens everything painted so far, across the whole canvas. It has to come after the screen used
// as a backdrop and before the popup's own parts, or those would be dimmed too.
void ScreenMock::veil(double alpha) {
    cairo_set_source_rgba(cr_, 0, 0, 0, alpha);
    cairo_paint(cr_);
}

// Lays the play screen out from the top down: paragraph panel, input row, then power-up buttons,
// each placed from the edge of the one before. The per-stage pictures are chosen by putting the
// stage number in their names. The screen is also the backdrop of pausePopup and thunderstorm.
void ScreenMock::level(int stage) {
    const StageTheme& t = StageTheme::of(stage);
    std::string n = std::to_string(stage);
    background("gpBackground_" + n + ".png");
    std::string tb = "textBackground_" + n + ".png", tf = "tfBackground_" + n + ".png";
    put(tb, W / 2, 0.88 * H, 0.5, 1);
    // (px, py) is the lower left corner of the paragraph panel. The word loop works in panel
    // coordinates and adds this corner when it draws, and the rows below reuse px and py to line
    // up with the panel.
    double pw = width(tb), ph = height(tb), px = W / 2 - pw / 2, py = 0.88 * H - ph;
    // The paragraph, laid out as the game does it, with hurdles over two words.
    Painter p(cr_);
    double x = 50, y = ph - 50, lineH = 58;
    auto list = words(kSampleParagraph);
    for (size_t i = 0; i < list.size(); ++i) {
        double w = p.textWidth(list[i], 50, Typeface::Sans);
        // Wraps when the word would reach the 50 unit right margin, and an exact fit wraps as
        // well. With pw = 600, x = 400 and w = 150 the space left is 150, so the word goes to the
        // next line.
        if (!(w < pw - (x + 50))) {
            x = 50;
            y -= lineH;
        }
        double cx = x + w / 2, cy = y - lineH / 2;
        // Draws only lines whose lower edge stays more than 50 above the panel's bottom; words
        // further down are measured but not shown. With ph = 300, y runs 250, 192, 134, 76 and
        // only the first three lines pass, since 76 - 58 = 18.
        if (cy - lineH / 2 > 50) {
            label(list[i], px + cx, py + cy, 50, t.ink);
            // These are zero-based word positions in kSampleParagraph: 3 is "dipped", 9 is "first"
            // and 14 is "story,". Rewording the sample moves the hurdles to other words.
            const char* hurdle = i == 3    ? "plant_idle_1.png"
                                 : i == 9  ? "rock_idle.png"
                                 : i == 14 ? "fire_idle_2.png"
                                           : nullptr;
            if (hurdle) {
                double hw = width(hurdle);
                int count = std::max(2, static_cast<int>(w / hw));
                if (static_cast<int>(w / hw) <= 1) count = 2;
                // Half the space left over, so the row of hurdles is centred on the word. For w =
                // 100 and hw = 30 there are 3 hurdles, m is 5 and their centres lie 20, 50 and 80
                // from the word's left edge. For w = 40 the minimum of 2 applies and m is -10, so
                // they overhang by 10 on both sides.
                double m = (w - count * hw) / 2;
                for (int k = 0; k < count; ++k) {
                    put(hurdle, px + x + k * hw + m + hw / 2, py + cy);
                }
            }
        }
        x += w + 10;
    }
    // The input field starts 20 below the panel. rowTop further down subtracts tfH + 35 from py,
    // which leaves 15 between the field and the buttons, so a change to either offset shifts that
    // gap.
    double tfW = width(tf), tfH = height(tf), tfY = py - 20 - tfH / 2;
    put(tf, px + tfW / 2, tfY);
    label("scrib", px + 40, tfY, 35, kWhite, Typeface::Sans, Align::Left);
    std::string wpm = "wpmBackground_" + n + ".png";
    put(wpm, px + pw - width(wpm) / 2, tfY);
    label("23.50", px + pw - width(wpm) / 2, tfY, 40, t.ink);
    double rowTop = py - tfH - 35, bx = px;
    const char* icons[] = {"inkpot_icon.png", "sissor_icon.png",      "hammer_icon.png",
                           "bucket_icon.png", "wordBooster_icon.png", "bomb_icon.png",
                           "clockIcon.png"};
    // Stage 7 shows the complete icons array and the other stages its first four entries. The
    // count must not exceed the array's length.
    int shown = stage == 7 ? 7 : 4;
    for (int i = 0; i < shown; ++i) {
        double bw = width("PowerupButtonBG.png"), bh = height("PowerupButtonBG.png");
        double cx = bx + bw / 2, cy = rowTop - bh / 2;
        put("PowerupButtonBG.png", cx, cy);
        put("PowerupHalfBG.png", cx, cy);
        put("PowerupGlow.png", cx, cy);
        // The same glow again, mirrored over the first one. The centre anchor makes both copies
        // cover the same rectangle.
        put("PowerupGlow.png", cx, cy, 0.5, 0.5, -1, 1);
        put("PowerupButtonFG.png", cx, cy);
        put(icons[i], cx, cy);
        // Only stage 2 carries the tutorial hint: an arrow directly under the first button, then
        // the slide hung by its top edge and overlapping the arrow by 3.
        if (i == 0 && stage == 2) {
            double ah = height("tutorialArrow.png"), ay = cy - bh / 2 - ah / 2;
            put("tutorialArrow.png", cx, ay);
            put("autoTutorial.png", W / 2, ay - ah / 2 + 3, 0.5, 1);
        }
        bx += bw + 20;
    }
    double pauseY = 0.93 * H;
    put("pauseButton.png", px + width("pauseButton.png") / 2, pauseY);
    double bgW = width("bar_bg.png"), bgX = px + pw - bgW;
    put("bar_bg.png", bgX, pauseY, 0, 0.5);
    double barW = width("bar_2.png"), barX = bgX + (bgW - barW) / 2;
    // Anchoring at the left edge makes the horizontal scale act as a fill level. The pointer below
    // repeats the factor 0.62, so both must change together: a 200 wide bar is drawn 124 wide with
    // its pointer at barX + 124.
    put("bar_2.png", barX, pauseY, 0, 0.5, 0.62, 1);
    put("barPtr_1.png", barX + barW * 0.62,
        pauseY + height("bar_2.png") / 2 + height("barPtr_1.png") / 2);
    // Painted after bar_2.png and from the same left edge, so the shorter fill stays visible on
    // top of the longer one. Its pointer goes below the bar, while the other one sits above it.
    put("bar_1.png", barX, pauseY, 0, 0.5, 0.4, 1);
    put("barPtr_2.png", barX + width("bar_1.png") * 0.4,
        pauseY - height("bar_1.png") / 2 - height("barPtr_2.png") / 2);
    if (stage == 1 || stage == 5) {
        std::string who = stage == 1 ? "side_male_character.png" : "side_female_character.png";
        double cw = width(who), ch = height(who), bw = width("popup_bubble.png"),
               bh = height("popup_bubble.png");
        put(who, W - cw / 2, H / 2);
        // The bubble's right edge meets the figure's vertical centre line, and its lower edge dips
        // 10 below the top of the figure.
        double bubX = W - cw / 2 - bw / 2, bubY = H / 2 + ch / 2 + bh / 2 - 10;
        put("popup_bubble.png", bubX, bubY);
        label(stage == 1 ? "Well Done!" : "Hurry Up!", bubX, bubY, 28, Rgba::bytes(0, 0, 0),
              Typeface::SerifBold);
    }
}

// Draws a stage's level grid with five levels open and the rest locked. startPopup and unlockPopup
// use it as their backdrop.
void ScreenMock::map(int stage) {
    std::string n = std::to_string(stage);
    background("tsBackground_" + n + ".png");
    std::string starBg = "tsStarbg_" + n + ".png";
    double starY = (stage == 1 ? 0.625 : 0.6) * H;
    put(starBg, W / 2, starY);
    label("17", W / 2 + 20, starY - (stage == 1 ? 25 : 5), 45, kWhite);
    put("backButton.png", width("backButton.png") / 2 + 50, H - 50 - height("backButton.png") / 2);
    std::string tile = "tileIcon_" + n + ".png";
    double tw = width(tile), th = height(tile), sw = width("star_gold.png"),
           sh = height("star_gold.png");
    const int stars[] = {3, 2, 1, 3, 0};
    for (int i = 0; i < 12; ++i) {
        // Four columns at fifths of the width and three rows, relying on integer division of i.
        // For i = 6 the column is 3 and the row 1, giving x = 3W/5 and y = 0.33H.
        double x = W / 5 * (i % 4 + 1), y = 0.45 * H - 0.12 * H * (i / 4);
        put(tile, x, y);
        if (i < 5) {
            label(std::to_string(i + 1), x, y, 50, kWhite);
        } else {
            put("lockIcon_" + n + ".png", x, y);
        }
        // The stars array covers just the five open levels, so the test on i also keeps the index
        // in range. Zero matches none of the cases below and draws no stars.
        int s = i < 5 ? stars[i] : 0;
        double sy = y + th / 2 + sh / 2;
        if (s == 1) put("star_gold.png", x, sy);
        if (s == 2) {
            put("star_gold.png", x - sw / 2, sy);
            put("star_gold.png", x + sw / 2, sy);
        }
        if (s == 3) {
            put("star_gold.png", x - sw, sy);
            // With three stars the middle one is raised by half a star's height, forming an arc.
            put("star_gold.png", x, sy + sh / 2);
            put("star_gold.png", x + sw, sy);
        }
    }
    (void)tw;
}

void ScreenMock::stages() {
    background("stagesBackgrounds.png");
    put("starBackground.png", W / 2, 0.8 * H);
    double lowH = height("stage_lower_bar.png"), upH = height("stage_upper_bar.png");
    put("stage_lower_bar.png", W / 2, lowH / 2);
    double upY = H - upH / 2;
    put("stage_upper_bar.png", W / 2, upY);
    double backY = H - 20 - height("backButton.png") / 2;
    put("backButton.png", width("backButton.png") / 2 + 27, backY);
    put("upperDiamond.png", 0.18 * W, upY);
    put("upperCoin.png", 0.41 * W, upY);
    put("mailboxButton.png", W - width("mailboxButton.png"), lowH + height("mailboxButton.png") / 2,
        0.5, 0.5, 1.5, 1.5);
    put("livesButton.png", width("livesButton.png"), lowH + height("livesButton.png") / 2);
    label("84", W / 2, 0.8 * H - 5, 35, kWhite);
    double livesY = backY - 5;
    label("4", W - 80, livesY, 35, kWhite, Typeface::Sans, Align::Left);
    label("1250", 0.55 * W, livesY + 5, 30, kWhite);
    label("12", 0.29 * W, livesY + 5, 30, kWhite);
    put("stageIcon_2.png", W / 2, H / 2);
    put("stageLockIcon.png", W / 2, H / 2);
    double dw = width("stagePointer.png"), dh = height("stagePointer.png");
    // Halfway between the canvas bottom and the lower edge of a centred picture as tall as
    // stageIcon_1.png.
    double dotY = (H / 2 - height("stageIcon_1.png") / 2) / 2;
    // Seven dots and six gaps of 15; these counts must follow the loop below. With dw = 20 the run
    // is 230 wide, first is W / 2 - 115 and the dots are 35 apart.
    double first = W / 2 - (7 * dw + 6 * 15) / 2;
    for (int i = 0; i < 7; ++i) put("stagePointer.png", first + i * (dw + 15), dotY);
    // Uses the x of the second dot (i = 1), matching the stageIcon_2.png shown in the centre.
    // Picturing another stage means changing both.
    put("stagePointerIndicator.png", first + dw + 15,
        dotY + dh / 2 + height("stagePointerIndicator.png") / 2 + 5);
    double tw = width("timerBackground.png"), th = height("timerBackground.png");
    double timerY = H - upH - th / 2;
    put("timerBackground.png", W - tw / 2, timerY);
    label("12:34", W - tw / 2, timerY - th / 2 + 15, 30, kWhite);
}

// The settings column is an addition over the finished menu, so without it the method stops early.
// shop depends on that plain form for its backdrop.
void ScreenMock::mainMenu(bool settings) {
    background("mainMenuBackground.png");
    put("gameLogo.png", W / 2, 0.95 * H, 0.5, 1);
    put("mainMenuCharacters.png", 0.47 * W, 0.1 * H, 0.5, 0);
    put("settingButton.png", width("settingButton.png"), 0.1 * H);
    double playY = 0.23 * H;
    put("mainMenuPlayeButton.png", W / 2, playY);
    put("facbookButton.png", W / 2, playY - height("mainMenuPlayeButton.png") / 2 - 40, 0.5, 1);
    put("shopButton.png", W - width("shopButton.png"), 0.1 * H);
    if (!settings) return;
    double sw = width("settingBackground.png"), sh = height("settingBackground.png");
    double ox = 0, oy = (H - sh) / 2;
    put("settingBackground.png", ox + sw / 2, oy + sh / 2);
    double logoBgH = height("settingLogobg.png");
    put("settingLogobg.png", ox + sw / 2, oy + sh - logoBgH / 2);
    label("Settings", ox + sw / 2, oy + sh - logoBgH / 2, 30, kWhite, Typeface::SerifBold);
    put("settingLogo.png", ox + sw / 2, oy + 0.9 * sh, 0.5, 1);
    // The numbers are heights as fractions of the panel, measured from its bottom edge and 0.09
    // apart. On a panel 1000 tall the first button is at 640 and the last at 100.
    const std::pair<const char*, double> items[] = {
        {"settingSoundButtonOn.png", 0.64},  {"upgradesButton.png", 0.55},
        {"selectCharacterButton.png", 0.46}, {"aboutusButton.png", 0.37},
        {"tutorialButton.png", 0.28},        {"fbSignoutButton.png", 0.19},
        {"settingBackButton.png", 0.1}};
    for (const auto& [name, fy] : items) put(name, ox + sw / 2, oy + fy * sh);
    // The typing coach's tray under the column, its two buttons captioned by the game.
    double trayH = height("settingCoachTray.png"), trayY = oy - trayH / 2;
    put("settingCoachTray.png", ox + sw / 2, trayY);
    // Distance between the two button centres. Placing each half a step from the middle leaves a
    // gap of 8 when both pictures are equally wide.
    double step = width("settingCoachButton.png") + 8;
    put("settingCoachButton.png", ox + sw / 2 - step / 2, trayY);
    label("COACH ON", ox + sw / 2 - step / 2, trayY + 2, 15, kWhite, Typeface::Sans);
    put("settingLayoutButton.png", ox + sw / 2 + step / 2, trayY);
    label("QWERTY", ox + sw / 2 + step / 2, trayY + 2, 15, kWhite, Typeface::Sans);
}

void ScreenMock::levelEnd() {
    background("mainMenuBackground.png");
    put("end_popup_background.png", W / 2, H / 2);
    double pH = height("end_popup_background.png"), top = H / 2 + pH / 2, bottom = H / 2 - pH / 2;
    double stripH = height("end_popup_title_bg.png");
    put("end_popup_title_bg.png", W / 2, top - stripH / 2);
    label("Level 3", W / 2, top - stripH / 2, 40, kWhite);
    double sw = width("end_dark_star.png"), sh = height("end_dark_star.png");
    // The outer stars hang half a star lower than the middle one. Dark stars are painted in all
    // three places first, and gold ones then cover two of them to picture a two-star result.
    double midY = top - stripH - sh / 2, sideY = midY - sh / 2;
    put("end_dark_star.png", W / 2, midY);
    put("end_dark_star.png", W / 2 - sw, sideY);
    put("end_dark_star.png", W / 2 + sw, sideY);
    put("popup_star_icon.png", W / 2, midY);
    put("popup_star_icon.png", W / 2 - sw, sideY);
    double rowY = midY - sh / 2 - 0.05 * pH;
    const char* rows[][2] = {{"Accuracy:", "0.93"}, {"Coins:", "131"}, {"WPM:", "23.50"}};
    for (auto& row : rows) {
        // Right-aligned captions end at 0.49W and left-aligned values start at 0.52W, so the gap
        // between them stays the same whatever the text lengths.
        label(row[0], 0.49 * W, rowY, 40, kWhite, Typeface::Sans, Align::Right);
        label(row[1], 0.52 * W, rowY, 40, kWhite, Typeface::Sans, Align::Left);
        rowY -= 0.05 * H;
    }
    // The row starts one and a half replay-button widths left of centre, then advances by each
    // button's own width. It is therefore exactly centred only when the three widths add up to 3 *
    // bw.
    double bw = width("end_replay_button.png"), edge = W / 2 - 1.5 * bw, by = bottom + 0.2 * pH;
    for (const char* b : {"end_replay_button.png", "end_next_button.png", "home_button.png"}) {
        put(b, edge + width(b) / 2, by);
        edge += width(b);
    }
}

void ScreenMock::startPopup() {
    map(2);
    veil(0.5);
    std::string bg = "start_popup_background.png";
    put(bg, W / 2, H / 2);
    double bw = width(bg), bh = height(bg), left = W / 2 - bw / 2, top = H / 2 + bh / 2;
    put("popup_exit_button.png", left + bw - 10, top - 10);
    double plankH = height("popup_title_bg.png");
    put("popup_title_bg.png", W / 2, top - 10 - plankH / 2);
    label("Level 5", W / 2, top - 10 - plankH / 2, 35, kWhite);
    Rgba ink = Rgba::bytes(42, 26, 18);
    // y is a running cursor holding the top of the next score block. Each pass ends by moving it
    // 20 below the bar just drawn: with a bar 60 tall, the bar is centred at y - 170 and the next
    // block starts at y - 220.
    double y = top - 10 - plankH - 20;
    for (const char* heading : {"Stage Score", "Level Score"}) {
        label(heading, left + 40, y - 22, 45, ink, Typeface::Sans, Align::Left);
        label("Your WPM: 23.50", left + 40, y - 70, 35, ink, Typeface::Sans, Align::Left);
        label("Top Scorer", left + 40, y - 112, 35, ink, Typeface::Sans, Align::Left);
        double barY = y - 140 - height("barStartPopup.png") / 2, barW = width("barStartPopup.png");
        put("barStartPopup.png", W / 2, barY);
        double fx = W / 2 - barW / 2 + width("frameStartPopup.png") / 2 + 6;
        // The portrait comes before its frame so that the frame's border lies over it; both share
        // the centre fx, which leaves the frame 6 inside the bar's left end.
        put("dummyStartPopup.png", fx, barY);
        put("frameStartPopup.png", fx, barY);
        label("Loading...", fx + width("frameStartPopup.png") / 2 + 10, barY, 30, kWhite,
              Typeface::Sans, Align::Left);
        label("0.0", W / 2 + barW / 2 - 10, barY, 30, kWhite, Typeface::Sans, Align::Right);
        y = barY - height("barStartPopup.png") / 2 - 20;
    }
    put("popup_play_button.png", W / 2, H / 2 - bh / 2 + 15 + height("popup_play_button.png") / 2);
}

void ScreenMock::unlockPopup() {
    map(3);
    veil(0.5);
    std::string panel = "unlockPopupBg.png";
    put(panel, W / 2, H / 2);
    double pw = width(panel), ph = height(panel), top = H / 2 + ph / 2, bottom = H / 2 - ph / 2;
    put("unlockPopupCancelButton.png", W / 2 + pw / 2 - width("unlockPopupCancelButton.png") / 2,
        top - height("unlockPopupCancelButton.png") / 2);
    label("You are left with 0 lives", W / 2, top - 40 - 15, 35, kWhite, Typeface::SerifBold);
    label("you can get a life using 5 diamonds", W / 2, top - 95, 35, kWhite, Typeface::SerifBold);
    double by = bottom + 20 + height("unlockBackButton.png") / 2;
    // The outer buttons are offset by their own width plus 15, which gives gaps of 15 only if the
    // middle button is equally wide.
    put("unlockBackButton.png", W / 2 - width("unlockBackButton.png") - 15, by);
    put("unlockButton.png", W / 2, by);
    put("unlockFriendButton.png", W / 2 + width("unlockFriendButton.png") + 15, by);
}

void ScreenMock::pausePopup() {
    level(4);
    veil(0.5);
    std::string panel = "pause_popup_background.png";
    put(panel, W / 2, H / 2);
    double b = height(panel), bottom = H / 2 - b / 2;
    Rgba ink = Rgba::bytes(60, 42, 33);
    // Captions and buttons both use fractions of the panel height from its bottom, each button a
    // little lower than its caption. Moving one means moving its partner.
    label("Resume", W / 2, bottom + 0.75 * b, 35, ink, Typeface::SerifBold);
    label("Replay", W / 2, bottom + 0.5 * b, 35, ink, Typeface::SerifBold);
    label("Home", W / 2, bottom + 0.25 * b, 35, ink, Typeface::SerifBold);
    put("pause_resume_button.png", W / 2, bottom + 0.67 * b);
    put("pause_replay_button.png", W / 2, bottom + 0.41 * b);
    put("pause_home_button.png", W / 2, bottom + 0.17 * b);
}

void ScreenMock::shop() {
    mainMenu(false);
    veil(0.5);
    double bw = width("shopCoinsBg.png"), bh = height("shopCoinsBg.png");
    put("shopCoinsBg.png", W / 2, H / 2);
    double bottom = H / 2 - bh / 2;
    put("shopCoinsIcon.png", W / 2 + bw / 4, H / 2 + 0.4 * bh);
    put("shopDiamondsIcon.png", W / 2 - bw / 4, H / 2 + 0.4 * bh);
    const char* amounts[] = {"5,000", "15,000", "40,000", "100,000", "500,000"};
    const char* prices[] = {"$0.99", "$1.99", "$4.99", "$9.99", "$24.99"};
    // Row heights as fractions of the panel, 0.12 apart. This array runs parallel to amounts and
    // prices, and the loop's bound of 5 must match all three.
    const double at[] = {0.75, 0.63, 0.51, 0.39, 0.27};
    double pw = width("shopCoinWood.png");
    for (int i = 0; i < 5; ++i) {
        double y = bottom + at[i] * bh;
        put("shopCoinWood.png", W / 2, y);
        label(amounts[i], W / 2 - pw / 2 + 0.3 * pw, y - 8, 25, Rgba::bytes(255, 255, 0),
              Typeface::SerifBold);
        label(prices[i], W / 2 + pw / 2 - 0.215 * pw, y - 8, 25, Rgba::bytes(255, 255, 0),
              Typeface::SerifBold);
    }
    put("shopBackButton.png", W / 2, bottom + 0.14 * bh);
}

void ScreenMock::upgrades() {
    background("UpgradeBackground.png");
    double backH = height("BackButtonUpgrade.png");
    put("BackButtonUpgrade.png", W / 2, 20 + backH / 2);
    Rgba cream = Rgba::bytes(255, 251, 188), orange = Rgba::bytes(250, 185, 58);
    double y = H - 40 - height("TitleBackgroundUpgrade.png") / 2;
    // Both helpers capture y by reference and move it down as they draw, so the order of the calls
    // below is the layout. This one takes y as the title's centre and leaves it 30 below the title
    // plank, where the first row's top edge goes.
    auto section = [&](const char* title) {
        put("TitleBackgroundUpgrade.png", W / 2, y);
        label(title, W / 2, y, 35, kWhite, Typeface::SerifBold);
        y -= height("TitleBackgroundUpgrade.png") / 2 + 30;
    };
    // Takes y as the plank's top edge and leaves it 25 below the plank. With bar set, second is
    // ignored and five squares appear instead, the first two filled, at 15, 50, 85, 120 and 155
    // from tx.
    auto row = [&](const char* plank, const char* icon, const char* title, const char* second,
                   bool bar, const char* price) {
        double ph = height(plank), pw = width(plank), cy = y - ph / 2, left = W / 2 - pw / 2;
        put(plank, W / 2, cy);
        put(icon, left + 20 + width(icon) / 2 + 6, cy);
        double tx = left + 40 + width(icon) + 10;
        label(title, tx, cy + 16, 35, cream, Typeface::Sans, Align::Left);
        if (bar) {
            for (int k = 0; k < 5; ++k) {
                put(k < 2 ? "FillSquareUpgrade.png" : "EmptySquareUpdgrade.png", tx + 15 + k * 35,
                    cy - 22);
            }
        } else {
            label(second, tx, cy - 22, 25, orange, Typeface::Sans, Align::Left);
        }
        label(price, left + pw - 100, cy - 10, 40, cream, Typeface::Sans, Align::Right);
        y -= ph + 25;
    };
    section("Boost Ups");
    row("DiamondWoodUpgrade.png", "BombUpgradeIcon.png", "Bomb", "You have 2 bombs", false, "10");
    row("DiamondWoodUpgrade.png", "FreezUpgradeIcon.png", "Freeze", "You have 0 time freezers",
        false, "10");
    row("DiamondWoodUpgrade.png", "FlashIconUpgrade.png", "Word Booster", "You have 1 word booster",
        false, "10");
    // The last row left y 25 below its plank. This turns the distance into 40, which section then
    // uses as the centre of the next title.
    y += 25 - 40;
    section("Upgrades");
    row("CoindWoodUpdgrade.png", "AutoFillUpgradeIcon.png", "Autofill", "", true, "1200");
    row("CoindWoodUpdgrade.png", "BuckedIconUpgrade.png", "Water", "", true, "600");
    row("CoindWoodUpdgrade.png", "HammerUpgradeIcon.png", "Hammer", "", true, "600");
    row("CoindWoodUpdgrade.png", "SissonUpgradeIcon.png", "Scissor", "", true, "0");
}

void ScreenMock::splash() {
    // The red shows wherever the background, stretched only in height, does not reach the sides.
    cairo_set_source_rgb(cr_, 1, 0, 0);
    cairo_paint(cr_);
    background("creditsBackground.png");
    put("logo.png", W / 2, 0.39 * H);
    double bgY = 0.2 * H, bgW = width("loadingbg.png");
    put("loadingbg.png", W / 2, bgY);
    put("loadingbar.png", W / 2 - bgW / 2, bgY, 0, 0.5, 0.6, 1);
}

void ScreenMock::characters() {
    background("mainMenuBackground.png");
    put("gameLogo.png", W / 2, 0.95 * H, 0.5, 1);
    put("home_button.png", width("home_button.png") / 2 + 15,
        H - height("home_button.png") / 2 - 15);
    for (double x : {0.3 * W, 0.7 * W}) {
        const char* who = x < W / 2 ? "male_character.png" : "female_character.png";
        put(who, x, 0.2 * H, 0.5, 0);
        // Puts the button's top edge at 0.2H, exactly where the figure's feet stand.
        double by = 0.2 * H - height("character_select_button.png") / 2;
        put("character_select_button.png", x, by);
        label("SELECT", x, by - 10, 25, kWhite, Typeface::SerifBold);
    }
}

void ScreenMock::credits() {
    background("creditsBackground.png");
    put("creditsNames.png", W / 2, 0.6 * H);
    put("creditsLogo.png", W / 2, 0.25 * H);
    put("home_button.png", width("home_button.png") / 2 + 15,
        H - height("home_button.png") / 2 - 15);
}

void ScreenMock::friends() {
    background("stagesBackgrounds.png");
    double plankH = height("friendTitleBg.png"), plankY = H - 30 - plankH / 2;
    put("friendTitleBg.png", W / 2, plankY);
    label("Friends", W / 2, plankY - 5, 40, kWhite, Typeface::SerifBold);
    put("friendBackButton.png", 20 + width("friendBackButton.png") / 2,
        H - 20 - height("friendBackButton.png") / 2);
    double bh = height("friendCheckButton.png"), by = 40 + bh / 2;
    double checkX = W / 2 - 30 - width("friendCheckButton.png") / 2;
    put("friendCheckButton.png", checkX, by);
    label("Check All", checkX - 15, by - 6, 30, kWhite, Typeface::SerifBold);
    put("friendCheckMark.png", checkX + width("friendCheckButton.png") / 2 - 33, by + 1);
    double sendX = W / 2 + 30 + width("friendSendButton.png") / 2;
    put("friendSendButton.png", sendX, by);
    label("Accept", sendX, by - 6, 30, kWhite, Typeface::SerifBold);
    double cellW = width("friendBackground.png"), cellH = height("friendBackground.png");
    double top = plankY - plankH / 2 - 30, floor = by + bh / 2 + 30;
    const char* names[] = {"Ada", "Benedikt", "Chidinma", "Dmitri", "Esperanza", "Farid"};
    double y = top;
    // Adds cells downwards while a whole one still fits above the button row, up to the six names.
    // With top = 900, floor = 150 and cellH = 180 the lower edges are 720, 520 and 320; a fourth
    // would end at 120, so three are drawn.
    for (int i = 0; i < 6 && y - cellH >= floor; ++i) {
        double left = W / 2 - (cellW + 10) / 2, cy = y - cellH / 2;
        put("friendBackground.png", left, y - cellH, 0, 0);
        double dw = width("friendDummy.png"), dx = left + dw / 2 - 10;
        put("friendDummy.png", dx, cy);
        put("friendFrame.png", dx, cy);
        label(names[i], dx + dw / 2 + 30, cy, 40, Rgba::bytes(255, 255, 0), Typeface::Sans,
              Align::Left);
        double boxX = left + cellW - cellW / 10;
        put("friendCheckBox.png", boxX, cy);
        if (i % 2 == 0) put("friendCheckMark.png", boxX, cy);
        y -= cellH + 20;
    }
}

void ScreenMock::thunderstorm() {
    level(4);
    veil(120 / 255.0);
    put("cloud2.png", 0.25 * W, H - 0.25 * height("cloud2.png"));
    put("cloud3.png", 0.75 * W, H - 0.25 * height("cloud3.png"));
    put("lightening1.png", W - width("lightening1.png") / 2 - 100,
        H - height("lightening1.png") / 2);
    put("lightening2.png", width("lightening2.png") / 2, H - height("lightening2.png") / 2 - 300);
}

// Writes 28 files: 14 fixed screens plus a level and a map for each of the 7 stages. The first
// failed write sets error and returns false, leaving earlier files in place and later ones
// undrawn. A missing picture is not a failure here; it appears only as put's marker.
bool ScreenMock::writeAll(const std::string& dir, std::string& error) {
    struct Screen {
        std::string name;
        std::function<void()> draw;
    };
    std::vector<Screen> screens = {
        {"main_menu", [this] { mainMenu(false); }}, {"settings", [this] { mainMenu(true); }},
        {"stage_selection", [this] { stages(); }},  {"level_end", [this] { levelEnd(); }},
        {"start_popup", [this] { startPopup(); }},  {"unlock_popup", [this] { unlockPopup(); }},
        {"pause_popup", [this] { pausePopup(); }},  {"shop", [this] { shop(); }},
        {"upgrades", [this] { upgrades(); }},       {"splash", [this] { splash(); }},
        {"characters", [this] { characters(); }},   {"credits", [this] { credits(); }},
        {"friends", [this] { friends(); }},         {"thunderstorm", [this] { thunderstorm(); }},
    };
    for (int s = 1; s <= 7; ++s) {
        // s is captured by value because the function runs after this loop has ended.
        screens.push_back({"level_" + std::to_string(s), [this, s] { level(s); }});
        screens.push_back({"map_" + std::to_string(s), [this, s] { map(s); }});
    }
    for (const auto& screen : screens) {
        SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, W, H),
                           &cairo_surface_destroy);
        // cr_ is valid only from here until cairo_destroy, so the drawing methods must be called
        // in between. The surface outlives it, as it is still needed for the PNG, and is released
        // by SurfacePtr at the end of the pass, also on the early return.
        cr_ = cairo_create(surface.get());
        cairo_set_source_rgb(cr_, 0.1, 0.1, 0.1);
        cairo_paint(cr_);
        screen.draw();
        cairo_destroy(cr_);
        cr_ = nullptr;
        std::string path = dir + "/screen_" + screen.name + ".png";
        if (cairo_surface_write_to_png(surface.get(), path.c_str()) != CAIRO_STATUS_SUCCESS) {
            error = "cannot write " + path;
            return false;
        }
    }
    return true;
}

}  // namespace assetgen
