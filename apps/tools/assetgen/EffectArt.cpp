/*
 * Draws animated obstacles and weather pictures as cairo paths, placed by fractions of the entry's
 * width and height. The entry's kind selects a painter from a table; the hurdle painter branches
 * again on `what` and `phase` and passes on a frame number that counts from 1. The frame painters
 * turn that number into a pose, an offset or an opacity and keep nothing between calls, so frames
 * can be painted in any order. Within a picture the order matters, since later shapes cover
 * earlier ones.
 */
#include "EffectArt.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

#include "SymbolPainter.h"

namespace assetgen {

namespace {

const Rgba kLeaf = Rgba::bytes(70, 160, 56);
const Rgba kOutline = Rgba::bytes(30, 60, 26);
const Rgba kStone = Rgba::bytes(150, 150, 158);

// The leaf grows from its base at (x, y) to a tip `length` away, straight up at angle 0 and
// leaning right for small positive angles, as cairo's y axis points down. `width` places the
// control points rather than the edge: each side bulges to about 0.64 of it.
void leaf(Painter& p, double x, double y, double length, double width, double angle,
          const Rgba& colour, double alpha = 1) {
    cairo_t* cr = p.cr();
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, angle);
    cairo_new_path(cr);
    cairo_move_to(cr, 0, 0);
    cairo_curve_to(cr, width, -length * 0.3, width * 0.7, -length * 0.8, 0, -length);
    cairo_curve_to(cr, -width * 0.7, -length * 0.8, -width, -length * 0.3, 0, 0);
    cairo_close_path(cr);
    p.fillVertical(-length, 0, colour.lighter(0.25).withAlpha(alpha),
                   colour.darker(0.2).withAlpha(alpha), true);
    p.stroke(kOutline.withAlpha(alpha * 0.8), 1.5);
    cairo_new_path(cr);
    cairo_move_to(cr, 0, -2);
    cairo_line_to(cr, 0, -length * 0.85);
    p.stroke(kOutline.withAlpha(alpha * 0.5), 1.2);
    cairo_restore(cr);
}

// A bush that fills its frame, so the covered word cannot be read through it.
void plantIdle(Painter& p, double w, double h, int frame) {
    // Frame 1 gives sin(0), and the sine repeats after 9 frames, so frame 10 would equal frame 1
    // and a 9-frame cycle loops without a jump. The largest swing is just under 0.14 radians.
    double sway = 0.14 * std::sin(2 * M_PI * (frame - 1) / 9.0);
    double bx = w / 2, by = h - 2;
    const double angles[] = {-1.25, -0.85, -0.45, -0.12, 0.2, 0.55, 0.95, 1.3};
    for (int i = 0; i < 8; ++i) {
        double len = h * (i % 2 == 0 ? 0.78 : 0.92);
        Rgba c = i % 3 == 0 ? kLeaf.darker(0.12) : kLeaf;
        leaf(p, bx, by, len, w * 0.2, angles[i] + sway * (0.6 + 0.1 * i), c);
    }
    p.circle(bx + sway * h * 0.4, h * 0.22, w * 0.09);
    p.fill(Rgba::bytes(250, 120, 150), true);
    p.stroke(Rgba::bytes(180, 60, 90), 1.5);
    p.circle(bx + sway * h * 0.4, h * 0.22, w * 0.035);
    p.fill(Rgba::bytes(255, 220, 80));
}

void plantRemove(Painter& p, double w, double h, int frame) {
    // Frames 1 to 3 give t = 1/3, 2/3 and 1, and with it opacities of 0.75, 0.5 and 0.25, so a
    // faint trace remains in the third.
    double t = frame / 3.0, alpha = 1.0 - t * 0.75;
    const double angles[] = {-1.1, -0.5, 0.1, 0.6, 1.15};
    for (int i = 0; i < 5; ++i) {
        // The fall grows with t squared, while the upward push in the next statement is linear in
        // t. The leaf bases thus first rise by about 0.01 h, then sink to 0.06 h and 0.2 h below
        // their start, as if thrown.
        double dx = std::sin(angles[i]) * w * 0.5 * t, dy = h * 0.35 * t * t;
        leaf(p, w / 2 + dx, h - 2 + dy - h * 0.15 * t, h * 0.6 * (1 - 0.2 * t), w * 0.17,
             angles[i] * (1 + t * 1.5), kLeaf.mix(Rgba::bytes(200, 180, 80), t), alpha);
    }
}

void scissorsTool(Painter& p, double w, double h, int frame) {
    // Each blade turns this far from the centre line: 0.36, 0.2 and 0.04 radians for frames 1 to
    // 3, so the scissors close as the frame number rises.
    double open = (3 - frame) * 0.16 + 0.04;
    cairo_t* cr = p.cr();
    // `side` mirrors both the rotation and the handle's offset, so one drawing serves both halves.
    // The pivot is drawn after the loop to sit on top of them.
    for (double side : {-1.0, 1.0}) {
        cairo_save(cr);
        cairo_translate(cr, w * 0.42, h / 2);
        cairo_rotate(cr, side * open);
        const double blade[] = {0, -h * 0.06, w * 0.56, -h * 0.01, w * 0.56, h * 0.01, 0, h * 0.06};
        p.polygon(blade, 4);
        p.fillVertical(-h * 0.06, h * 0.06, Rgba::bytes(230, 234, 240), Rgba::bytes(130, 140, 150),
                       true);
        p.stroke(Rgba::bytes(60, 66, 74), 1.5);
        cairo_new_path(cr);
        cairo_move_to(cr, 0, 0);
        cairo_line_to(cr, -w * 0.16, side * h * 0.04);
        p.stroke(Rgba::bytes(210, 50, 50), h * 0.09);
        cairo_new_path(cr);
        cairo_arc(cr, -w * 0.26, side * h * 0.1, h * 0.14, 0, 2 * M_PI);
        p.stroke(Rgba::bytes(210, 50, 50), h * 0.08);
        cairo_restore(cr);
    }
    p.circle(w * 0.42, h / 2, h * 0.05);
    p.fill(Rgba::bytes(60, 60, 70));
}

void boulder(Painter& p, double cx, double cy, double rx, double ry, double alpha) {
    cairo_t* cr = p.cr();
    cairo_new_path(cr);
    cairo_move_to(cr, cx - rx, cy + ry * 0.8);
    cairo_curve_to(cr, cx - rx * 1.1, cy - ry * 0.2, cx - rx * 0.6, cy - ry, cx, cy - ry);
    cairo_curve_to(cr, cx + rx * 0.7, cy - ry * 1.05, cx + rx * 1.1, cy - ry * 0.1, cx + rx,
                   cy + ry * 0.8);
    cairo_close_path(cr);
    p.fillVertical(cy - ry, cy + ry, kStone.lighter(0.2).withAlpha(alpha),
                   kStone.darker(0.35).withAlpha(alpha), true);
    p.stroke(Rgba::bytes(60, 60, 66, static_cast<int>(255 * alpha)), 2);
    p.ellipse(cx - rx * 0.3, cy - ry * 0.45, rx * 0.28, ry * 0.14);
    p.fill({1, 1, 1, 0.3 * alpha});
}

void rockIdle(Painter& p, double w, double h) {
    boulder(p, w * 0.5, h * 0.56, w * 0.48, h * 0.42, 1);
    cairo_new_path(p.cr());
    cairo_move_to(p.cr(), w * 0.62, h * 0.2);
    cairo_line_to(p.cr(), w * 0.56, h * 0.45);
    cairo_line_to(p.cr(), w * 0.66, h * 0.6);
    p.stroke(Rgba::bytes(70, 70, 78), 2);
}

void rockRemove(Painter& p, double w, double h, int frame) {
    double t = frame / 3.0;
    if (frame == 1) {
        rockIdle(p, w, h);
        cairo_new_path(p.cr());
        // 0.14 h is the top of the boulder that rockIdle paints (0.56 - 0.42), so the new crack
        // starts right at its edge.
        cairo_move_to(p.cr(), w * 0.5, h * 0.14);
        cairo_line_to(p.cr(), w * 0.42, h * 0.4);
        cairo_line_to(p.cr(), w * 0.56, h * 0.62);
        cairo_line_to(p.cr(), w * 0.46, h * 0.96);
        p.stroke(Rgba::bytes(40, 40, 46), 3);
        return;
    }
    double alpha = frame == 2 ? 1.0 : 0.5;
    for (int i = 0; i < 4; ++i) {
        // The four chunks leave at -162, -54, 54 and 162 degrees, two upward and two downward. The
        // extra 0.2 h t in `dy` outweighs the upward part, so even the upper pair ends below its
        // starting height.
        double a = -M_PI * 0.9 + i * M_PI * 0.6;
        double dx = std::cos(a) * w * 0.3 * t, dy = std::sin(a) * h * 0.2 * t + h * 0.2 * t;
        boulder(p, w / 2 + dx, h * 0.6 + dy, w * 0.2 * (1.2 - t * 0.4), h * 0.17, alpha);
    }
    for (int i = 0; i < 5; ++i) {
        p.circle(w * (0.15 + 0.17 * i), h * (0.85 - 0.1 * (i % 2)), w * 0.08 * t);
        p.fill(Rgba::bytes(200, 190, 170, static_cast<int>(140 * t)));
    }
}

void hammerTool(Painter& p, double w, double h, int frame) {
    // Raised, then struck: the head swings down to the left onto the rock below.
    cairo_t* cr = p.cr();
    cairo_save(cr);
    // The origin moves to the grip end of the handle before the rotation, so the head, drawn 0.7 h
    // up the handle, travels along an arc. Rotating first would move the pivot itself.
    cairo_translate(cr, w * 0.86, h * 0.92);
    cairo_rotate(cr, frame == 1 ? -0.25 : -0.95);
    double handle = h * 0.7;
    p.roundRect(-w * 0.06, -handle, w * 0.12, handle, w * 0.05);
    p.fillVertical(-handle, 0, Rgba::bytes(200, 140, 80), Rgba::bytes(130, 80, 40), true);
    p.stroke(Rgba::bytes(70, 40, 20), 1.5);
    p.roundRect(-w * 0.26, -handle - h * 0.12, w * 0.52, h * 0.24, w * 0.06);
    p.fillVertical(-handle - h * 0.12, -handle + h * 0.12, Rgba::bytes(210, 214, 220),
                   Rgba::bytes(90, 96, 106), true);
    p.stroke(Rgba::bytes(50, 54, 60), 2);
    cairo_restore(cr);
}

// `lean` moves the tip alone; the foot stays centred on `cx`, so the flame bends rather than
// slides. The gradient takes `inner` at the tip and `outer` at the foot.
void flameShape(Painter& p, double cx, double base, double width, double height, double lean,
                const Rgba& outer, const Rgba& inner, double alpha) {
    cairo_t* cr = p.cr();
    double top = base - height;
    cairo_new_path(cr);
    cairo_move_to(cr, cx + lean, top);
    cairo_curve_to(cr, cx + width * 0.3, top + height * 0.3, cx + width * 0.55,
                   base - height * 0.35, cx + width * 0.45, base - height * 0.1);
    cairo_curve_to(cr, cx + width * 0.35, base, cx - width * 0.35, base, cx - width * 0.45,
                   base - height * 0.1);
    cairo_curve_to(cr, cx - width * 0.55, base - height * 0.35, cx - width * 0.1,
                   top + height * 0.35, cx + lean, top);
    cairo_close_path(cr);
    p.fillVertical(top, base, inner.withAlpha(alpha), outer.withAlpha(alpha));
}

void fireIdle(Painter& p, double w, double h, int frame) {
    const double leans[] = {-0.12, 0.1, 0.0};
    const double tall[] = {0.96, 0.88, 0.93};
    // The pose tables wrap, so frame 4 takes the pose of frame 1 again; frames have to count from
    // 1. The spark further down uses the plain frame number and does not wrap.
    double lean = leans[(frame - 1) % 3] * w, height = tall[(frame - 1) % 3] * h;
    flameShape(p, w / 2, h - 1, w * 0.98, height, lean, Rgba::bytes(220, 50, 20),
               Rgba::bytes(255, 170, 30), 1);
    // The inner flame leans the other way by 60 percent: in frame 1 the outer tip moves 0.12 w
    // left and the inner one 0.072 w right.
    flameShape(p, w / 2, h - 2, w * 0.6, height * 0.62, -lean * 0.6, Rgba::bytes(255, 150, 30),
               Rgba::bytes(255, 240, 140), 1);
    p.circle(w * (0.25 + 0.2 * frame), h * (0.18 + 0.05 * frame), 2.5);
    p.fill(Rgba::bytes(255, 220, 90));
}

void steam(Painter& p, double w, double h, double t, double alpha) {
    for (int i = 0; i < 4; ++i) {
        double x = w * (0.2 + 0.2 * i), y = h * (0.7 - 0.45 * t) - (i % 2) * h * 0.1;
        p.circle(x, y, w * (0.14 + 0.1 * t));
        p.fill(Rgba::bytes(235, 240, 245, static_cast<int>(200 * alpha)));
    }
}

void fireRemove(Painter& p, double w, double h, int frame) {
    double t = frame / 3.0;
    // The flame is 0.61 h tall in frame 1, 0.43 h in frame 2 and gone in frame 3, leaving steam
    // alone. Steam is painted last so that it veils the flame, and its own strength falls from 0.9
    // to 0.5.
    if (frame < 3) {
        flameShape(p, w / 2, h - 1, w * 0.8 * (1 - t * 0.6), h * 0.8 * (1 - t * 0.7), 0,
                   Rgba::bytes(220, 60, 20), Rgba::bytes(255, 200, 60), 1 - t * 0.5);
    }
    steam(p, w, h, t, 1.1 - t * 0.6);
}

void bucketTool(Painter& p, double w, double h, int frame) {
    // The tilts are 0, 0.45 and 0.9 radians clockwise; water appears from frame 2 on, once the
    // pail has begun to tip. The stream is painted first, so the pail lies over it.
    double tilt = (frame - 1) * 0.45;
    cairo_t* cr = p.cr();
    if (frame > 1) {
        // Water pouring from the rim toward the hurdle below-right.
        cairo_new_path(cr);
        cairo_move_to(cr, w * 0.62, h * 0.3);
        cairo_curve_to(cr, w * 0.85, h * 0.35, w * 0.9, h * 0.7, w * 0.82, h * 0.98);
        p.stroke(Rgba::bytes(90, 170, 250, 220), 5.0 + 4 * frame);
        for (int i = 0; i < frame + 1; ++i) {
            p.circle(w * (0.7 + 0.08 * i), h * (0.62 + 0.1 * i), 3);
            p.fill(Rgba::bytes(140, 200, 255));
        }
    }
    cairo_save(cr);
    cairo_translate(cr, w * 0.4, h * 0.45);
    cairo_rotate(cr, tilt);
    const double pail[] = {-w * 0.28, -h * 0.3, w * 0.28, -h * 0.3,
                           w * 0.2,   h * 0.34, -w * 0.2, h * 0.34};
    p.polygon(pail, 4);
    p.fillVertical(-h * 0.3, h * 0.34, Rgba::bytes(200, 208, 216), Rgba::bytes(110, 118, 128),
                   true);
    p.stroke(Rgba::bytes(60, 66, 74), 2);
    p.ellipse(0, -h * 0.3, w * 0.28, h * 0.07);
    p.fill(Rgba::bytes(80, 160, 240), true);
    p.stroke(Rgba::bytes(60, 66, 74), 2);
    cairo_new_path(cr);
    cairo_arc(cr, 0, -h * 0.3, w * 0.26, M_PI, 2 * M_PI);
    p.stroke(Rgba::bytes(70, 70, 80), 2.5);
    cairo_restore(cr);
}

// A missing `phase` means idle and a missing `frame` means 1, so a still picture needs `what`
// alone. An unrecognised `what` or `phase` paints nothing, yet EffectArt::paint reports true
// because it judges by the kind.
void hurdle(Painter& p, const Entry& e) {
    double w = e.width, h = e.height;
    std::string what = e.param("what"), phase = e.param("phase", "idle");
    int frame = e.intParam("frame", 1);
    if (what == "plant") {
        if (phase == "idle") plantIdle(p, w, h, frame);
        if (phase == "remove") plantRemove(p, w, h, frame);
        if (phase == "tool") scissorsTool(p, w, h, frame);
    } else if (what == "rock") {
        if (phase == "idle") rockIdle(p, w, h);
        if (phase == "remove") rockRemove(p, w, h, frame);
        if (phase == "tool") hammerTool(p, w, h, frame);
    } else if (what == "fire") {
        if (phase == "idle") fireIdle(p, w, h, frame);
        if (phase == "remove") fireRemove(p, w, h, frame);
        if (phase == "tool") bucketTool(p, w, h, frame);
    }
}

// Particle textures are white so each emitter's colour tints them.
void blob(Painter& p, const Entry& e) {
    double w = e.width, h = e.height, r = std::min(w, h) / 2;
    bool hard = e.param("core") == "hard";
    // Peak opacity in percent: puffs that the weather draws by the hundred, hundreds of points
    // wide, must stay faint or together they turn the screen solid.
    double peak = std::clamp(e.intParam("peak", 100), 1, 100) / 100.0;
    cairo_new_path(p.cr());
    cairo_arc(p.cr(), w / 2, h / 2, r, 0, 2 * M_PI);
    cairo_pattern_t* pat = cairo_pattern_create_radial(w / 2, h / 2, 0, w / 2, h / 2, r);
    cairo_pattern_add_color_stop_rgba(pat, 0, 1, 1, 1, peak);
    // The middle stop shapes the falloff: a hard blob keeps 85 percent of the peak out to 0.45 of
    // the radius, a soft one is down to 60 percent at a quarter. With peak=20 a soft blob goes
    // 0.2, 0.12, 0. The last stop must reach 0 or the circle's rim would show.
    cairo_pattern_add_color_stop_rgba(pat, hard ? 0.45 : 0.25, 1, 1, 1, peak * (hard ? 0.85 : 0.6));
    cairo_pattern_add_color_stop_rgba(pat, 1, 1, 1, 1, 0);
    cairo_set_source(p.cr(), pat);
    cairo_fill(p.cr());
    cairo_pattern_destroy(pat);
}

void fallingLeaf(Painter& p, const Entry& e) {
    double w = e.width, h = e.height;
    const Rgba colours[] = {Rgba::bytes(200, 240, 150), Rgba::bytes(255, 210, 120),
                            Rgba::bytes(240, 170, 110)};
    // Clamping keeps the index into `colours` within 0 to 2, so variant 7 paints as variant 3. The
    // variant also sets the tilt: 0.75, 0.9 or 1.05 radians.
    int v = std::clamp(e.intParam("variant", 1), 1, 3);
    leaf(p, w * 0.3, h * 0.85, h * 0.8, w * 0.3, 0.6 + v * 0.15, colours[v - 1]);
}

void stormCloud(Painter& p, const Entry& e) {
    double w = e.width, h = e.height;
    int v = e.intParam("variant", 1);
    const double lobes[][3] = {{0.22, 0.6, 0.22},
                               {0.4, 0.42, 0.28},
                               {0.62, 0.45, 0.26},
                               {0.8, 0.62, 0.2},
                               {0.5, 0.68, 0.3}};
    // The first pass paints dark lobes 6 percent larger, and the second lays the lit ones over
    // them. What stays visible is a dark rim around the joined shape; outlining lobe by lobe would
    // leave dark edges inside the cloud.
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < 5; ++i) {
            double cx = w * lobes[i][0], cy = h * lobes[i][1] + (v == 3 ? (i % 2) * h * 0.04 : 0);
            double r = h * lobes[i][2] * (pass == 0 ? 1.06 : 1.0) * 1.45;
            p.ellipse(cx, cy, r, r * 0.78);
            if (pass == 0) {
                p.fill(Rgba::bytes(40, 44, 56, 230));
            } else {
                p.fillVertical(cy - r, cy + r, Rgba::bytes(150, 156, 172, 240),
                               Rgba::bytes(70, 74, 90, 240));
            }
        }
    }
}

