/*
 * Draws small pictograms by name: a table maps each name to a function that builds cairo paths in
 * a unit square and paints them through Ink, which picks natural colours or one flat colour. The
 * draw call sets up position and scale, renders the symbol into an offscreen group, then lays down
 * an optional shadow and the finished symbol. The group is what makes cut-outs possible, because
 * erasing inside it leaves the picture beneath untouched. Symbol functions therefore rely on being
 * called between the push and the pop of that group.
 */
#include "SymbolPainter.h"

#include <cmath>
#include <functional>
#include <map>

namespace assetgen {

namespace {

// Drawing inside one symbol, in a unit square centred on the origin (y down). In mono mode
// bodies take the mono colour and details are cut out of them.
struct Ink {
    // Held by reference, so an Ink must not outlive the painter; draw makes a fresh one for each
    // symbol.
    Painter& p;
    // Empty means natural colours; a value switches every method below to its mono branch.
    std::optional<Rgba> mono;

    cairo_t* cr() const { return p.cr(); }
    void body(const Rgba& natural, bool keep = false) { p.fill(mono ? *mono : natural, keep); }
    // Gradient from y0 to y1 in symbol units, normally the top and bottom of the shape. Mono drops
    // the gradient so that captions stay one flat colour.
    void shade(double y0, double y1, const Rgba& top, const Rgba& bottom) {
        if (mono) {
            p.fill(*mono);
        } else {
            p.fillVertical(y0, y1, top, bottom);
        }
    }
    // For parts lying on top of a body. In mono they would vanish in the body's own colour, so the
    // shape is erased instead and shows as a hole. The body must be painted first, or it would
    // fill the hole again.
    void detail(const Rgba& natural) {
        if (!mono) {
            p.fill(natural);
            return;
        }
        // The saved state brings back the normal operator; without it every later shape would
        // erase too.
        cairo_save(cr());
        cairo_set_operator(cr(), CAIRO_OPERATOR_CLEAR);
        cairo_fill(cr());
        cairo_restore(cr());
    }
    void line(const Rgba& natural, double width) { p.stroke(mono ? *mono : natural, width); }
    // The stroked counterpart of detail, for lines that must stay visible across a body.
    void cutLine(const Rgba& natural, double width) {
        if (!mono) {
            p.stroke(natural, width);
            return;
        }
        cairo_save(cr());
        cairo_set_operator(cr(), CAIRO_OPERATOR_CLEAR);
        // The colour has no effect under the clear operator; only the stroked area counts.
        p.stroke({0, 0, 0, 1}, width);
        cairo_restore(cr());
    }
    // Only in natural colours: highlights and rims that mono captions leave out.
    void extra(const Rgba& natural) {
        // The path has to be dropped even though nothing is painted, because cairo keeps it until
        // it is used or cleared and the next shape could pick it up.
        if (mono) {
            cairo_new_path(cr());
        } else {
            p.fill(natural);
        }
    }
    // Outlines and rims go through here. In mono the body's silhouette is enough, and the unused
    // path is discarded as in extra.
    void extraLine(const Rgba& natural, double width) {
        if (mono) {
            cairo_new_path(cr());
        } else {
            p.stroke(natural, width);
        }
    }
};

const Rgba kGold = Rgba::bytes(250, 200, 50);
const Rgba kGoldDark = Rgba::bytes(196, 130, 20);
const Rgba kSteel = Rgba::bytes(150, 160, 170);
const Rgba kSteelDark = Rgba::bytes(80, 88, 96);
const Rgba kWood = Rgba::bytes(160, 102, 52);
const Rgba kWhite = Rgba::bytes(255, 255, 255);
// Alpha 150 of 255 is about 59 percent, so the body colour still shows through the highlights.
const Rgba kShine = Rgba::bytes(255, 255, 255, 150);

// Replaces the current path by a single segment and leaves it unpainted; the caller strokes or
// cuts it.
void moveLine(cairo_t* cr, double x0, double y0, double x1, double y1) {
    cairo_new_path(cr);
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
}

void star(Ink& k) {
    k.p.star(0, 0.03, 0.5);
    k.shade(-0.5, 0.5, Rgba::bytes(255, 230, 90), kGold.darker(0.1));
    // The same outline is built a second time, now for the rim.
    k.p.star(0, 0.03, 0.5);
    k.extraLine(kGoldDark, 0.05);
    k.p.star(-0.02, 0.0, 0.2, 0.5);
    k.extra(kShine.withAlpha(0.35));
}

// Rim and inner disc are extras, so in mono only the full disc and the letter cut into it remain.
void coin(Ink& k) {
    k.p.circle(0, 0, 0.48);
    k.shade(-0.48, 0.48, Rgba::bytes(255, 222, 90), kGoldDark);
    k.p.circle(0, 0, 0.36);
    k.extraLine(kGoldDark.darker(0.1), 0.05);
    k.p.circle(0, 0, 0.33);
    k.extra(kGold);
    // A "Q" for Quillmoor struck into the face.
    cairo_new_path(k.cr());
    cairo_arc(k.cr(), 0, -0.02, 0.17, 0, 2 * M_PI);
    k.cutLine(kGoldDark, 0.08);
    moveLine(k.cr(), 0.06, 0.08, 0.2, 0.22);
    k.cutLine(kGoldDark, 0.08);
    k.p.ellipse(-0.2, -0.22, 0.1, 0.06);
    k.extra(kShine);
}

void diamond(Ink& k) {
    // Points are flat x, y pairs and the count passed to polygon is the number of points: ten
    // numbers here, five points.
    const double outline[] = {-0.48, -0.12, -0.26, -0.4, 0.26, -0.4, 0.48, -0.12, 0, 0.46};
    k.p.polygon(outline, 5);
    k.shade(-0.4, 0.46, Rgba::bytes(140, 240, 255), Rgba::bytes(20, 140, 220));
    // Repeats the first four outline points, so the lighter top ends exactly on the widest line of
    // the stone. Change both arrays together.
    const double crown[] = {-0.48, -0.12, -0.26, -0.4, 0.26, -0.4, 0.48, -0.12};
    k.p.polygon(crown, 4);
    k.extra(Rgba::bytes(200, 250, 255, 160));
    // The horizontal edge and the two facets that meet at the bottom tip share one path and are
    // cut in a single stroke.
    cairo_new_path(k.cr());
    cairo_move_to(k.cr(), -0.48, -0.12);
    cairo_line_to(k.cr(), 0.48, -0.12);
    cairo_move_to(k.cr(), -0.14, -0.12);
    cairo_line_to(k.cr(), 0, 0.46);
    cairo_line_to(k.cr(), 0.14, -0.12);
    k.cutLine(Rgba::bytes(20, 110, 180), 0.035);
    k.p.polygon(outline, 5);
    k.extraLine(Rgba::bytes(10, 90, 160), 0.04);
}

// Two mirrored curves, from the bottom tip up to the notch at (0, -0.2) and back down. Changing a
// control point on one side needs the same change with opposite x on the other.
void heart(Ink& k) {
    cairo_t* cr = k.cr();
    cairo_new_path(cr);
    cairo_move_to(cr, 0, 0.44);
    cairo_curve_to(cr, -0.62, 0.02, -0.42, -0.5, 0, -0.2);
    cairo_curve_to(cr, 0.42, -0.5, 0.62, 0.02, 0, 0.44);
    cairo_close_path(cr);
    k.shade(-0.45, 0.44, Rgba::bytes(255, 110, 120), Rgba::bytes(200, 30, 50));
    k.p.ellipse(-0.2, -0.16, 0.09, 0.06);
    k.extra(kShine);
}

void lock(Ink& k) {
    cairo_new_path(k.cr());
    // With y pointing down, the angles from pi to 2 pi trace the upper half of the circle, from
    // the left end to the right end, where the right leg continues.
    cairo_arc(k.cr(), 0, -0.12, 0.22, M_PI, 2 * M_PI);
    cairo_line_to(k.cr(), 0.22, 0.0);
    cairo_move_to(k.cr(), -0.22, -0.12);
    cairo_line_to(k.cr(), -0.22, 0.0);
    k.line(kSteelDark, 0.11);
    // Painted after the shackle, whose legs reach down to y = 0, so that the body's top edge at
    // -0.04 covers their ends.
    k.p.roundRect(-0.38, -0.04, 0.76, 0.54, 0.1);
    k.shade(-0.04, 0.5, Rgba::bytes(255, 210, 80), kGoldDark);
    k.p.circle(0, 0.16, 0.08);
    k.detail(Rgba::bytes(90, 60, 20));
    // Overlaps the round hole above it; in mono both are erased and join into one keyhole.
    k.p.roundRect(-0.03, 0.18, 0.06, 0.17, 0.03);
    k.detail(Rgba::bytes(90, 60, 20));
}

void gear(Ink& k) {
    cairo_t* cr = k.cr();
    cairo_new_path(cr);
    const int teeth = 8;
    // Four points per tooth, 32 in all and 11.25 degrees apart. Points 0 and 1 lie on the outer
    // radius 0.48, points 2 and 3 on the inner 0.36, then the pattern repeats, giving a flat tooth
    // and a flat gap each time.
    for (int i = 0; i < teeth * 4; ++i) {
        double a = i * M_PI * 2 / (teeth * 4);
        double r = (i % 4 == 0 || i % 4 == 1) ? 0.48 : 0.36;
        double x = r * std::cos(a), y = r * std::sin(a);
        if (i == 0) {
            cairo_move_to(cr, x, y);
        } else {
            cairo_line_to(cr, x, y);
        }
    }
    cairo_close_path(cr);
    k.shade(-0.48, 0.48, Rgba::bytes(210, 215, 220), kSteelDark);
    k.p.circle(0, 0, 0.15);
    k.detail(Rgba::bytes(60, 64, 70));
}

// Handle and frame are one open stroke, with the basket painted over it. No part is a detail, so
// the mono cart has no holes cut into it.
void cart(Ink& k) {
    cairo_t* cr = k.cr();
    cairo_new_path(cr);
    cairo_move_to(cr, -0.48, -0.32);
    cairo_line_to(cr, -0.32, -0.32);
    cairo_line_to(cr, -0.2, 0.16);
    cairo_line_to(cr, 0.34, 0.16);
    k.line(kSteelDark, 0.07);
    const double basket[] = {-0.28, -0.2, 0.46, -0.2, 0.36, 0.08, -0.2, 0.08};
    k.p.polygon(basket, 4);
    k.body(Rgba::bytes(240, 150, 40));
    k.p.circle(-0.14, 0.34, 0.08);
    k.body(kSteelDark);
    k.p.circle(0.28, 0.34, 0.08);
    k.body(kSteelDark);
}

void play(Ink& k) {
    // The corners average to x = -0.04, so the triangle's weight sits near the middle although its
    // tip reaches further right than its base reaches left.
    const double t[] = {-0.26, -0.38, 0.4, 0, -0.26, 0.38};
    k.p.polygon(t, 3);
    k.body(kWhite);
}

void pause(Ink& k) {
    k.p.roundRect(-0.3, -0.36, 0.2, 0.72, 0.05);
    k.body(kWhite);
    k.p.roundRect(0.1, -0.36, 0.2, 0.72, 0.05);
    k.body(kWhite);
}

void replay(Ink& k) {
    cairo_new_path(k.cr());
    // Sweeps 1.8 pi, or 324 degrees, which leaves a gap of 36 degrees at the top.
    cairo_arc(k.cr(), 0, 0.02, 0.32, -M_PI * 0.35, M_PI * 1.45);
    k.line(kWhite, 0.12);
    // The arrowhead covers the start of the arc, near (0.15, -0.27).
    const double head[] = {0.08, -0.46, 0.36, -0.3, 0.12, -0.1};
    k.p.polygon(head, 3);
    k.body(kWhite);
}

void next(Ink& k) {
    const double a[] = {-0.42, -0.34, 0.02, 0, -0.42, 0.34};
    k.p.polygon(a, 3);
    k.body(kWhite);
    // Starts at x = -0.02 while the first triangle ends at 0.02, so the two touch and read as one
    // sign.
    const double b[] = {-0.02, -0.34, 0.42, 0, -0.02, 0.34};
    k.p.polygon(b, 3);
    k.body(kWhite);
}

// Roof and walls merge into one silhouette in mono; the door is a detail and stays visible as a
// hole.
void home(Ink& k) {
    const double roof[] = {-0.46, 0.0, 0, -0.42, 0.46, 0.0};
    k.p.polygon(roof, 3);
    k.body(Rgba::bytes(220, 70, 60));
    k.p.roundRect(-0.3, -0.04, 0.6, 0.46, 0.04);
    k.body(Rgba::bytes(250, 240, 220));
    k.p.roundRect(-0.08, 0.14, 0.16, 0.28, 0.03);
    k.detail(kWood);
}

void back(Ink& k) {
    const double a[] = {-0.44, 0,    -0.04, -0.38, -0.04, -0.14, 0.42,
                        -0.14, 0.42, 0.14,  -0.04, 0.14,  -0.04, 0.38};
    k.p.polygon(a, 7);
    k.body(kWhite);
}

// Both bars belong to one path, so a translucent mono colour is laid down once where they cross,
// not twice.
void closeX(Ink& k) {
    cairo_new_path(k.cr());
    cairo_move_to(k.cr(), -0.3, -0.3);
    cairo_line_to(k.cr(), 0.3, 0.3);
    cairo_move_to(k.cr(), 0.3, -0.3);
    cairo_line_to(k.cr(), -0.3, 0.3);
    k.line(kWhite, 0.16);
}

void check(Ink& k) {
    cairo_new_path(k.cr());
    cairo_move_to(k.cr(), -0.36, 0.0);
    cairo_line_to(k.cr(), -0.1, 0.28);
    cairo_line_to(k.cr(), 0.38, -0.3);
    k.line(Rgba::bytes(60, 190, 70), 0.16);
}

void plus(Ink& k) {
    cairo_new_path(k.cr());
    cairo_move_to(k.cr(), 0, -0.34);
    cairo_line_to(k.cr(), 0, 0.34);
    cairo_move_to(k.cr(), -0.34, 0);
    cairo_line_to(k.cr(), 0.34, 0);
    k.line(kWhite, 0.16);
}

// Shared by clock and freeze. The face is a detail over the larger rim disc, so in mono it becomes
// a hole with a ring 0.1 wide around it. The hands must come after that cut, or it would erase
// them.
void clockFace(Ink& k, const Rgba& rim, const Rgba& face) {
    k.p.circle(0, 0, 0.46);
    k.body(rim);
    k.p.circle(0, 0, 0.36);
    k.detail(face);
    cairo_new_path(k.cr());
    cairo_move_to(k.cr(), 0, 0);
    cairo_line_to(k.cr(), 0, -0.26);
    cairo_move_to(k.cr(), 0, 0);
    cairo_line_to(k.cr(), 0.18, 0.08);
    k.line(Rgba::bytes(50, 50, 60), 0.07);
}

void clock(Ink& k) {
    clockFace(k, Rgba::bytes(220, 80, 60), Rgba::bytes(255, 250, 240));
}

void snowflake(Ink& k) {
    cairo_t* cr = k.cr();
    cairo_new_path(cr);
    // Six arms, 60 degrees apart, all collected in one path and stroked once at the end.
    for (int i = 0; i < 6; ++i) {
        double a = i * M_PI / 3;
        double c = std::cos(a), s = std::sin(a);
        cairo_move_to(cr, 0, 0);
        cairo_line_to(cr, 0.46 * c, 0.46 * s);
        // Two twigs per arm, leaving it 0.26 from the centre at 0.6 radians, about 34 degrees, to
        // either side.
        for (double side : {-1.0, 1.0}) {
            double b = a + side * 0.6;
            cairo_move_to(cr, 0.26 * c, 0.26 * s);
            cairo_line_to(cr, 0.26 * c + 0.14 * std::cos(b), 0.26 * s + 0.14 * std::sin(b));
        }
    }
    k.line(Rgba::bytes(120, 200, 250), 0.07);
}

// Reuses the clock and the snowflake: the flake is shrunk to 45 percent and placed as a badge at
// the lower right. The inner save and restore keep that transform from leaking into whatever is
// drawn next.
void freeze(Ink& k) {
    clockFace(k, Rgba::bytes(80, 170, 230), Rgba::bytes(225, 245, 255));
    cairo_save(k.cr());
    cairo_translate(k.cr(), 0.28, 0.28);
    cairo_scale(k.cr(), 0.45, 0.45);
    k.p.circle(0, 0, 0.5);
    // Separates the flake from the clock in natural colours; in mono it is left out, since it is
    // an extra.
    k.extra(Rgba::bytes(255, 255, 255));
    snowflake(k);
    cairo_restore(k.cr());
}

void bomb(Ink& k) {
    cairo_new_path(k.cr());
    cairo_move_to(k.cr(), 0.16, -0.26);
    cairo_curve_to(k.cr(), 0.26, -0.44, 0.36, -0.36, 0.4, -0.46);
    k.line(Rgba::bytes(150, 110, 70), 0.06);
    k.p.star(0.42, -0.44, 0.12, 0.4);
    k.extra(Rgba::bytes(255, 190, 40));
    k.p.roundRect(0.04, -0.3, 0.18, 0.12, 0.03);
    k.body(Rgba::bytes(90, 90, 100));
    // Comes after the fuse and the cap, so the ball hides the cap's lower edge. Its top and bottom
    // are 0.1 minus and plus 0.36, which gives the gradient range of -0.26 to 0.46 below.
    k.p.circle(-0.06, 0.1, 0.36);
    k.shade(-0.26, 0.46, Rgba::bytes(90, 90, 110), Rgba::bytes(20, 20, 30));
    k.p.ellipse(-0.18, -0.02, 0.08, 0.06);
    k.extra(kShine);
}

// Pot, neck and feather are all bodies and form one silhouette in mono; only the label is left out
// there.
void inkpot(Ink& k) {
    k.p.roundRect(-0.32, -0.06, 0.64, 0.5, 0.12);
    k.shade(-0.06, 0.44, Rgba::bytes(70, 90, 190), Rgba::bytes(30, 30, 110));
    k.p.roundRect(-0.16, -0.2, 0.32, 0.16, 0.04);
    k.body(Rgba::bytes(60, 60, 80));
    // The quill standing in the pot.
    cairo_new_path(k.cr());
    cairo_move_to(k.cr(), 0.02, -0.12);
    cairo_curve_to(k.cr(), 0.2, -0.3, 0.4, -0.42, 0.46, -0.5);
    cairo_curve_to(k.cr(), 0.3, -0.48, 0.08, -0.34, 0.02, -0.12);
    k.body(Rgba::bytes(250, 250, 240));
    k.p.roundRect(-0.22, 0.08, 0.16, 0.22, 0.05);
    k.extra(Rgba::bytes(255, 255, 255, 90));
}

// The blades mirror each other about y = 0 and cross near x = 0.05, which is why the pivot sits at
// 0.04. It is painted last to lie on top of both.
void scissors(Ink& k) {
    cairo_new_path(k.cr());
    cairo_move_to(k.cr(), -0.1, 0.12);
    cairo_line_to(k.cr(), 0.46, -0.34);
    cairo_move_to(k.cr(), -0.1, -0.12);
    cairo_line_to(k.cr(), 0.46, 0.34);
    k.line(kSteel, 0.1);
    for (double y : {-0.2, 0.2}) {
        cairo_new_path(k.cr());
        cairo_arc(k.cr(), -0.28, y, 0.14, 0, 2 * M_PI);
        k.line(Rgba::bytes(220, 60, 60), 0.09);
    }
    k.p.circle(0.04, 0, 0.05);
    k.body(kSteelDark);
}

void hammer(Ink& k) {
    cairo_save(k.cr());
    // The hammer is described upright and turned as a whole. A negative angle is counter-clockwise
    // on screen with y down, so the head leans left by 36 degrees.
    cairo_rotate(k.cr(), -M_PI / 5);
    k.p.roundRect(-0.06, -0.2, 0.12, 0.68, 0.05);
    k.body(kWood);
    // Covers the top of the handle: the handle starts at -0.2 and the head ends at -0.18.
    k.p.roundRect(-0.32, -0.44, 0.64, 0.26, 0.05);
    k.shade(-0.44, -0.18, Rgba::bytes(200, 205, 210), kSteelDark);
    cairo_restore(k.cr());
}

void bucket(Ink& k) {
    cairo_new_path(k.cr());
    cairo_arc(k.cr(), 0, -0.14, 0.34, M_PI, 2 * M_PI);
    k.line(kSteelDark, 0.05);
    const double pail[] = {-0.38, -0.14, 0.38, -0.14, 0.28, 0.44, -0.28, 0.44};
    k.p.polygon(pail, 4);
    k.shade(-0.14, 0.44, Rgba::bytes(190, 200, 210), Rgba::bytes(110, 120, 130));
    // The water surface has the pail's upper half-width of 0.38. As a detail it turns into an open
    // mouth in mono.
    k.p.ellipse(0, -0.14, 0.38, 0.08);
    k.detail(Rgba::bytes(70, 160, 240));
    // A drop leaving the pail.
    cairo_new_path(k.cr());
    cairo_move_to(k.cr(), 0.4, 0.02);
    cairo_curve_to(k.cr(), 0.5, 0.16, 0.48, 0.26, 0.4, 0.26);
    cairo_curve_to(k.cr(), 0.32, 0.26, 0.32, 0.14, 0.4, 0.02);
    k.extra(Rgba::bytes(70, 160, 240));
}

void flash(Ink& k) {
    const double bolt[] = {0.1, -0.5, -0.3, 0.06, -0.04, 0.06, -0.14, 0.5, 0.32, -0.1, 0.06, -0.1};
    k.p.polygon(bolt, 6);
    k.shade(-0.5, 0.5, Rgba::bytes(255, 240, 120), Rgba::bytes(250, 160, 20));
    k.p.polygon(bolt, 6);
    k.extraLine(Rgba::bytes(200, 110, 10), 0.04);
}

// Builds a leaf standing on the origin with its tip at (0, -length), and leaves the path for the
// caller to paint. The width only places the control points: the leaf bulges to about 0.6 of it on
// each side, so 0.22 gives roughly 0.13.
void leafShape(cairo_t* cr, double length, double width) {
    cairo_new_path(cr);
    cairo_move_to(cr, 0, 0);
    cairo_curve_to(cr, width, -length * 0.3, width * 0.6, -length * 0.8, 0, -length);
    cairo_curve_to(cr, -width * 0.6, -length * 0.8, -width, -length * 0.3, 0, 0);
    cairo_close_path(cr);
}

void plant(Ink& k) {
    const Rgba leaf = Rgba::bytes(80, 170, 60);
    for (double angle : {-0.9, -0.35, 0.3, 0.85}) {
        cairo_save(k.cr());
        // Moving first and rotating second makes all leaves fan out from the same point, (0, 0.3).
        cairo_translate(k.cr(), 0, 0.3);
        cairo_rotate(k.cr(), angle);
        leafShape(k.cr(), 0.62, 0.22);
        // The range is measured in the turned leaf's own space, so the light end follows the tip
        // whatever the angle.
        k.shade(-0.6, 0, leaf.lighter(0.25), leaf.darker(0.2));
        cairo_restore(k.cr());
    }
    // Painted last because the leaves start at y = 0.3, inside the pot, and their lower ends must
    // be hidden.
    const double pot[] = {-0.26, 0.22, 0.26, 0.22, 0.2, 0.5, -0.2, 0.5};
    k.p.polygon(pot, 4);
    k.body(Rgba::bytes(190, 100, 60));
}

void rock(Ink& k) {
    cairo_t* cr = k.cr();
    cairo_new_path(cr);
    cairo_move_to(cr, -0.46, 0.36);
    cairo_curve_to(cr, -0.5, 0.0, -0.32, -0.36, 0.0, -0.36);
    cairo_curve_to(cr, 0.3, -0.38, 0.5, -0.06, 0.46, 0.36);
    cairo_close_path(cr);
    k.shade(-0.36, 0.36, Rgba::bytes(170, 170, 175), Rgba::bytes(90, 90, 100));
    k.p.ellipse(-0.14, -0.16, 0.14, 0.07);
    k.extra(Rgba::bytes(255, 255, 255, 80));
    // The crack is cut, not added as an extra, so it also breaks up the flat mono shape.
    cairo_new_path(cr);
    cairo_move_to(cr, 0.06, -0.3);
    cairo_line_to(cr, 0.0, -0.08);
    cairo_line_to(cr, 0.14, 0.1);
    k.cutLine(Rgba::bytes(70, 70, 80), 0.035);
}

void flame(Ink& k) {
    cairo_t* cr = k.cr();
    cairo_new_path(cr);
    cairo_move_to(cr, 0, -0.5);
    cairo_curve_to(cr, 0.2, -0.2, 0.44, -0.06, 0.36, 0.22);
    cairo_curve_to(cr, 0.3, 0.44, 0.12, 0.5, 0, 0.5);
    cairo_curve_to(cr, -0.12, 0.5, -0.32, 0.44, -0.36, 0.22);
    cairo_curve_to(cr, -0.42, -0.02, -0.14, -0.14, 0, -0.5);
    cairo_close_path(cr);
    k.shade(-0.5, 0.5, Rgba::bytes(255, 200, 40), Rgba::bytes(230, 60, 20));
    // The inner tongue is closed by its own last curve and is a detail, so a mono flame has a hole
    // in its lower half.
    cairo_new_path(cr);
    cairo_move_to(cr, 0, -0.06);
    cairo_curve_to(cr, 0.12, 0.1, 0.2, 0.2, 0.14, 0.34);
    cairo_curve_to(cr, 0.08, 0.46, -0.08, 0.46, -0.14, 0.34);
    cairo_curve_to(cr, -0.2, 0.2, -0.08, 0.12, 0, -0.06);
    k.detail(Rgba::bytes(255, 240, 150));
}

void mail(Ink& k) {
    k.p.roundRect(-0.46, -0.3, 0.92, 0.6, 0.06);
    k.body(Rgba::bytes(250, 246, 235));
    cairo_new_path(k.cr());
    // The flap's ends lie 0.04 inside the envelope's edges.
    cairo_move_to(k.cr(), -0.42, -0.26);
    cairo_line_to(k.cr(), 0, 0.06);
    cairo_line_to(k.cr(), 0.42, -0.26);
    k.cutLine(Rgba::bytes(200, 80, 70), 0.07);
    k.p.circle(0.3, -0.3, 0.14);
    k.extra(Rgba::bytes(230, 50, 50));
}

void gift(Ink& k) {
    k.p.roundRect(-0.38, -0.12, 0.76, 0.56, 0.05);
    k.body(Rgba::bytes(230, 70, 110));
    k.p.roundRect(-0.44, -0.26, 0.88, 0.18, 0.04);
    k.body(Rgba::bytes(240, 100, 140));
    // Runs from the top of the lid to the bottom of the box, so in mono it splits both down the
    // middle.
    k.p.roundRect(-0.07, -0.26, 0.14, 0.7, 0.02);
    k.detail(kGold);
    // The two loops are mirrored and meet at x = 0, just above the lid.
    for (double side : {-1.0, 1.0}) {
        k.p.ellipse(side * 0.14, -0.36, 0.14, 0.09);
        k.body(kGold);
    }
}

void quill(Ink& k) {
    cairo_t* cr = k.cr();
    cairo_new_path(cr);
    cairo_move_to(cr, -0.42, 0.46);
    cairo_curve_to(cr, -0.1, 0.0, 0.2, -0.36, 0.46, -0.48);
    cairo_curve_to(cr, 0.36, -0.18, 0.06, 0.2, -0.42, 0.46);
    cairo_close_path(cr);
    k.shade(-0.48, 0.46, Rgba::bytes(255, 255, 250), Rgba::bytes(200, 210, 230));
    moveLine(cr, -0.42, 0.46, 0.3, -0.32);
    k.cutLine(Rgba::bytes(120, 120, 150), 0.025);
}

// One head-and-shoulders figure. Scaling is about the centre line y = 0, so a smaller figure also
// ends higher: its base is at 0.42 for scale 1 and about 0.34 for 0.8.
void person(Ink& k, double dx, double scale, const Rgba& shirt) {
    cairo_save(k.cr());
    cairo_translate(k.cr(), dx, 0);
    cairo_scale(k.cr(), scale, scale);
    k.p.circle(0, -0.2, 0.2);
    k.body(Rgba::bytes(240, 200, 160));
    cairo_new_path(k.cr());
    cairo_arc(k.cr(), 0, 0.42, 0.36, M_PI, 2 * M_PI);
    // Closing the half circle gives the shoulders their straight lower edge.
    cairo_close_path(k.cr());
    k.body(shirt);
    cairo_restore(k.cr());
}

void personOne(Ink& k) {
    person(k, 0, 1.0, Rgba::bytes(70, 130, 210));
}
// The smaller figure goes first so that the larger one stands in front of it.
void people(Ink& k) {
    person(k, 0.2, 0.8, Rgba::bytes(230, 120, 60));
    person(k, -0.16, 0.95, Rgba::bytes(70, 130, 210));
}

// The part that speaker and mute have in common; each adds its own mark to the right of the cone.
void speakerBody(Ink& k) {
    const double cone[] = {-0.44, -0.14, -0.22, -0.14, 0.04,  -0.38,
                           0.04,  0.38,  -0.22, 0.14,  -0.44, 0.14};
    k.p.polygon(cone, 6);
    k.body(kWhite);
}

void speaker(Ink& k) {
    speakerBody(k);
    for (double r : {0.22, 0.38}) {
        cairo_new_path(k.cr());
        // Each wave is a quarter circle, 45 degrees above and below the axis, centred on the
        // cone's mouth at x = 0.04.
        cairo_arc(k.cr(), 0.04, 0, r, -M_PI / 4, M_PI / 4);
        k.line(kWhite, 0.07);
    }
}

void mute(Ink& k) {
    speakerBody(k);
    cairo_new_path(k.cr());
    // The cross starts at 0.16, clear of the cone's end at 0.04, so it stays readable when both
    // take the same mono colour.
    cairo_move_to(k.cr(), 0.16, -0.16);
    cairo_line_to(k.cr(), 0.44, 0.16);
    cairo_move_to(k.cr(), 0.44, -0.16);
    cairo_line_to(k.cr(), 0.16, 0.16);
    k.line(Rgba::bytes(230, 60, 60), 0.08);
}

void info(Ink& k) {
    k.p.circle(0, 0, 0.46);
    k.body(Rgba::bytes(60, 130, 220));
    k.p.circle(0, -0.22, 0.07);
    k.detail(kWhite);
    k.p.roundRect(-0.06, -0.08, 0.12, 0.38, 0.04);
    k.detail(kWhite);
}

void book(Ink& k) {
    // The side factor mirrors the page's x values, so the two pages meet exactly on the spine at x
    // = 0.
    for (double side : {-1.0, 1.0}) {
        cairo_new_path(k.cr());
        cairo_move_to(k.cr(), 0, -0.3);
        cairo_curve_to(k.cr(), side * 0.2, -0.4, side * 0.36, -0.38, side * 0.46, -0.32);
        cairo_line_to(k.cr(), side * 0.46, 0.36);
        cairo_curve_to(k.cr(), side * 0.36, 0.3, side * 0.2, 0.3, 0, 0.4);
        cairo_close_path(k.cr());
        k.body(Rgba::bytes(250, 245, 230));
    }
    // Cut after both pages are painted, to keep them apart in mono.
    moveLine(k.cr(), 0, -0.3, 0, 0.4);
    k.cutLine(Rgba::bytes(140, 100, 60), 0.04);
}

void arrowUp(Ink& k) {
    const double a[] = {0,    -0.48, 0.4,  0.0,   0.14, 0.0,  0.14,
                        0.46, -0.14, 0.46, -0.14, 0.0,  -0.4, 0.0};
    k.p.polygon(a, 7);
    k.body(kWhite);
}

void question(Ink& k) {
    k.p.circle(0, 0, 0.46);
    k.body(Rgba::bytes(150, 150, 150));
    k.p.text("?", 0, 0, 0.7, kWhite);
}

using SymbolFn = std::function<void(Ink&)>;

// Built on the first call and kept for the rest of the run. A new symbol needs a function above
// and an entry here; the key is the public name and may differ from the function's, as with
// "close" and "up". Keys are case-sensitive.
const std::map<std::string, SymbolFn>& symbols() {
    static const std::map<std::string, SymbolFn> table = {
        {"star", star},     {"coin", coin},         {"diamond", diamond},     {"heart", heart},
        {"lock", lock},     {"gear", gear},         {"cart", cart},           {"play", play},
        {"pause", pause},   {"replay", replay},     {"next", next},           {"home", home},
        {"back", back},     {"close", closeX},      {"check", check},         {"plus", plus},
        {"clock", clock},   {"freeze", freeze},     {"snowflake", snowflake}, {"bomb", bomb},
        {"inkpot", inkpot}, {"scissors", scissors}, {"hammer", hammer},       {"bucket", bucket},
        {"flash", flash},   {"plant", plant},       {"rock", rock},           {"flame", flame},
        {"mail", mail},     {"gift", gift},         {"quill", quill},         {"person", personOne},
        {"people", people}, {"speaker", speaker},   {"mute", mute},           {"info", info},
        {"book", book},     {"up", arrowUp},
    };
    return table;
}

}  // namespace

bool SymbolPainter::knows(const std::string& name) {
    return symbols().count(name) != 0;
}

void SymbolPainter::draw(Painter& p, const std::string& name, double cx, double cy, double size,
                         std::optional<Rgba> mono, bool shadow) {
    cairo_t* cr = p.cr();
    cairo_save(cr);
    // Pushing a group also saves the state, and popping it restores that state. The translation
    // and scaling set below therefore end at the pop, and the shadow and the final paint work in
    // the caller's units again.
    cairo_push_group(cr);
    cairo_translate(cr, cx, cy);
    // The size must not be zero, since cairo puts the context into an error state for a scale that
    // cannot be inverted.
    cairo_scale(cr, size, size);
    Ink ink{p, mono};
    auto it = symbols().find(name);
    if (it != symbols().end()) {
        it->second(ink);
    } else {
        question(ink);
    }
    cairo_pattern_t* group = cairo_pop_group(cr);
    if (shadow) {
        cairo_save(cr);
        // The offset is 4 percent of the size but at least one unit: size 100 drops the shadow by
        // 4, size 20 by 1 instead of 0.8.
        cairo_translate(cr, 0, std::max(1.0, size * 0.04));
        cairo_set_source_rgba(cr, 0, 0, 0, 0.3);
        // Uses the group's alpha as a stencil for 30 percent black, so the shadow has the symbol's
        // shape, cut-outs included.
        cairo_mask(cr, group);
        cairo_restore(cr);
    }
    cairo_set_source(cr, group);
    cairo_paint(cr);
    // The pop handed over a reference that this function owns, so it is released once both paints
    // are done.
    cairo_pattern_destroy(group);
    cairo_restore(cr);
}

}  // namespace assetgen
