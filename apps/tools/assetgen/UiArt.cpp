/*
 * Paints the pieces of a game's interface, from buttons and bars to tutorial cards and stage
 * panels, each sized by its Entry and varied by the entry's string parameters. UiArt::paint looks
 * the entry's kind up in a table and hands the Painter to the function found there. Those
 * functions share buttonFace, caption and panel for their common looks, and the stage pieces take
 * their colours from StageTheme. Everything is layered back to front, so the order of calls
 * decides what covers what. Where a fill passes true, the stroke after it reuses the same outline;
 * elsewhere the outline is built again.
 */
#include "UiArt.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <sstream>

#include "SceneArt.h"
#include "StageTheme.h"
#include "SymbolPainter.h"

namespace assetgen {

namespace {

const Rgba kWhite = Rgba::bytes(255, 255, 255);
const Rgba kBrownInk = Rgba::bytes(70, 46, 30);

// The fallback goes through the same parser as the parameter, so it may be written in the same
// forms, a name or a hex value.
Rgba colourOf(const Entry& e, const std::string& fallback) {
    return Rgba::parse(e.param("color", fallback));
}

// Splits at each bar character. An empty text gives no lines at all and a bar at the very end adds
// none, but "a||b" gives three lines with an empty one in the middle, which a card can use as a
// spacer row.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::stringstream in(text);
    std::string line;
    while (std::getline(in, line, '|')) out.push_back(line);
    return out;
}

void pill(Painter& p, const Entry& e) {
    // The margin leaves room for the shadow around the face. The face starts at only 0.6 of it
    // from the top, so more room is left below, where the shadow falls: at 300 by 100 the margin
    // is 7 and the face spans y 4.2 to 90.2.
    double w = e.width, h = e.height, m = std::max(2.0, h * 0.07);
    Rgba colour = colourOf(e, "green");
    p.dropShadow(m, m * 0.6, w - 2 * m, h - 2 * m, (h - 2 * m) * 0.32, m * 0.8);
    UiArt::buttonFace(p, m, m * 0.6, w - 2 * m, h - 2 * m, (h - 2 * m) * 0.32, colour);
    // The same 12 percent that buttonFace takes off for its lip. Caption and check box are centred
    // on the raised part above the lip, so the two factors have to change together. A face 86 high
    // has a lip of 10.32.
    double depth = (h - 2 * m) * 0.12;
    double boxW = w - 2 * m;
    if (e.param("box") == "right") {
        // The check-all button carries its own check box; the game lays the mark on it.
        double side = h * 0.46, cx = w - 33, cy = m * 0.6 + (h - 2 * m - depth) / 2;
        p.roundRect(cx - side / 2, cy - side / 2, side, side, side * 0.2);
        p.fill(kWhite);
        p.roundRect(cx - side / 2, cy - side / 2, side, side, side * 0.2);
        p.stroke(colour.darker(0.45), 2.5);
        // Takes the box and a 12 pixel gap from the caption's width. On a 300 by 100 button the
        // box spans x 244 to 290, and the caption's area shrinks from 286 to 228, ending at 235.
        boxW -= side + 12;
    }
    UiArt::caption(p, e.param("text"), e.param("sym"), m, m * 0.6, boxW, h - 2 * m - depth, colour);
}

void roundButton(Painter& p, const Entry& e) {
    double d = std::min(e.width, e.height), m = std::max(2.0, d * 0.06);
    double cx = e.width / 2.0, cy = e.height / 2.0 - m * 0.3, r = d / 2 - m;
    Rgba colour = colourOf(e, "blue");
    // Five translucent discs, the largest first, build a soft shadow without a blur. They overlap,
    // so the darkness adds up toward the middle: one layer of 6 percent at the rim, about 27
    // percent where all five lie on each other.
    for (int i = 5; i >= 1; --i) {
        p.circle(cx, cy + m * 0.5, r + m * i / 5);
        p.fill({0, 0, 0, 0.06});
    }
    // A darker disc set 8 percent of the radius lower than the face shows beneath it as the
    // button's thick edge.
    p.circle(cx, cy + r * 0.08, r);
    p.fill(colour.darker(0.4));
    p.circle(cx, cy, r * 0.97);
    p.fillVertical(cy - r, cy + r, colour.lighter(0.3), colour.darker(0.1));
    p.circle(cx, cy, r * 0.97);
    p.stroke(colour.darker(0.45), std::max(1.5, r * 0.06));
    p.ellipse(cx, cy - r * 0.45, r * 0.62, r * 0.36);
    p.fill({1, 1, 1, 0.22});
    std::string sym = e.param("sym", "question");
    // With mono left out or set to 1 the symbol is drawn in white. Any other value draws it
    // without a colour argument, and a little larger.
    if (e.param("mono", "1") == "1") {
        SymbolPainter::draw(p, sym, cx, cy, r * 1.1, kWhite);
    } else {
        SymbolPainter::draw(p, sym, cx, cy, r * 1.25);
    }
}

// A square button with its symbol above a caption (level end and home buttons).
void tileButton(Painter& p, const Entry& e) {
    // The inset comes from the width alone and is taken off both dimensions, which keeps the
    // margins equal on a tile that is taller than wide.
    double inset = e.width * 0.08;
    double x = inset, y = inset * 0.6, w = e.width - 2 * inset, h = e.height - 2 * inset;
    Rgba colour = colourOf(e, "blue");
    p.dropShadow(x, y, w, h, w * 0.22, inset * 0.8);
    UiArt::buttonFace(p, x, y, w, h, w * 0.22, colour);
    // Centred at 40 percent and sized at 46 percent of the face, the symbol takes roughly 17 to 63
    // percent of its height. That leaves the caption, centred at 78 percent and at most 17 percent
    // in size, its own band above the lip, which begins at 88 percent.
    SymbolPainter::draw(p, e.param("sym"), x + w / 2, y + h * 0.4, h * 0.46, kWhite);
    std::string text = e.param("text");
    double size = p.fitSize(text, w * 0.86, h * 0.17, Typeface::SansBold);
    p.outlinedText(text, x + w / 2, y + h * 0.78, size, kWhite, colour.darker(0.5), size * 0.08);
}

void icon(Painter& p, const Entry& e) {
    double side = std::min(e.width, e.height);
    double cx = e.width / 2.0, cy = e.height / 2.0;
    std::string disc = e.param("disc");
    if (!disc.empty()) {
        Rgba d = Rgba::parse(disc);
        p.circle(cx, cy, side * 0.48);
        p.fillRadial(cx, cy - side * 0.1, side * 0.5, d.lighter(0.35), d.darker(0.15));
        p.circle(cx, cy, side * 0.48);
        p.stroke(d.darker(0.45), std::max(1.5, side * 0.03));
        // Keeps the symbol inside the disc. The smaller side also carries over to everything
        // below: in a 100 pixel frame with the default scale the symbol is 64.8 instead of 90, and
        // the plus badge has a radius of 14.4 instead of 20.
        side *= 0.72;
    }
    // `scale` shrinks the symbol inside its frame; valign=top keeps it against the top edge
    // (the level end's stars, whose frames overlap the result rows below them).
    double size = side * std::atof(e.param("scale", "0.9").c_str());
    // Half the symbol plus 2 puts its top edge 2 pixels under the frame's: a size of 90 gives a
    // centre of 47.
    if (e.param("valign") == "top") cy = size / 2 + 2;
    std::string colour = e.param("color");
    // The word slot is a mode rather than a colour, so it has to be caught before the parameter
    // reaches Rgba::parse.
    if (colour == "slot") {
        // An empty star slot: the symbol's shape in dark, waiting for the gold star.
        SymbolPainter::draw(p, e.param("sym"), cx, cy, size, Rgba::bytes(60, 50, 60));
    } else if (!colour.empty()) {
        SymbolPainter::draw(p, e.param("sym"), cx, cy, size, Rgba::parse(colour));
    } else {
        SymbolPainter::draw(p, e.param("sym"), cx, cy, size);
    }
    // The badge is placed from the frame's right and bottom edges, one pixel in, and not from the
    // symbol, so scale and valign do not move it. It is drawn last to lie over the symbol.
    if (e.param("plus") == "1") {
        double r = side * 0.2, bx = e.width - r - 1, by = e.height - r - 1;
        p.circle(bx, by, r);
        p.fill(Rgba::parse("green"));
        p.circle(bx, by, r);
        p.stroke(kWhite, std::max(1.5, r * 0.22));
        SymbolPainter::draw(p, "plus", bx, by, r * 1.3, kWhite, false);
    }
}

void framedPanel(Painter& p, const Entry& e) {
    double m = std::max(4.0, std::min(e.width, e.height) * 0.025);
    UiArt::panel(p, m, m * 0.6, e.width - 2 * m, e.height - 2 * m, e.param("style", "parchment"));
    std::string title = e.param("title");
    if (!title.empty()) {
        // The size follows the height, 35 for a panel 500 high, and stops at 44 from a height of
        // about 629. The width plays no part, so a title must be short enough for its panel.
        double size = std::min(44.0, e.height * 0.07);
        p.outlinedText(title, e.width / 2.0, m + size * 1.2, size, kWhite, kBrownInk, 3);
    }
}

// A title banner with folded ends, for section headings and popup titles.
void strip(Painter& p, const Entry& e) {
    double w = e.width, h = e.height, m = std::max(2.0, h * 0.06);
    Rgba colour = colourOf(e, "red");
    double tail = h * 0.35;
    // Five corners of the left tail: a rectangle whose outer side is notched inward. At 400 by 100
    // it spans x 6 to 41 and y 28 to 94 with the notch at x 21.75. The band drawn later starts at
    // x 21 and ends at y 78, so it hides the tail's inner part and the notch's tip, and the tail
    // seems to fold behind it.
    const double back[] = {m,     h * 0.28, tail + m, h * 0.28,        tail + m,
                           h - m, m,        h - m,    m + tail * 0.45, h * 0.64};
    // The count is in points, half the number of values in the array.
    p.polygon(back, 5);
    p.fill(colour.darker(0.35));
    // The left tail mirrored: each x is the width minus its counterpart, so a change to one array
    // has to be repeated in the other.
    const double backR[] = {w - m, h * 0.28, w - tail - m,        h * 0.28, w - tail - m, h - m,
                            w - m, h - m,    w - m - tail * 0.45, h * 0.64};
    p.polygon(backR, 5);
    p.fill(colour.darker(0.35));
    p.dropShadow(tail * 0.6, m, w - tail * 1.2, h * 0.72, h * 0.14, m);
    p.roundRect(tail * 0.6, m, w - tail * 1.2, h * 0.72, h * 0.14);
    p.fillVertical(m, h * 0.72, colour.lighter(0.2), colour.darker(0.15));
    p.roundRect(tail * 0.6 + 4, m + 4, w - tail * 1.2 - 8, h * 0.72 - 8, h * 0.1);
    p.stroke(colour.lighter(0.45).withAlpha(0.7), 2);
    std::string text = e.param("text");
    if (!text.empty()) {
        // The fitted width is narrower than the band, 330 against 358 on a 400 by 100 strip, which
        // leaves a margin at each end of a long title. The text is centred at m plus 36 percent of
        // the height, the middle of the band.
        double size = p.fitSize(text, w - tail * 2, h * 0.4, Typeface::SerifBold);
        p.outlinedText(text, w / 2, m + h * 0.36, size, kWhite, colour.darker(0.5), 2.5,
                       Align::Centre, Typeface::SerifBold);
    }
}

// Draws five wavy lines at the sixths of the height, from 3 to 97 percent of the width. Adding i
// to the phase shifts each wave against its neighbours, so they do not look like copies. The waves
// swing by 2 percent of the height while the lines lie almost 17 percent apart, so they cannot
// meet. Nothing is random: the same size gives the same grain.
void woodGrain(Painter& p, double x, double y, double w, double h, const Rgba& wood) {
    cairo_t* cr = p.cr();
    for (int i = 1; i < 6; ++i) {
        double gy = y + h * i / 6.0;
        // Each line starts a fresh path, otherwise whatever outline is still current would be
        // stroked along with the grain.
        cairo_new_path(cr);
        cairo_move_to(cr, x + w * 0.03, gy);
        for (int k = 1; k <= 8; ++k) {
            double gx = x + w * (0.03 + 0.94 * k / 8.0);
            cairo_line_to(cr, gx, gy + std::sin(k * 1.7 + i) * h * 0.02);
        }
        p.stroke(wood.darker(0.25).withAlpha(0.45), std::max(1.0, h * 0.012));
    }
}

void plank(Painter& p, const Entry& e) {
    double w = e.width, h = e.height, m = std::max(3.0, h * 0.05);
    Rgba wood = colourOf(e, "wood");
    p.dropShadow(m, m * 0.6, w - 2 * m, h - 2 * m, h * 0.16, m);
    p.roundRect(m, m * 0.6, w - 2 * m, h - 2 * m, h * 0.16);
    p.fillVertical(m, h - m, wood.lighter(0.18), wood.darker(0.2));
    woodGrain(p, m, m * 0.6, w - 2 * m, h - 2 * m, wood);
    // The grain has replaced the current path, so the outline is built again here. Stroking the
    // rim after the grain also keeps the edge unbroken.
    p.roundRect(m, m * 0.6, w - 2 * m, h - 2 * m, h * 0.16);
    p.stroke(wood.darker(0.5), std::max(2.0, h * 0.035));
    // Four nails, two near each end. Their distance from the ends is measured in heights, so they
    // keep their place when the plank gets longer.
    for (double nx : {m + h * 0.14, w - m - h * 0.14}) {
        for (double ny : {h * 0.22, h * 0.74}) {
            p.circle(nx, ny, h * 0.035);
            p.fill(wood.darker(0.55));
        }
    }
    std::string slot = e.param("slot");
    if (slot == "icon") {
        // A recess for the row's icon at the left end.
        double side = h * 0.8;
        p.roundRect(h * 0.22, (h - side) / 2, side, side, side * 0.22);
        p.fill(wood.darker(0.35).withAlpha(0.55));
    }
    std::string end = e.param("end");
    // The end symbol sits at a fixed 66 pixels from the right edge whatever the plank's width. At
    // a height of 120 it is 60 wide and spans 96 to 36 pixels from that edge.
    if (!end.empty()) SymbolPainter::draw(p, end, w - 66, h / 2 + 8, h * 0.5);
}

// A shop pack: coins or diamonds heaped at the left, a price tag at the right.
void packPlank(Painter& p, const Entry& e) {
    // Works on a copy because the entry is const. The copy lets plank see the brown default as if
    // the entry had set it, while the other parameters, slot and end among them, still reach plank
    // unchanged.
    Entry wood = e;
    wood.params["color"] = e.param("color", "#7a4a2a");
    plank(p, wood);
    double w = e.width, h = e.height;
    std::string sym = e.param("sym", "coin");
    // Three overlapping symbols form the heap. At a height of 100 they are 42 in size, 16 pixels
    // apart, with the middle one raised by 10, and each lies over the one before it.
    for (int i = 0; i < 3; ++i) {
        SymbolPainter::draw(p, sym, w * 0.1 + (i - 1) * h * 0.16, h * 0.55 - (i % 2) * h * 0.1,
                            h * 0.42);
    }
    // The tag is centred at 78.5 percent of the width and 6 pixels under the middle: on a 600 by
    // 100 pack it spans x 381 to 561 and y 30 to 82. Only the empty tag is drawn, no price.
    double tagW = w * 0.3, tagH = h * 0.52, tagX = w * 0.785 - tagW / 2,
           tagY = h * 0.5 - tagH / 2 + 6;
    p.roundRect(tagX, tagY, tagW, tagH, tagH * 0.3);
    p.fill(Rgba::bytes(40, 100, 50));
    p.roundRect(tagX, tagY, tagW, tagH, tagH * 0.3);
    p.stroke(Rgba::bytes(140, 220, 120), 2);
}

void bar(Painter& p, const Entry& e) {
    double w = e.width, h = e.height;
    // The trough has fixed colours and ignores the color parameter; any other style gives the
    // coloured filling below.
    if (e.param("style") == "trough") {
        p.roundRect(1, 1, w - 2, h - 2, (h - 2) / 2);
        p.fillVertical(0, h, Rgba::bytes(30, 24, 22, 230), Rgba::bytes(70, 60, 56, 230));
        p.roundRect(1, 1, w - 2, h - 2, (h - 2) / 2);
        p.stroke(Rgba::bytes(250, 220, 160), 2.5);
        return;
    }
    Rgba c = colourOf(e, "green");
    p.roundRect(0.5, 0.5, w - 1, h - 1, (h - 1) / 2);
    p.fillVertical(0, h, c.lighter(0.35), c.darker(0.2));
    // The gloss is 30 percent of the height, 4.8 pixels at the limit of 16. Thinner bars go
    // without it.
    if (h >= 16) {
        p.roundRect(h * 0.3, h * 0.14, w - h * 0.6, h * 0.3, h * 0.15);
        p.fill({1, 1, 1, 0.35});
    }
}

// Pin over or under a bar's end: a disc with a symbol and a tip toward the bar.
void pointer(Painter& p, const Entry& e) {
    double w = e.width, h = e.height;
    bool down = e.param("dir") == "down";
    Rgba c = colourOf(e, "orange");
    // The disc sits at the end away from the tip. For a 40 by 60 pointer aimed down, the radius is
    // 17.6, the disc's centre is at y 18.6 and the tip at y 59; aimed up, the same figures are
    // measured from the bottom. Any dir other than down points up.
    double r = w * 0.44, cy = down ? r + 1 : h - r - 1;
    double tip = down ? h - 1 : 1;
    // The triangle's base runs through the disc's centre, so the disc painted next covers the join
    // and only the tip sticks out.
    const double tri[] = {w / 2 - r * 0.6, cy, w / 2 + r * 0.6, cy, w / 2, tip};
    p.polygon(tri, 3);
    p.fill(c.darker(0.3));
    p.circle(w / 2, cy, r);
    p.fillVertical(cy - r, cy + r, c.lighter(0.3), c.darker(0.15));
    p.circle(w / 2, cy, r);
    p.stroke(kWhite, 2);
    std::string sym = e.param("sym");
    if (!sym.empty()) SymbolPainter::draw(p, sym, w / 2, cy, r * 1.2, kWhite, false);
}

// The arrow always points up; goldArrow turns the drawing for other directions.
void arrowPointer(Painter& p, const Entry& e) {
    double w = e.width, h = e.height;
    Rgba c = colourOf(e, "gold");
    // Seven corners, clockwise from the tip: the head ends at 45 percent of the height and the
    // shaft takes the middle 36 percent of the width.
    const double a[] = {w / 2, 2,        w - 2, h * 0.45, w * 0.68, h * 0.45, w * 0.68,
                        h - 2, w * 0.32, h - 2, w * 0.32, h * 0.45, 2,        h * 0.45};
    p.polygon(a, 7);
    p.fillVertical(0, h, c.lighter(0.3), c.darker(0.1), true);
    p.stroke(c.darker(0.5), 2.5);
}

void dot(Painter& p, const Entry& e) {
    // The 1.5 pixel margin holds the outer half of the 2 pixel rim, which would otherwise be cut
    // off at the frame.
    double r = std::min(e.width, e.height) / 2.0 - 1.5;
    p.circle(e.width / 2.0, e.height / 2.0, r);
    p.fill(colourOf(e, "white").withAlpha(0.9), true);
    p.stroke(Rgba::bytes(60, 60, 70, 200), 2);
}

void triangleMark(Painter& p, const Entry& e) {
    double w = e.width, h = e.height;
    // The third corner is at the bottom centre, so the mark points down.
    const double t[] = {2, 2, w - 2, 2, w / 2, h - 2};
    p.polygon(t, 3);
    p.fill(colourOf(e, "gold"), true);
    p.stroke(Rgba::bytes(120, 80, 20), 2);
}

void checkbox(Painter& p, const Entry& e) {
    // The square starts at the top left with a margin of 2 and is not centred: a 40 by 30 frame
    // gives a side of 26. Both states take their geometry only from the frame, so their entries
    // need equal sizes to coincide.
    double s = std::min(e.width, e.height) - 4;
    std::string fill = e.param("fill");
    p.roundRect(2, 2, s, s, s * 0.2);
    if (fill.empty()) {
        p.fillVertical(2, 2 + s, kWhite, Rgba::bytes(220, 224, 230), true);
    } else {
        // A filled square laid exactly over an empty one.
        Rgba c = Rgba::parse(fill);
        p.fillVertical(2, 2 + s, c.lighter(0.3), c.darker(0.1), true);
    }
    p.stroke(Rgba::bytes(70, 80, 100), 3);
    if (!fill.empty())
        SymbolPainter::draw(p, "check", 2 + s / 2, 2 + s / 2, s * 0.8, kWhite, false);
}

void avatar(Painter& p, const Entry& e) {
    double w = e.width, h = e.height;
    p.roundRect(0, 0, w, h, w * 0.14);
    p.fillVertical(0, h, Rgba::bytes(190, 215, 235), Rgba::bytes(140, 170, 200));
    // The shoulders are an ellipse centred just below the bottom edge, and the clip cuts them to
    // the rounded card. Saving and restoring around it keeps the clip from limiting whatever is
    // drawn later on the same canvas.
    cairo_save(p.cr());
    p.roundRect(0, 0, w, h, w * 0.14);
    cairo_clip(p.cr());
    p.circle(w / 2, h * 0.4, w * 0.2);
    p.fill(Rgba::bytes(250, 250, 255, 230));
    p.ellipse(w / 2, h * 1.02, w * 0.4, h * 0.38);
    p.fill(Rgba::bytes(250, 250, 255, 230));
    cairo_restore(p.cr());
}

void avatarFrame(Painter& p, const Entry& e) {
    double w = e.width, h = e.height, t = std::max(5.0, w * 0.08);
    // Two strokes on one outline: the brown is 4 pixels wider than the gold laid over it, so it
    // shows along both sides of the gold. At a width of 100 that is 11 under 7. The middle stays
    // unpainted, which lets the picture show through.
    p.roundRect(t / 2, t / 2, w - t, h - t, w * 0.16);
    p.stroke(Rgba::bytes(120, 80, 30), t + 3);
    p.roundRect(t / 2, t / 2, w - t, h - t, w * 0.16);
    p.stroke(Rgba::parse("gold"), t - 1);
}

void friendCell(Painter& p, const Entry& e) {
    double w = e.width, h = e.height, m = 4;
    p.dropShadow(m, m, w - 2 * m, h - 2 * m, h * 0.2, m);
    p.roundRect(m, m, w - 2 * m, h - 2 * m, h * 0.2);
    p.fillVertical(m, h - m, Rgba::bytes(120, 80, 50), Rgba::bytes(80, 50, 32), true);
    p.stroke(Rgba::bytes(250, 210, 120), 3);
    // The friend's picture hangs over the left end in its own frame; only the check box
    // gets a slot.
    p.roundRect(w * 0.9 - 34, h / 2 - 34, 68, 68, 14);
    // The slot keeps its 68 pixels whatever the cell's size, centred at 90 percent of the width: x
    // 416 to 484 in a cell 500 wide.
    p.fill(Rgba::bytes(0, 0, 0, 50));
}

void bubble(Painter& p, const Entry& e) {
    // The share of the height kept for the tail. At a height of 100 the body ends at y 78 and the
    // tail's tip reaches 97.
    double w = e.width, h = e.height, tailH = h * 0.22;
    cairo_t* cr = p.cr();
    p.roundRect(3, 3, w - 6, h - tailH - 3, (h - tailH) * 0.4);
    cairo_move_to(cr, w * 0.7, h - tailH - 4);
    cairo_line_to(cr, w * 0.9, h - 3);
    cairo_line_to(cr, w * 0.84, h - tailH - 4);
    cairo_close_path(cr);
    p.fill(kWhite, true);
    p.stroke(Rgba::bytes(50, 50, 60), 3);
}

// Draws arrowPointer centred on (cx, cy) and turned by angle, in radians and clockwise, with 0
// pointing up. Cairo applies the last transform first: the arrow's own middle moves to the origin,
// then it turns, then it goes to its place. Without the inner shift it would swing around its top
// left corner.
void goldArrow(Painter& p, double cx, double cy, double size, double angle) {
    cairo_save(p.cr());
    cairo_translate(p.cr(), cx, cy);
    cairo_rotate(p.cr(), angle);
    cairo_translate(p.cr(), -size * 0.4, -size / 2);
    Entry a;
    // Whole pixels only: a size of 34.5 gives a 27 by 34 arrow, less than half a pixel off centre.
    a.width = static_cast<int>(size * 0.8);
    a.height = static_cast<int>(size);
    a.params["color"] = "gold";
    arrowPointer(p, a);
    cairo_restore(p.cr());
}

// Tutorial card: a panel with a symbol, a title, body lines and an arrow pointing out of it.
void card(Painter& p, const Entry& e) {
    double w = e.width, h = e.height;
    std::string arrow = e.param("arrow");
    bool up = arrow == "up" || arrow == "upright";
    double ah = arrow.empty() ? 0 : h * 0.3;  // height kept free for the arrow
    double x = 6, y = up ? ah - 6 : 6;
    // What remains for the panel once the arrow has its strip. On a 400 by 300 card ah is 90 and
    // the panel 204 high: it spans y 6 to 210 with the arrow below, and 84 to 288 with the arrow
    // above.
    double cw = w - 12, ch = h - 6 - ah;
    Rgba c = colourOf(e, "parchment");
    p.dropShadow(x, y, cw, ch, 22, 6);
    p.roundRect(x, y, cw, ch, 22);
    p.fillVertical(y, y + ch, c.lighter(0.3), c, true);
    p.stroke(Rgba::bytes(150, 100, 50), 4);
    std::string sym = e.param("sym");
    // Tall cards carry their symbol on top, wide ones on the left.
    bool tall = ch > cw * 0.8;
    // The text area starts as the whole panel and is cut down below when there is a symbol to make
    // room for.
    double textX = x + cw / 2, textW = cw * 0.88, textTop = y, textH = ch;
    if (!sym.empty() && tall) {
        double side = ch * 0.24;
        SymbolPainter::draw(p, sym, x + cw / 2, y + ch * 0.06 + side / 2, side);
        // The symbol and its spacing take the top 34 percent of the panel and 4 percent stays free
        // at the bottom, which leaves 62 percent for the text.
        textTop = y + ch * 0.1 + side;
        textH = ch - (textTop - y) - ch * 0.04;
    } else if (!sym.empty()) {
        // The smaller limit wins, so the symbol neither fills a flat panel nor crowds out the
        // text. In a panel of 388 by 204 the side is 93.12 and the symbol spans x 22 to about 115;
        // the text, 246.88 wide around x 255.56, then runs from about 132 to 379.
        double side = std::min(ch * 0.62, cw * 0.24);
        SymbolPainter::draw(p, sym, x + 16 + side / 2, y + ch / 2, side);
        textX = x + 30 + side + (cw - 30 - side) / 2 - 6;
        textW = cw - 48 - side;
    }
    auto body = lines(e.param("body"));
    std::string title = e.param("title");
    int rows = static_cast<int>(body.size()) + (title.empty() ? 0 : 1);
    // Shares 84 percent of the text height among the rows and caps the result so that a short text
    // is not blown up. A height of 204 with four rows gives 42.84 each. The floor of one row
    // avoids a division by zero on a card with neither title nor body.
    double rowH = std::min(textH * 0.84 / std::max(rows, 1), tall ? 70.0 : 50.0);
    // One size for every body line, so the card reads as one paragraph.
    double bodySize = rowH * 0.64;
    for (const auto& line : body) {
        bodySize = std::min(bodySize, p.fitSize(line, textW, rowH * 0.64, Typeface::SansBold));
    }
    // The centre of the first row, chosen so that the whole block is centred. Three rows of 50
    // around a middle of 100 lie at 50, 100 and 150.
    double ty = textTop + textH / 2 - rowH * (rows - 1) / 2.0;
    if (!title.empty()) {
        double size = p.fitSize(title, textW, rowH * 0.9, Typeface::SerifBold);
        p.text(title, textX, ty, size, Rgba::bytes(150, 40, 30), Align::Centre,
               Typeface::SerifBold);
        ty += rowH;
    }
    for (const auto& line : body) {
        p.text(line, textX, ty, bodySize, kBrownInk, Align::Centre, Typeface::SansBold);
        ty += rowH;
    }
    if (ah <= 0) return;
    // The arrow leaves the card toward what it explains (an upward arrow turned).
    double size = ah * 1.15;
    // At 1.15 times its strip the arrow reaches a little over the panel's edge and looks attached
    // to it: on the 300 high card it is 103.5 long and starts at y 196.5, above the panel's end at
    // 210. The diagonals are turned by 135 or 45 degrees. A value not listed here draws no arrow,
    // though its strip stays reserved at the bottom.
    if (arrow == "down") goldArrow(p, w / 2, h - size / 2, size, M_PI);
    if (arrow == "downleft") goldArrow(p, size * 0.5, h - size / 2, size, -M_PI * 0.75);
    if (arrow == "downright") goldArrow(p, w - size * 0.5, h - size / 2, size, M_PI * 0.75);
    if (arrow == "up") goldArrow(p, w / 2, size / 2, size, 0);
    if (arrow == "upright") goldArrow(p, w - size * 0.6, size / 2, size, M_PI / 4);
}

void capsule(Painter& p, double x, double y, double w, double h) {
    p.roundRect(x, y, w, h, h / 2);
    p.fill(Rgba::bytes(0, 0, 0, 90), true);
    p.stroke(Rgba::bytes(255, 230, 170, 160), 2);
}

void upperBar(Painter& p, const Entry& e) {
    double w = e.width, h = e.height;
    // The shape overhangs the canvas by 20 pixels at the left, right and top, which puts its side
    // edges and upper corners out of sight so the bar seems to run on past the screen.
    p.roundRect(-20, -20, w + 40, h + 20, 28);
    p.fillVertical(0, h, Rgba::bytes(120, 74, 44), Rgba::bytes(80, 46, 28));
    p.roundRect(-20, h - 8, w + 40, 6, 3);
    p.fill(Rgba::bytes(240, 190, 90));
    // Counter slots behind the diamond, coin and lives labels the screen lays on top.
    double cy = h / 2 + 4, sh = h * 0.5;
    // The first two slots scale with the width, while the lives slot and its heart keep a fixed
    // distance from the right edge. At a width of 1000 the slots span x 150 to 350, 380 to 600 and
    // 850 to 986. They have to move along with the labels.
    capsule(p, 0.15 * w, cy - sh / 2, 0.2 * w, sh);
    capsule(p, 0.38 * w, cy - sh / 2, 0.22 * w, sh);
    capsule(p, w - 150, cy - sh / 2, 136, sh);
    SymbolPainter::draw(p, "heart", w - 122, cy, sh * 1.05);
}

void lowerBar(Painter& p, const Entry& e) {
    double w = e.width, h = e.height;
    // The upper bar turned over: here the overhang is at the left, right and bottom, and the gold
    // line runs along the top edge.
    p.roundRect(-20, 0, w + 40, h + 20, 28);
    p.fillVertical(0, h, Rgba::bytes(120, 74, 44), Rgba::bytes(70, 40, 24));
    p.roundRect(-20, 2, w + 40, 6, 3);
    p.fill(Rgba::bytes(240, 190, 90));
}

void starPanel(Painter& p, const Entry& e) {
    double w = e.width, h = e.height;
    p.roundRect(3, 3, w - 6, h - 6, (h - 6) / 2);
    p.fillVertical(0, h, Rgba::bytes(110, 60, 140), Rgba::bytes(60, 30, 90), true);
    p.stroke(Rgba::parse("gold"), 4);
    // Placed and sized by the height, so the star stays in the round left end however wide the
    // panel is, and the rest is free for a count.
    SymbolPainter::draw(p, "star", h * 0.62, h / 2, h * 0.72);
}

void timerPanel(Painter& p, const Entry& e) {
    double w = e.width, h = e.height;
    // The width runs 32 pixels past the canvas, so the right end is cut off and the panel seems to
    // slide in from the screen's edge. Up to a height of 68 the rounding lies wholly outside and
    // the visible edges stay straight.
    p.roundRect(2, 2, w + 30, h - 4, (h - 4) / 2);
    p.fill(Rgba::bytes(40, 26, 20, 220), true);
    p.stroke(Rgba::bytes(250, 210, 120), 2);
    SymbolPainter::draw(p, "clock", h * 0.62, h / 2, h * 0.76);
}

void loading(Painter& p, const Entry& e) {
    double w = e.width, h = e.height;
    if (e.param("part") == "bar") {
        // The bar is inset within its own frame, by 8 pixels at a height of 50. Laid over a trough
        // of equal size it therefore leaves the trough's rim visible.
        double inset = h * 0.16;
        p.roundRect(inset, inset, w - 2 * inset, h - 2 * inset, (h - 2 * inset) / 2);
        p.fillVertical(inset, h - inset, Rgba::bytes(140, 230, 100), Rgba::bytes(40, 150, 50));
        p.roundRect(inset * 2, inset * 1.4, w - 4 * inset, (h - 2 * inset) * 0.3, h * 0.1);
        p.fill({1, 1, 1, 0.35});
        return;
    }
    p.roundRect(1, 1, w - 2, h - 2, (h - 2) / 2);
    p.fillVertical(0, h, Rgba::bytes(40, 30, 30), Rgba::bytes(80, 70, 70), true);
    p.stroke(Rgba::bytes(255, 230, 170), 3);
}

// The four layers of a powerup button (background disc, cool-down half, glow, rim).
void powerupPart(Painter& p, const Entry& e) {
    double w = e.width, h = e.height, cx = w / 2, cy = h / 2, r = std::min(w, h) / 2 - 2;
    std::string part = e.param("part");
    cairo_t* cr = p.cr();
    // The cool-down half is the background's own right half: at rest it is invisible, and
    // when it turns over the glows it hides them as if the disc were empty there. Both are
    // centred gradients, so turning the half leaves it matching the disc.
    const Rgba inner = Rgba::bytes(104, 94, 146), outer = Rgba::bytes(40, 34, 64);
    if (part == "bg") {
        p.circle(cx, cy, r);
        p.fillRadial(cx, cy, r, inner, outer);
    } else if (part == "half") {
        cairo_new_path(cr);
        // Starting at the centre and closing the path makes a filled half disc. Cairo's angles
        // grow clockwise on a canvas whose y runs down, so the arc goes from the top through the
        // right to the bottom.
        cairo_move_to(cr, cx, cy);
        cairo_arc(cr, cx, cy, r, -M_PI / 2, M_PI / 2);
        cairo_close_path(cr);
        p.fillRadial(cx, cy, r, inner, outer);
    } else if (part == "glow") {
        // A wide faint arc under a narrow bright one gives the glow a soft edge. With r at 50 both
        // run at radius 43, the faint one from 36.5 to 49.5 and the bright one from 40.5 to 45.5,
        // so neither leaves the disc. Only the right half is drawn.
        cairo_new_path(cr);
        cairo_arc(cr, cx, cy, r * 0.86, -M_PI / 2, M_PI / 2);
        p.stroke(Rgba::bytes(120, 255, 140, 110), r * 0.26);
        cairo_new_path(cr);
        cairo_arc(cr, cx, cy, r * 0.86, -M_PI / 2, M_PI / 2);
        p.stroke(Rgba::bytes(150, 255, 160, 230), r * 0.1);
    } else {
        // The rim, also drawn for a missing or unknown part. Its stroke is centred half its width
        // inside r, so the gold covers 0.9 r to r and ends flush with the background disc.
        p.circle(cx, cy, r - r * 0.05);
        p.stroke(Rgba::bytes(250, 210, 110), r * 0.1);
        p.circle(cx, cy, r - r * 0.12);
        p.stroke(Rgba::bytes(120, 70, 20, 200), r * 0.03);
        p.ellipse(cx - r * 0.3, cy - r * 0.6, r * 0.32, r * 0.14);
        p.fill({1, 1, 1, 0.35});
    }
}

// The panel a shop tab sits on: the active tab's side is lit so both panels read apart.
void shopPanel(Painter& p, const Entry& e) {
    double w = e.width, h = e.height;
    UiArt::panel(p, 6, 60, w - 12, h - 66, "wood");
    bool coins = e.param("side") == "right";
    double tabW = w * 0.42, tabH = 120;
    // The active tab is right for coins and left otherwise, so an entry without a side shows the
    // diamonds. At a width of 800 the tabs span x 32 to 368 and 432 to 768. The lit one starts 6
    // pixels higher and ends 14 lower than the other, which makes it stand out in front.
    double litX = coins ? w * 0.75 - tabW / 2 : w * 0.25 - tabW / 2;
    double dimX = coins ? w * 0.25 - tabW / 2 : w * 0.75 - tabW / 2;
    p.roundRect(dimX, 8, tabW, tabH, 26);
    p.fill(Rgba::bytes(70, 44, 28));
    p.roundRect(litX, 2, tabW, tabH + 20, 26);
    p.fillVertical(2, tabH, Rgba::parse(coins ? "gold" : "ice"), Rgba::bytes(168, 112, 64));
    std::string title = coins ? "Coins" : "Diamonds";
    p.outlinedText(title, w / 2, h * 0.88 - 10, 40, kWhite, kBrownInk, 3, Align::Centre,
                   Typeface::SerifBold);
}

// Stage-themed pieces -------------------------------------------------------------------

void stageCard(Painter& p, const Entry& e) {
    const StageTheme& t = StageTheme::of(e.stage);
    double w = e.width, h = e.height, m = 10;
    p.dropShadow(m, m, w - 2 * m, h - 2 * m, 40, m);
    p.roundRect(m, m, w - 2 * m, h - 2 * m, 40);
    p.fill(t.primary.darker(0.35));
    // The picture's window inside the frame; the 130 pixels taken off its height make room for the
    // two captions. On a 400 by 600 card it is 348 by 450 and ends at y 476, with the number
    // centred at 504 and the title at 548.
    double ix = m + 16, iy = m + 16, iw = w - 2 * m - 32, ih = h - 2 * m - 130;
    cairo_save(p.cr());
    p.roundRect(ix, iy, iw, ih, 28);
    cairo_clip(p.cr());
    // Moves the origin to the window's corner, so the landscape can be drawn as a scene of its own
    // size from (0, 0) and the clip rounds it off. The restore has to come before the border,
    // whose outer half lies outside the clip.
    cairo_translate(p.cr(), ix, iy);
    SceneArt::landscape(p, t, iw, ih, false);
    cairo_restore(p.cr());
    p.roundRect(ix, iy, iw, ih, 28);
    p.stroke(t.accent, 5);
    p.roundRect(m, m, w - 2 * m, h - 2 * m, 40);
    p.stroke(t.accent.darker(0.2), 6);
    std::string number = "STAGE " + std::to_string(t.number);
    p.outlinedText(number, w / 2, h - m - 86, 30, t.accent.lighter(0.4), {0, 0, 0, 0.6}, 2);
    double size = p.fitSize(t.title, w - 80, 50, Typeface::SerifBold);
    p.outlinedText(t.title, w / 2, h - m - 42, size, kWhite, t.primary.darker(0.6), 3,
                   Align::Centre, Typeface::SerifBold);
}

// Apart from its size the tile depends only on the stage and carries no level number, so one
// picture can serve every level of a stage.
void levelTile(Painter& p, const Entry& e) {
    const StageTheme& t = StageTheme::of(e.stage);
    double w = e.width, h = e.height, m = 4;
    p.dropShadow(m, m, w - 2 * m, h - 2 * m, h * 0.26, m);
    UiArt::buttonFace(p, m, m * 0.6, w - 2 * m, h - 2 * m, h * 0.26, t.primary);
    p.roundRect(m + 6, m + 5, w - 2 * m - 12, h - 2 * m - 16, h * 0.2);
    p.stroke(t.accent.withAlpha(0.8), 2);
}

void mapStars(Painter& p, const Entry& e) {
    const StageTheme& t = StageTheme::of(e.stage);
    double w = e.width, h = e.height, m = 5;
    // The panel's style follows the brightness of the stage's own panel colour, with 0.5 as the
    // dividing line.
    UiArt::panel(p, m, m, w - 2 * m, h - 2 * m, t.panel.luminance() > 0.5 ? "light" : "dark");
    // The count sits 20 right of the centre, 5 (tall panel: 25) under it.
    double slotY = h / 2 + (h > 140 ? 25 : 5);
    // The map's background already names the stage; the tall panel says what it counts.
    if (h > 140) {
        const std::string caption = "Stage Stars";
        double size = p.fitSize(caption, w - 60, 34, Typeface::SerifBold);
        p.outlinedText(caption, w / 2, h * 0.27, size, kWhite, t.primary.darker(0.5), 2.5,
                       Align::Centre, Typeface::SerifBold);
    }
    // The dark slot runs from 40 left to 100 right of the centre, and the star from 112 to 48 left
    // of it, 8 pixels clear. In a panel 200 high slotY is 125, so the slot spans y 95 to 155,
    // under the caption at 54. The offsets are tied to where the count is laid.
    p.roundRect(w / 2 - 40, slotY - 30, 140, 60, 30);
    p.fill({0, 0, 0, 0.55});
    SymbolPainter::draw(p, "star", w / 2 - 80, slotY, 64);
}

void textPanel(Painter& p, const Entry& e) {
    const StageTheme& t = StageTheme::of(e.stage);
    double w = e.width, h = e.height, m = 6;
    bool light = t.panel.luminance() > 0.5;
    p.dropShadow(m, m, w - 2 * m, h - 2 * m, 30, m);
    p.roundRect(m, m, w - 2 * m, h - 2 * m, 30);
    p.fill(t.primary.darker(0.3));
    p.roundRect(m + 10, m + 10, w - 2 * m - 20, h - 2 * m - 20, 22);
    // A light panel is brightened strongly at the top, a dark one only slightly, so that it stays
    // dark behind its ink.
    p.fillVertical(m, h - m, t.panel.lighter(light ? 0.3 : 0.08), t.panel.darker(0.08));
    // Faint ruled lines, as on writing paper, well below the text's contrast.
    for (double y = m + 60; y < h - m - 20; y += 58) {
        // Ruled lines come every 58 pixels from y 66 and stop short of the lower border: a panel
        // 300 high gets them at 66, 124, 182 and 240.
        cairo_new_path(p.cr());
        cairo_move_to(p.cr(), m + 30, y);
        cairo_line_to(p.cr(), w - m - 30, y);
        p.stroke(t.ink.withAlpha(0.08), 2);
    }
    p.roundRect(m + 10, m + 10, w - 2 * m - 20, h - 2 * m - 20, 22);
    p.stroke(t.accent.withAlpha(0.9), 3);
    // A small star in each corner, 30 pixels from both edges and so inside the border line.
    for (double cx : {m + 24.0, w - m - 24}) {
        for (double cy : {m + 24.0, h - m - 24}) {
            p.star(cx, cy, 9);
            p.fill(t.accent);
        }
    }
}

void fieldPanel(Painter& p, const Entry& e) {
    const StageTheme& t = StageTheme::of(e.stage);
    double w = e.width, h = e.height, m = 4;
    // Typed letters are white (red when wrong), so the field is dark on every stage.
    p.roundRect(m, m, w - 2 * m, h - 2 * m, h * 0.3);
    p.fill(t.primary.darker(0.25));
    // Two nested shapes: the stage's colour outside, a dark face 6 pixels further in, so the stage
    // still shows as a frame around the field.
    p.roundRect(m + 6, m + 6, w - 2 * m - 12, h - 2 * m - 12, h * 0.24);
    p.fillVertical(m, h - m, Rgba::bytes(18, 18, 24), Rgba::bytes(44, 42, 50));
    p.roundRect(m + 6, m + 6, w - 2 * m - 12, h - 2 * m - 12, h * 0.24);
    p.stroke(t.accent.withAlpha(0.8), 2);
    SymbolPainter::draw(p, "quill", w - 28, h / 2, h * 0.34);
}

void wpmPanel(Painter& p, const Entry& e) {
    const StageTheme& t = StageTheme::of(e.stage);
    double w = e.width, h = e.height, m = 4;
    // The speed is written in the stage's paragraph colour, hence the paragraph's panel.
    p.roundRect(m, m, w - 2 * m, h - 2 * m, h * 0.3);
    p.fill(t.primary.darker(0.3));
    p.roundRect(m + 5, m + 5, w - 2 * m - 10, h - 2 * m - 10, h * 0.25);
    p.fill(t.panel);
    // The label stays small and close to the top edge, leaving the middle of the panel free for
    // the figure itself.
    p.text("WPM", w / 2, m + 14, 12, t.ink.withAlpha(0.7), Align::Centre, Typeface::SansBold);
}

// The lock takes the smaller of the full width and 90 percent of the height: 54 in an 80 by 60
// frame, 40 in a 40 by 100 one. Multiplying the width by 1.0 makes it a double, since std::min
// needs both arguments of one type.
void stageLock(Painter& p, const Entry& e) {
    SymbolPainter::draw(p, "lock", e.width / 2.0, e.height / 2.0,
                        std::min(e.width * 1.0, e.height * 0.9));
}

// The typing coach's keyboard: the plate it sits on, the caps (any width: the caller sizes
// the frame), a white lit cap the game tints (gold for the next key, red for a wrong one)
// and a white finger marker tinted per finger.
void keyboardPart(Painter& p, const Entry& e) {
    const double w = e.width, h = e.height;
    const std::string part = e.param("part", "cap");
    if (part == "board") {
        // Opaque: the software renderer copies it rather than blending it.
        p.roundRect(1, 1, w - 2, h - 2, 8);
        p.fillVertical(0, h, Rgba::bytes(46, 52, 64), Rgba::bytes(26, 30, 38));
        p.roundRect(1, 1, w - 2, h - 2, 8);
        p.stroke(Rgba::bytes(120, 130, 150, 200), 2);
        return;
    }
    if (part == "finger") {
        const double r = std::min(w, h) / 2 - 1.5;
        p.circle(w / 2, h / 2, r);
        p.fill(kWhite, true);
        p.stroke(Rgba::bytes(30, 30, 40, 220), 2);
        return;
    }
    // Corners grow with the cap up to a height of about 39 and then stay at 7. The lit cap uses
    // the same radius so that it fits over the plain one.
    const double radius = std::min(7.0, h * 0.18);
    if (part == "lit") {
        // Drawn between the cap and its legend: a bright face with a strong rim.
        p.roundRect(1, 1, w - 2, h - 2, radius);
        // Partly transparent, so the cap's shading still shows through the light; the solid rim
        // keeps the shape clear.
        p.fill(kWhite.withAlpha(0.78));
        p.roundRect(2, 2, w - 4, h - 4, radius);
        p.stroke(kWhite, 3);
        return;
    }
    // A cap: the dark skirt below, the lighter face inset toward the top.
    const double skirt = std::max(3.0, h * 0.1);
    // The grey body fills the frame and the face covers all but its lowest strip. At a height of
    // 40 the skirt is 4, the face ends at y 35 and the body at 39.5. Any part not handled above
    // also ends up here as a cap.
    p.roundRect(0.5, 0.5, w - 1, h - 1, radius);
    p.fill(Rgba::bytes(150, 152, 160));
    p.roundRect(2.5, 1.5, w - 5, h - 2.5 - skirt, radius * 0.8);
    p.fillVertical(1.5, h - skirt, Rgba::bytes(250, 250, 252), Rgba::bytes(222, 224, 230));
    p.roundRect(0.5, 0.5, w - 1, h - 1, radius);
    p.stroke(Rgba::bytes(90, 94, 104), 1.2);
}

using PaintFn = std::function<void(Painter&, const Entry&)>;

// Maps an entry's kind to its painter. The table is built on the first call and then kept, so the
// reference stays valid for the rest of the run. A new painter can be reached only once it has a
// row here.
const std::map<std::string, PaintFn>& painters() {
    static const std::map<std::string, PaintFn> table = {
        {"button", pill},
        {"round", roundButton},
        {"tilebutton", tileButton},
        {"icon", icon},
        {"panel", framedPanel},
        {"strip", strip},
        {"plank", plank},
        {"pack", packPlank},
        {"bar", bar},
        {"pointer", pointer},
        {"arrow", arrowPointer},
        {"dot", dot},
        {"mark", triangleMark},
        {"checkbox", checkbox},
        {"avatar", avatar},
        {"avatarframe", avatarFrame},
        {"cell", friendCell},
        {"bubble", bubble},
        {"card", card},
        {"upperbar", upperBar},
        {"lowerbar", lowerBar},
        {"starpanel", starPanel},
        {"timer", timerPanel},
        {"loading", loading},
        {"powerup", powerupPart},
        {"shoppanel", shopPanel},
        {"stagecard", stageCard},
        {"leveltile", levelTile},
        {"mapstars", mapStars},
        {"textpanel", textPanel},
        {"fieldpanel", fieldPanel},
        {"wpmpanel", wpmPanel},
        {"stagelock", stageLock},
        {"keyboard", keyboardPart},
    };
    return table;
}

}  // namespace

