/*
 * Draws a cartoon person as a stack of shapes placed by fractions of the requested height, so one
 * drawing serves different picture sizes. The entry's kind leads to a single figure, optionally on
 * a name card, or to two people on a shared shadow, and both ways end in person(). There the parts
 * go on from back to front: legs and long hair, then arms, robe, hands and head. Changing that
 * order would expose the joints.
 */
#include "FigureArt.h"

#include <cmath>

#include "SymbolPainter.h"

namespace assetgen {

namespace {

const Rgba kSkin = Rgba::bytes(242, 204, 164);
const Rgba kOutline = Rgba::bytes(60, 40, 30);

struct Look {
    Rgba robe, trim, hair, legs;
};

Look lookOf(bool female) {
    if (female) {
        return {Rgba::bytes(30, 150, 120), Rgba::bytes(246, 196, 48), Rgba::bytes(150, 70, 30),
                Rgba::bytes(30, 150, 120)};
    }
    return {Rgba::bytes(52, 110, 196), Rgba::bytes(246, 196, 48), Rgba::bytes(70, 44, 28),
            Rgba::bytes(110, 76, 50)};
}

void limb(Painter& p, double x0, double y0, double x1, double y1, double width, const Rgba& c) {
    cairo_new_path(p.cr());
    cairo_move_to(p.cr(), x0, y0);
    cairo_line_to(p.cr(), x1, y1);
    // The wider line underneath leaves an outline of 2 units on both sides of the limb, so it has
    // to be drawn first.
    p.stroke(kOutline, width + 4);
    cairo_new_path(p.cr());
    cairo_move_to(p.cr(), x0, y0);
    cairo_line_to(p.cr(), x1, y1);
    p.stroke(c, width);
}

void head(Painter& p, double cx, double cy, double r, const Look& look, bool female,
          bool lookLeft) {
    (void)female;
    p.circle(cx, cy, r);
    p.fill(kSkin, true);
    p.stroke(kOutline, 3);
    cairo_new_path(p.cr());
    // The arc runs over the top of the skull, and closing it draws a straight hairline about 0.26
    // r above the centre. The eyes, 0.1 r below the centre, stay clear of it.
    cairo_arc(p.cr(), cx, cy - r * 0.1, r * 1.02, M_PI * 1.05, M_PI * 1.95);
    cairo_close_path(p.cr());
    p.fill(look.hair);
    // Only the eyes, cheeks and mouth shift; skull and hair stay put, which reads as a turned
    // head. The outermost cheek then reaches 0.93 r from the centre, still inside the face.
    double look_dx = lookLeft ? -r * 0.22 : 0;
    for (double side : {-1.0, 1.0}) {
        p.circle(cx + side * r * 0.36 + look_dx, cy + r * 0.1, r * 0.1);
        p.fill(kOutline);
        p.circle(cx + side * r * 0.5 + look_dx, cy + r * 0.38, r * 0.12);
        p.fill(Rgba::bytes(240, 130, 120, 120));
    }
    cairo_new_path(p.cr());
    cairo_arc(p.cr(), cx + look_dx, cy + r * 0.36, r * 0.3, M_PI * 0.15, M_PI * 0.85);
    p.stroke(kOutline, 3);
}

void pair(Painter& p, const Entry& e) {
    double w = e.width, h = e.height;
    p.ellipse(w / 2, h - 18, w * 0.42, 16);
    p.fill({0, 0, 0, 0.25});
    FigureArt::person(p, w * 0.32, h - 20, h * 0.92, false, false, false);
    FigureArt::person(p, w * 0.68, h - 20, h * 0.88, true, true, false);
}

void figure(Painter& p, const Entry& e) {
    double w = e.width, h = e.height;
    bool female = e.param("who") == "female";
    bool side = e.param("pose") == "side";
    if (e.param("frame") == "card") {
        p.roundRect(6, 6, w - 12, h - 12, 30);
        p.fillVertical(0, h, Rgba::bytes(255, 248, 230), Rgba::bytes(236, 214, 170), true);
        p.stroke(Rgba::bytes(150, 100, 50), 5);
        std::string name = female ? "Scribe Mira" : "Scribe Tobin";
        double size = p.fitSize(name, w - 40, 30, Typeface::SerifBold);
        p.text(name, w / 2, 40, size, Rgba::bytes(120, 60, 30), Align::Centre, Typeface::SerifBold);
        FigureArt::person(p, w / 2, h - 24, h * 0.8, female, false, false);
        return;
    }
    // The side pose sets both the wave and the leftward look; the card above shows the front view
    // whatever `pose` says.
    FigureArt::person(p, w / 2, h - 6, h * 0.96, female, side, side);
}

}  // namespace

void FigureArt::person(Painter& p, double cx, double footY, double height, bool female, bool wave,
                       bool lookLeft) {
    Look look = lookOf(female);
    double u = height;
    // The female robe ends 0.06 of the height above the feet, so no legs are drawn; the male one
    // ends at 0.3. Leg tops start 4 units above the hem so that the robe, painted later, covers
    // them.
    double shoulderY = footY - u * 0.7, hemY = footY - (female ? u * 0.06 : u * 0.3);
    double shoulder = u * 0.15, hem = female ? u * 0.25 : u * 0.2;
    if (!female) {
        limb(p, cx - u * 0.07, hemY - 4, cx - u * 0.08, footY - u * 0.03, u * 0.07, look.legs);
        limb(p, cx + u * 0.07, hemY - 4, cx + u * 0.08, footY - u * 0.03, u * 0.07, look.legs);
    }
    for (double side : {-1.0, 1.0}) {
        // The shoes reach 0.01 of the height below `footY`, so callers have to leave that much
        // room under the feet.
        p.ellipse(cx + side * u * 0.09, footY - u * 0.02, u * 0.07, u * 0.03);
        p.fill(Rgba::bytes(80, 50, 30));
    }
    double headY = shoulderY - u * 0.12, headR = u * 0.11;
    if (female) {
        // Long hair falls behind the shoulders; the robe hides it below the chin.
        p.roundRect(cx - headR * 1.2, headY - headR * 0.6, headR * 2.4, headR * 2.9, headR * 0.9);
        p.fill(look.hair);
    }
    // Arms first so the robe's shoulders cover their joints.
    double handY = shoulderY + u * 0.3;
    limb(p, cx - shoulder, shoulderY + u * 0.03, cx - shoulder - u * 0.08, handY, u * 0.07,
         look.robe.darker(0.1));
    double rightHandX = cx + shoulder + u * 0.08;
    // The right hand goes 0.16 u above the shoulder line when waving and 0.22 u below it
    // otherwise; in the second case a quill is drawn beside it.
    double rightHandY = wave ? shoulderY - u * 0.16 : handY - u * 0.08;
    limb(p, cx + shoulder, shoulderY + u * 0.03, rightHandX, rightHandY, u * 0.07,
         look.robe.darker(0.1));
    const double robe[] = {cx - shoulder, shoulderY, cx + shoulder, shoulderY,
                           cx + hem,      hemY,      cx - hem,      hemY};
    p.polygon(robe, 4);
    p.fillVertical(shoulderY, hemY, look.robe.lighter(0.15), look.robe.darker(0.15), true);
    p.stroke(kOutline, 3);
    cairo_new_path(p.cr());
    cairo_rectangle(p.cr(), cx - shoulder * 1.12, shoulderY + u * 0.2, shoulder * 2.24, u * 0.04);
    p.fill(look.trim);
    cairo_new_path(p.cr());
    cairo_move_to(p.cr(), cx, shoulderY + 2);
    cairo_line_to(p.cr(), cx, shoulderY + u * 0.14);
    p.stroke(look.trim, 4);
    for (double hx : {cx - shoulder - u * 0.08, rightHandX}) {
        // The left hand lies at cx - 0.23 u, so comparing with `cx` tells which height belongs to
        // which hand.
        double hy = hx < cx ? handY : rightHandY;
        p.circle(hx, hy, u * 0.04);
        p.fill(kSkin, true);
        p.stroke(kOutline, 2.5);
    }
    if (!wave)
        SymbolPainter::draw(p, "quill", rightHandX + u * 0.06, rightHandY - u * 0.1, u * 0.22);
    head(p, cx, headY, headR, look, female, lookLeft);
}

bool FigureArt::paint(Painter& p, const Entry& entry) {
    if (entry.kind == "figure") {
        figure(p, entry);
        return true;
    }
    if (entry.kind == "figures") {
        pair(p, entry);
        return true;
    }
    return false;
}

}  // namespace assetgen