void bolt(Painter& p, const Entry& e) {
    double w = e.width, h = e.height;
    int v = e.intParam("variant", 1);
    const double zig1[] = {0.55, 0.0, 0.3, 0.32, 0.55, 0.36, 0.25, 0.7, 0.48, 0.72, 0.35, 1.0};
    const double zig2[] = {0.4, 0.0, 0.65, 0.3, 0.42, 0.34, 0.7, 0.66, 0.5, 0.7, 0.62, 1.0};
    // The tables hold six x, y pairs as fractions of the frame, with y running from 0 to 1 so that
    // the bolt spans the full height. Variant 2 takes the second path; other values take the
    // first.
    const double* z = v == 2 ? zig2 : zig1;
    // Widest and faintest first: a 0.26 w glow, a 0.1 w band and a 0.04 w white core. In reverse
    // order the glow would wash over the core.
    for (int pass = 0; pass < 3; ++pass) {
        cairo_new_path(p.cr());
        for (int i = 0; i < 6; ++i) {
            double x = z[2 * i] * w, y = z[2 * i + 1] * h;
            if (i == 0) {
                cairo_move_to(p.cr(), x, y);
            } else {
                cairo_line_to(p.cr(), x, y);
            }
        }
        const double widths[] = {w * 0.26, w * 0.1, w * 0.04};
        const Rgba colours[] = {Rgba::bytes(150, 200, 255, 70), Rgba::bytes(200, 230, 255, 200),
                                Rgba::bytes(255, 255, 255)};
        p.stroke(colours[pass], widths[pass]);
    }
}

using PaintFn = std::function<void(Painter&, const Entry&)>;

const std::map<std::string, PaintFn>& painters() {
    // Built on the first call and then reused. A new kind of effect needs an entry here and a
    // painter with this signature.
    static const std::map<std::string, PaintFn> table = {
        {"hurdle", hurdle},    {"blob", blob}, {"leaf", fallingLeaf},
        {"cloud", stormCloud}, {"bolt", bolt},
    };
    return table;
}

}  // namespace

bool EffectArt::paint(Painter& p, const Entry& entry) {
    auto it = painters().find(entry.kind);
    if (it == painters().end()) return false;
    it->second(p, entry);
    return true;
}

}  // namespace assetgen