// Draws a raised button: a dark shape shifted down by the lip's depth, the shaded face over it, a
// rim, and a pale gloss on the upper half. At a height of 100 the face covers 0 to 88, the lip
// shows from 88 to 100 and the gloss lies between 7 and about 42. Whatever goes on the button
// should be centred on the face, not on the full height. It casts no shadow; callers draw that
// first.
void UiArt::buttonFace(Painter& p, double x, double y, double w, double h, double radius,
                       const Rgba& colour) {
    double depth = h * 0.12;
    p.roundRect(x, y + depth, w, h - depth, radius);
    p.fill(colour.darker(0.42));
    p.roundRect(x, y, w, h - depth, radius);
    p.fillVertical(y, y + h - depth, colour.lighter(0.28), colour.darker(0.06));
    p.roundRect(x, y, w, h - depth, radius);
    p.stroke(colour.darker(0.45), std::max(1.5, h * 0.035));
    p.roundRect(x + w * 0.05, y + h * 0.07, w * 0.9, (h - depth) * 0.4, radius * 0.8);
    p.fill({1, 1, 1, 0.2});
}

// Centres a symbol and a text as one group in the given box. Without a text the symbol stands
// alone in the middle, and with neither nothing is drawn. The outline of the text is a darkened
// form of the button's colour.
void UiArt::caption(Painter& p, const std::string& text, const std::string& symbol, double x,
                    double y, double w, double h, const Rgba& fill) {
    Rgba rim = fill.darker(0.55);
    double symSize = symbol.empty() ? 0 : h * 0.62;
    if (text.empty()) {
        if (!symbol.empty()) SymbolPainter::draw(p, symbol, x + w / 2, y + h / 2, symSize, kWhite);
        return;
    }
    double gap = symbol.empty() ? 0 : h * 0.16;
    // The symbol and gap come off the width before the text is fitted, so the group keeps to 84
    // percent of the box. In a box of 300 by 80 the symbol takes 49.6 and the gap 12.8, leaving
    // 189.6 for the text.
    double size = p.fitSize(text, w * 0.84 - symSize - gap, h * 0.5, Typeface::SansBold);
    double textW = p.textWidth(text, size, Typeface::SansBold);
    // Needs the text's width at its final size, hence the measuring after the fit. In the same box
    // a text 120 wide makes a group of 182.4, so the symbol starts 58.8 from the left and the text
    // 121.2.
    double left = x + (w - (symSize + gap + textW)) / 2;
    if (!symbol.empty())
        SymbolPainter::draw(p, symbol, left + symSize / 2, y + h / 2, symSize, kWhite);
    p.outlinedText(text, left + symSize + gap, y + h / 2, size, kWhite, rim, size * 0.07,
                   Align::Left);
}

// Draws a framed panel: shadow, dark rim, shaded face, a thin trim line and a stud in each corner.
// The style picks four colours, and an unknown name gets the parchment ones instead of failing.
void UiArt::panel(Painter& p, double x, double y, double w, double h, const std::string& style) {
    double r = std::min(w, h) * 0.07;
    p.dropShadow(x, y, w, h, r, std::max(4.0, r * 0.3));
    Rgba top, bottom, rim, trim;
    if (style == "wood") {
        top = Rgba::bytes(150, 96, 56), bottom = Rgba::bytes(104, 62, 36);
        rim = Rgba::bytes(64, 36, 20), trim = Rgba::bytes(240, 190, 100);
    } else if (style == "night") {
        top = Rgba::bytes(58, 62, 112), bottom = Rgba::bytes(28, 30, 62);
        rim = Rgba::bytes(16, 16, 36), trim = Rgba::bytes(240, 200, 110);
    } else if (style == "dark") {
        top = Rgba::bytes(88, 58, 46), bottom = Rgba::bytes(46, 30, 26);
        rim = Rgba::bytes(26, 16, 12), trim = Rgba::bytes(240, 196, 100);
    } else if (style == "light") {
        top = Rgba::bytes(255, 252, 240), bottom = Rgba::bytes(230, 224, 204);
        rim = Rgba::bytes(120, 90, 60), trim = Rgba::bytes(200, 160, 80);
    } else {
        top = Rgba::bytes(255, 246, 220), bottom = Rgba::bytes(236, 214, 168);
        rim = Rgba::bytes(130, 84, 44), trim = Rgba::bytes(200, 150, 70);
    }
    p.roundRect(x, y, w, h, r);
    p.fill(rim);
    // The rim's thickness, which also sets the spacing of everything inside it. It stays at 5
    // while the shorter side is below about 238; a 600 by 400 panel has 8.4.
    double b = std::max(5.0, r * 0.3);
    p.roundRect(x + b, y + b, w - 2 * b, h - 2 * b, r * 0.8);
    p.fillVertical(y, y + h, top, bottom);
    // The grain goes on before the trim and studs, so these lie on top of the wood.
    if (style == "wood") woodGrain(p, x + b, y + b, w - 2 * b, h - 2 * b, top);
    p.roundRect(x + b * 2.2, y + b * 2.2, w - 4.4 * b, h - 4.4 * b, r * 0.6);
    p.stroke(trim.withAlpha(0.85), std::max(2.0, b * 0.35));
    // At 3.6 rims from the edges the studs sit inside the trim line, which runs at 2.2.
    for (double cx : {x + b * 3.6, x + w - b * 3.6}) {
        for (double cy : {y + b * 3.6, y + h - b * 3.6}) {
            p.circle(cx, cy, b * 0.55);
            p.fill(trim);
        }
    }
}

// Returns false and draws nothing when the kind has no painter, so it is up to the caller to
// report it. True only means that a painter ran: an unknown style or part falls back to a default
// look without notice.
bool UiArt::paint(Painter& p, const Entry& entry) {
    auto it = painters().find(entry.kind);
    if (it == painters().end()) return false;
    it->second(p, entry);
    return true;
}

}  // namespace assetgen
