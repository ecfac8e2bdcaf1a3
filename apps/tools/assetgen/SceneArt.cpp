/*
 * Paints the large pictures: menu backgrounds, tutorial slides, stage maps and level backdrops,
 * the jail and frost overlays, the logo, the credits panel and the studio badge. SceneArt::paint
 * looks the entry's kind up in a table and hands the entry to that function; scenes and slides
 * then choose again by a parameter. Pictures are built back to front, because each fill covers
 * what lies under it, so the order of the calls is part of the drawing. The only state kept
 * between pictures is two constant lookup tables. Scenes scale with the entry's size, while the
 * slides place much of their content at fixed pixel positions.
 */
#include "SceneArt.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

#include "FigureArt.h"
#include "SymbolPainter.h"
#include "UiArt.h"

namespace assetgen {

namespace {

const Rgba kWhite = Rgba::bytes(255, 255, 255);
const Rgba kInk = Rgba::bytes(70, 46, 30);

// Deterministic scatter (stars, grass), so every run draws the same pack.
double hash01(int i, int salt) {
    // Unsigned arithmetic wraps by definition, so the mixing gives the same bits wherever unsigned
    // has 32 bits. Different salts give unrelated-looking sequences for the same `i`.
    unsigned x = static_cast<unsigned>(i) * 2654435761u ^ static_cast<unsigned>(salt) * 40503u;
    x ^= x >> 13;
    x *= 0x5bd1e995u;
    x ^= x >> 15;
    // Keeps the low 24 bits and divides by 2^24, so the result can be 0 but stays below 1, and
    // scaling it by a width never lands past the edge.
    return (x & 0xffffff) / double(0x1000000);
}

// Five overlapping ellipses, the odd ones raised, reaching from 0.94 s left of cx to 1.0 s right
// of it. Each is filled on its own, so overlaps come out whiter than `alpha` alone would give.
void cloud(Painter& p, double cx, double cy, double s, double alpha) {
    for (int i = 0; i < 5; ++i) {
        double dx = (i - 2) * s * 0.32, dy = (i % 2 == 0 ? 0.05 : -0.12) * s;
        p.ellipse(cx + dx, cy + dy, s * (0.3 + 0.06 * (i % 3)), s * 0.22);
        p.fill({1, 1, 1, alpha});
    }
}

// Fills from a sine ridge down to `bottom`. The ridge stays between baseY - amplitude and baseY,
// since the sine is mapped to 0..1; `waves` counts the full periods across the width and `phase`
// shifts them.
void hills(Painter& p, double w, double baseY, double amplitude, double waves, double phase,
           double bottom, const Rgba& colour) {
    cairo_t* cr = p.cr();
    cairo_new_path(cr);
    cairo_move_to(cr, 0, bottom);
    for (int i = 0; i <= 48; ++i) {
        double x = w * i / 48.0;
        double y = baseY - amplitude * (0.5 + 0.5 * std::sin(phase + waves * M_PI * 2 * i / 48.0));
        cairo_line_to(cr, x, y);
    }
    cairo_line_to(cr, w, bottom);
    cairo_close_path(cr);
    p.fill(colour);
}

// The new path matters: cairo_rectangle adds to the current path, so any leftover outline would be
// filled along with the box.
void rect(Painter& p, double x, double y, double w, double h, const Rgba& c) {
    cairo_new_path(p.cr());
    cairo_rectangle(p.cr(), x, y, w, h);
    p.fill(c);
}

// Landmarks, each standing on (cx, base) and about `s` high.

void village(Painter& p, const StageTheme& t, double cx, double base, double s) {
    // Three houses 0.75 s apart, each a wall of 0.32 s under a roof of 0.3 s, so 0.62 s high in
    // all. The roof overhangs the wall by a fifth of its half-width on both sides.
    for (int i = 0; i < 3; ++i) {
        double x = cx + (i - 1) * s * 0.75, hw = s * 0.24, wall = s * 0.32;
        rect(p, x - hw, base - wall, hw * 2, wall, Rgba::bytes(250, 238, 210));
        const double roof[] = {x - hw * 1.2,          base - wall,  x,
                               base - wall - s * 0.3, x + hw * 1.2, base - wall};
        p.polygon(roof, 3);
        p.fill(i == 1 ? Rgba::bytes(200, 70, 50) : Rgba::bytes(170, 90, 50));
        rect(p, x - hw * 0.25, base - wall * 0.55, hw * 0.5, wall * 0.55, t.secondary.darker(0.3));
    }
    for (double dx : {-1.3, 1.3}) {
        rect(p, cx + dx * s - s * 0.03, base - s * 0.3, s * 0.06, s * 0.3,
             Rgba::bytes(110, 70, 40));
        p.circle(cx + dx * s, base - s * 0.42, s * 0.2);
        p.fill(t.primary.darker(0.15));
    }
}

void ziggurat(Painter& p, const StageTheme& t, double cx, double base, double s) {
    const double widths[] = {1.7, 1.3, 0.95, 0.6};
    double y = base, tier = s * 0.24;
    for (int i = 0; i < 4; ++i) {
        double hw = widths[i] * s / 2;
        rect(p, cx - hw, y - tier, hw * 2, tier, t.secondary.darker(0.05 * i));
        rect(p, cx - hw, y - tier, hw * 2, tier * 0.18, t.secondary.lighter(0.25));
        // y climbs one tier per pass and ends at base - 0.96 s. The stairway below uses that same
        // 0.96 s, and the shrine stands on the final y, so a change to the tier height or count
        // must be carried into the stairs.
        y -= tier;
    }
    rect(p, cx - s * 0.08, base - s * 0.96, s * 0.16, s * 0.96, t.secondary.darker(0.2));
    rect(p, cx - s * 0.12, base - s * 0.2, s * 0.24, s * 0.2, t.primary);
    rect(p, cx - s * 0.18, y - s * 0.18, s * 0.36, s * 0.18, t.primary);
}

void pyramid(Painter& p, const StageTheme& t, double cx, double base, double s) {
    // Draws one pyramid as a lit and a shaded triangle that share the edge from the apex down to x
    // + 0.1 size, which gives the solid look.
    auto one = [&](double x, double size) {
        const double left[] = {x - size * 0.8, base, x, base - size, x + size * 0.1, base};
        p.polygon(left, 3);
        p.fill(t.primary.lighter(0.15));
        const double right[] = {x + size * 0.1, base, x, base - size, x + size * 0.8, base};
        p.polygon(right, 3);
        p.fill(t.primary.darker(0.2));
    };
    // The small one comes first because their bases overlap, from cx + 0.22 s to cx + 0.6 s, and
    // the large one has to stand in front.
    one(cx + s * 0.7, s * 0.6);
    one(cx - s * 0.2, s);
    double px = cx - s * 1.3;
    rect(p, px - s * 0.025, base - s * 0.5, s * 0.05, s * 0.5, Rgba::bytes(120, 80, 40));
    for (int i = 0; i < 5; ++i) {
        // Angles run from pi to 2 pi; y points down, so these are the upper half of the circle and
        // the five leaves arch over the trunk's top.
        double a = M_PI + i * M_PI / 4;
        p.ellipse(px + std::cos(a) * s * 0.14, base - s * 0.52 + std::sin(a) * s * 0.05, s * 0.16,
                  s * 0.04);
        p.fill(t.secondary.darker(0.2));
    }
}

void stupa(Painter& p, const StageTheme& t, double cx, double base, double s) {
    for (double dx : {-1.1, 0.2, 1.2}) {
        // Comparing doubles with == works here because dx is taken from the very same literal 0.2.
        // The middle mountain is the tallest, at 1.4 s.
        double peak = s * (dx == 0.2 ? 1.4 : 1.0);
        const double m[] = {cx + dx * s - s, base, cx + dx * s, base - peak, cx + dx * s + s, base};
        p.polygon(m, 3);
        p.fill(t.secondary.lighter(0.2));
        // A mountain's half-width shrinks from s at the base to 0 at the peak, so at three
        // quarters of its height it is 0.25 s. The cap's corners therefore lie exactly on the
        // slopes, whatever the peak.
        const double cap[] = {cx + dx * s - s * 0.25, base - peak * 0.75, cx + dx * s, base - peak,
                              cx + dx * s + s * 0.25, base - peak * 0.75};
        p.polygon(cap, 3);
        p.fill(Rgba::bytes(250, 250, 255));
    }
    rect(p, cx - s * 0.7, base - s * 0.14, s * 1.4, s * 0.14, Rgba::bytes(220, 210, 190));
    cairo_new_path(p.cr());
    // From pi to 2 pi cairo draws the upper half, as y points down. The dome stands on the 0.14 s
    // plinth and tops out at 0.64 s, where the box above it begins.
    cairo_arc(p.cr(), cx, base - s * 0.14, s * 0.5, M_PI, 2 * M_PI);
    cairo_close_path(p.cr());
    p.fillVertical(base - s * 0.64, base, Rgba::bytes(255, 252, 244), Rgba::bytes(220, 210, 196));
    rect(p, cx - s * 0.12, base - s * 0.78, s * 0.24, s * 0.14, t.primary);
    for (int i = 0; i < 4; ++i) {
        double y = base - s * (0.84 + 0.09 * i);
        p.ellipse(cx, y, s * (0.16 - 0.03 * i), s * 0.025);
        p.fill(t.accent);
    }
    rect(p, cx - s * 0.015, base - s * 1.24, s * 0.03, s * 0.42, t.accent.darker(0.3));
}

void colosseum(Painter& p, const StageTheme& t, double cx, double base, double s) {
    double w = s * 2.6, h = s * 0.9, x = cx - w / 2;
    Rgba stone = t.secondary;
    rect(p, x, base - h, w, h, stone.darker(0.08));
    rect(p, x, base - h, w, h * 0.08, stone.lighter(0.3));
    for (int row = 0; row < 3; ++row) {
        // The rows start 0.1 h below the top and take 0.3 h each, so three of them end exactly at
        // the base. Another row needs a smaller share.
        double rowH = h * 0.3, top = base - h + h * 0.1 + row * rowH;
        for (int i = 0; i < 10; ++i) {
            double ax = x + w * (i + 0.5) / 10, aw = w / 10 * 0.55;
            cairo_new_path(p.cr());
            cairo_move_to(p.cr(), ax - aw / 2, top + rowH * 0.85);
            cairo_line_to(p.cr(), ax - aw / 2, top + rowH * 0.4);
            // The arc joins on to the left side of the opening and ends at its right side, so one
            // closed path holds the whole arch.
            cairo_arc(p.cr(), ax, top + rowH * 0.4, aw / 2, M_PI, 2 * M_PI);
            cairo_line_to(p.cr(), ax + aw / 2, top + rowH * 0.85);
            cairo_close_path(p.cr());
            p.fill(stone.darker(0.45));
        }
    }
    rect(p, x, base - h * 1.06, w * 0.35, h * 0.06, t.primary);
}

void yurt(Painter& p, const StageTheme& t, double cx, double base, double s) {
    // Low round felt tents with a shallow cone, a crown ring and a painted door.
    for (int i = 0; i < 3; ++i) {
        // The middle tent is full size and the outer two are 0.72 of it; all further measures use
        // sz or values made from it, so a tent keeps its proportions.
        double x = cx + (i - 1) * s * 1.05, sz = s * (i == 1 ? 1.0 : 0.72);
        double hw = sz * 0.55, wall = sz * 0.32;
        p.roundRect(x - hw, base - wall, hw * 2, wall, sz * 0.06);
        p.fillVertical(base - wall, base, Rgba::bytes(252, 250, 242), Rgba::bytes(214, 206, 190));
        cairo_new_path(p.cr());
        cairo_move_to(p.cr(), x - hw * 1.04, base - wall);
        cairo_curve_to(p.cr(), x - hw * 0.7, base - wall - sz * 0.2, x - hw * 0.2,
                       base - wall - sz * 0.26, x, base - wall - sz * 0.27);
        cairo_curve_to(p.cr(), x + hw * 0.2, base - wall - sz * 0.26, x + hw * 0.7,
                       base - wall - sz * 0.2, x + hw * 1.04, base - wall);
        cairo_close_path(p.cr());
        p.fill(Rgba::bytes(240, 236, 224));
        // The bands cross the whole wall and must be drawn before the door, which covers their
        // middle.
        for (double band : {0.35, 0.7}) {
            rect(p, x - hw, base - wall * band - sz * 0.02, hw * 2, sz * 0.04, t.primary);
        }
        p.ellipse(x, base - wall - sz * 0.26, hw * 0.16, sz * 0.03);
        p.fill(t.secondary);
        p.roundRect(x - sz * 0.09, base - wall * 0.8, sz * 0.18, wall * 0.8, sz * 0.02);
        p.fill(t.secondary);
        p.roundRect(x - sz * 0.06, base - wall * 0.65, sz * 0.12, wall * 0.5, sz * 0.02);
        p.fill(t.accent);
    }
}

void temple(Painter& p, const StageTheme& t, double cx, double base, double s) {
    double w = s * 2.0, x = cx - w / 2;
    Rgba marble = Rgba::bytes(250, 250, 246);
    for (int i = 0; i < 3; ++i) {
        // The steps go from the widest and darkest at the bottom to the narrowest. Three of 0.06 s
        // reach 0.18 s, which is where the columns start (colBottom).
        rect(p, x - s * 0.06 * (3 - i), base - s * 0.06 * (i + 1), w + s * 0.12 * (3 - i), s * 0.06,
             marble.darker(0.05 * (3 - i)));
    }
    double colTop = base - s * 0.9, colBottom = base - s * 0.18;
    for (int i = 0; i < 6; ++i) {
        double cxCol = x + w * (i + 0.5) / 6;
        rect(p, cxCol - s * 0.06, colTop, s * 0.12, colBottom - colTop, marble.darker(0.04));
        rect(p, cxCol - s * 0.02, colTop, s * 0.02, colBottom - colTop, marble.darker(0.15));
    }
    rect(p, x - s * 0.04, colTop - s * 0.14, w + s * 0.08, s * 0.14, marble);
    const double ped[] = {x - s * 0.06,      colTop - s * 0.14, cx,
                          colTop - s * 0.46, x + w + s * 0.06,  colTop - s * 0.14};
    p.polygon(ped, 3);
    // Keeping the path lets the stroke outline the same triangle without building it again.
    p.fill(marble.darker(0.03), true);
    p.stroke(t.primary.withAlpha(0.6), 3);
}

void motif(Painter& p, const StageTheme& t, double cx, double base, double s) {
    // Built on the first call and only read afterwards; C++ guards the initialisation of a local
    // static, so pictures drawn on several threads can share it. A motif that is not listed draws
    // no landmark.
    static const std::map<std::string,
                          std::function<void(Painter&, const StageTheme&, double, double, double)>>
        table = {{"village", village}, {"ziggurat", ziggurat},   {"pyramid", pyramid},
                 {"stupa", stupa},     {"colosseum", colosseum}, {"yurt", yurt},
                 {"temple", temple}};
    auto it = table.find(t.motif);
    if (it != table.end()) it->second(p, t, cx, base, s);
}

// Menus ----------------------------------------------------------------------------------

void skyGradient(Painter& p, double w, double h, const Rgba& top, const Rgba& bottom) {
    cairo_new_path(p.cr());
    cairo_rectangle(p.cr(), 0, 0, w, h);
    p.fillVertical(0, h, top, bottom);
}

// Uses four salts in a row, from `salt` to salt + 3, for x, y, radius and brightness. Two fields
// whose salts differ by less than 4 would share some of these values. Radii run from 0.8 to 3 px.
void starField(Painter& p, double w, double h, int count, int salt) {
    for (int i = 0; i < count; ++i) {
        double x = hash01(i, salt) * w, y = hash01(i, salt + 1) * h;
        double r = 0.8 + hash01(i, salt + 2) * 2.2;
        p.circle(x, y, r);
        p.fill({1, 1, 0.9, 0.35 + 0.5 * hash01(i, salt + 3)});
    }
}

void vignette(Painter& p, double w, double h, double alpha) {
    cairo_new_path(p.cr());
    cairo_rectangle(p.cr(), 0, 0, w, h);
    // The radius is 0.6 of the diagonal while a corner lies 0.5 of it from the centre, so even the
    // corners stop short of the full `alpha`.
    p.fillRadial(w / 2, h / 2, std::hypot(w, h) * 0.6, {0, 0, 0, 0}, {0, 0, 0, alpha});
}

void menuScene(Painter& p, double w, double h) {
    skyGradient(p, w, h, Rgba::bytes(64, 120, 200), Rgba::bytes(250, 214, 160));
    p.circle(w * 0.78, h * 0.42, 70);
    p.fillRadial(w * 0.78, h * 0.42, 160, Rgba::bytes(255, 250, 210), {1, 0.95, 0.7, 0});
    cloud(p, w * 0.2, h * 0.1, 160, 0.7);
    cloud(p, w * 0.82, h * 0.2, 120, 0.6);
    // This ridge lies at or above h * 0.6, the height of the tower's foot, so the tower is always
    // rooted in the hill and never hangs in the sky. The two nearer hills must follow the tower.
    hills(p, w, h * 0.6, 60, 1.3, 0.4, h, Rgba::bytes(120, 160, 120));
    // The library tower on its hill, where the game's quills are kept.
    double tx = w * 0.22, base = h * 0.6;
    rect(p, tx - 46, base - 280, 92, 280, Rgba::bytes(190, 170, 150));
    const double roof[] = {tx - 64, base - 280, tx, base - 380, tx + 64, base - 280};
    p.polygon(roof, 3);
    p.fill(Rgba::bytes(120, 60, 110));
    for (int i = 0; i < 3; ++i) {
        // A corner radius of 14 is half the width of 28, which makes the windows fully round at
        // both ends.
        p.roundRect(tx - 14, base - 250 + i * 80, 28, 44, 14);
        p.fill(Rgba::bytes(250, 220, 120));
    }
    hills(p, w, h * 0.72, 70, 0.9, 2.0, h, Rgba::bytes(90, 150, 80));
    hills(p, w, h * 0.86, 40, 1.6, 1.0, h, Rgba::bytes(70, 126, 62));
    vignette(p, w, h, 0.35);
}

void stagesScene(Painter& p, double w, double h) {
    skyGradient(p, w, h, Rgba::bytes(40, 96, 170), Rgba::bytes(150, 210, 240));
    for (int i = 0; i < 12; ++i) {
        // Twelve wedges fan out around straight down from a point 40 px above the picture. Each is
        // 0.08 rad wide at a spacing of 0.16, so rays and gaps are equally wide. The minus before
        // the sine turns the negative angles downward.
        double a = -M_PI / 2 + (i - 5.5) * 0.16;
        cairo_new_path(p.cr());
        cairo_move_to(p.cr(), w / 2, -40);
        cairo_line_to(p.cr(), w / 2 + std::cos(a - 0.04) * 1400, -40 - std::sin(a - 0.04) * 1400);
        cairo_line_to(p.cr(), w / 2 + std::cos(a + 0.04) * 1400, -40 - std::sin(a + 0.04) * 1400);
        cairo_close_path(p.cr());
        p.fill({1, 1, 1, 0.05});
    }
    cloud(p, w * 0.15, h * 0.25, 140, 0.5);
    cloud(p, w * 0.85, h * 0.35, 170, 0.45);
    cloud(p, w * 0.5, h * 0.62, 200, 0.35);
    hills(p, w, h * 0.86, 50, 1.2, 0.3, h, Rgba::bytes(80, 140, 90));
    hills(p, w, h * 0.93, 30, 2.0, 1.3, h, Rgba::bytes(60, 116, 70));
}

// Also the background of every slide, through slideFrame, so a change here shows there too. The
// fixed salt puts the stars at the same relative places each time.
void creditsScene(Painter& p, double w, double h) {
    skyGradient(p, w, h, Rgba::bytes(28, 24, 72), Rgba::bytes(96, 48, 120));
    starField(p, w, h, 140, 7);
    cairo_save(p.cr());
    SymbolPainter::draw(p, "quill", w * 0.82, h * 0.8, 420, Rgba::bytes(255, 255, 255, 22), false);
    SymbolPainter::draw(p, "quill", w * 0.14, h * 0.18, 260, Rgba::bytes(255, 255, 255, 18), false);
    cairo_restore(p.cr());
    vignette(p, w, h, 0.45);
}

void upgradeScene(Painter& p, double w, double h) {
    for (int i = 0; i < 8; ++i) {
        double x = w * i / 8.0;
        Rgba wood = Rgba::bytes(120, 78, 46).darker(0.1 * (i % 3));
        cairo_new_path(p.cr());
        // Each plank is 1 px wider than its share, so no background shows through at the seams
        // when w / 8 is not whole; the next plank covers the extra pixel.
        cairo_rectangle(p.cr(), x, 0, w / 8.0 + 1, h);
        p.fillVertical(0, h, wood.lighter(0.1), wood.darker(0.15));
        cairo_new_path(p.cr());
        cairo_move_to(p.cr(), x + 1, 0);
        cairo_line_to(p.cr(), x + 1, h);
        p.stroke(Rgba::bytes(50, 30, 18, 200), 3);
        for (double y : {h * 0.12, h * 0.88}) {
            p.circle(x + w / 16.0, y, 5);
            p.fill(Rgba::bytes(60, 40, 30));
        }
    }
    vignette(p, w, h, 0.55);
}

void stageMap(Painter& p, const StageTheme& t, double w, double h) {
    SceneArt::landscape(p, t, w, h, false, 0.5);
    // A lighter clearing under the level tiles keeps the numbers easy to read.
    p.ellipse(w / 2, h * 0.66, w * 0.62, h * 0.22);
    p.fillRadial(w / 2, h * 0.66, w * 0.62, t.ground.lighter(0.35).withAlpha(0.7),
                 t.ground.withAlpha(0));
    double size = p.fitSize(t.title, w * 0.5, 54, Typeface::SerifBold);
    p.outlinedText(t.title, w / 2, 92, size, kWhite, t.primary.darker(0.5), 4, Align::Centre,
                   Typeface::SerifBold);
}

void stageLevel(Painter& p, const StageTheme& t, double w, double h) {
    SceneArt::landscape(p, t, w, h, true, 0.58);
}

// Slides ---------------------------------------------------------------------------------

void slideFrame(Painter& p, double w, double h, const std::string& title, int number) {
    creditsScene(p, w, h);
    UiArt::panel(p, 40, 60, w - 80, h - 120, "parchment");
    p.outlinedText(title, w / 2, 140, 54, Rgba::bytes(255, 220, 110), kInk, 4, Align::Centre,
                   Typeface::SerifBold);
    for (int i = 1; i <= 4; ++i) {
        // Subtracting 2.5 centres the row: the dots fall at -51, -17, 17 and 51 px from the
        // middle.
        p.circle(w / 2 + (i - 2.5) * 34, h - 110, 9);
        p.fill(i == number ? Rgba::bytes(200, 120, 40) : Rgba::bytes(200, 180, 150));
    }
    p.text("Tap to continue", w / 2, h - 150, 26, kInk.withAlpha(0.8), Align::Centre,
           Typeface::Sans);
}

// `y` is the centre of the first row and each row adds 46 px. A row too wide for w - 160 is shrunk
// by itself, so rows of one block may differ in size.
void bodyLines(Painter& p, double w, double y, std::initializer_list<const char*> rows) {
    for (const char* row : rows) {
        double size = p.fitSize(row, w - 160, 30, Typeface::SansBold);
        p.text(row, w / 2, y, size, kInk, Align::Centre, Typeface::SansBold);
        y += 46;
    }
}

void slideTyping(Painter& p, double w, double h) {
    slideFrame(p, w, h, "Type the words", 1);
    p.roundRect(90, 210, w - 180, 210, 24);
    p.fill(Rgba::bytes(34, 50, 32));
    const char* words[] = {"The", "quick", "quill", "writes", "every", "word", "in", "time."};
    double x = 120, y = 265;
    for (int i = 0; i < 8; ++i) {
        double wd = p.textWidth(words[i], 40, Typeface::Sans);
        // Word wrap: a word that would pass the right margin starts a new row 60 px lower. The box
        // ends at y = 420, so it holds rows at 265, 325 and 385; a fourth at 445 would fall
        // outside.
        if (x + wd > w - 120) {
            x = 120;
            y += 60;
        }
        // The marker for the current word is drawn before its text so that it lies behind the
        // letters.
        if (i == 0) {
            p.roundRect(x - 8, y - 26, wd + 16, 52, 10);
            p.fill(Rgba::bytes(246, 196, 48, 90));
        }
        p.text(words[i], x, y, 40, Rgba::bytes(207, 151, 74), Align::Left, Typeface::Sans);
        x += wd + 18;
    }
    p.roundRect(90, 440, w - 180, 80, 24);
    p.fill(Rgba::bytes(30, 30, 36));
    p.text("The", 120, 480, 36, kWhite, Align::Left, Typeface::Sans);
    p.roundRect(w / 2 - 150, 545, 300, 64, 12);
    p.fill(Rgba::bytes(240, 240, 240), true);
    p.stroke(Rgba::bytes(120, 120, 120), 3);
    p.text("space", w / 2, 577, 30, Rgba::bytes(80, 80, 80), Align::Centre, Typeface::Sans);
    // Four lines that end clear of the "Tap to continue" hint.
    bodyLines(p, w, 665,
              {"Type the first word of the paragraph,", "then press SPACE to send it.",
               "Only an exact match counts:", "capitals, commas and full stops too."});
}

void slideClock(Painter& p, double w, double h) {
    slideFrame(p, w, h, "Beat the clock", 2);
    p.roundRect(110, 240, w - 220, 44, 22);
    p.fill(Rgba::bytes(50, 40, 40));
    // Both bars share the inner track from 116 to w - 116. The thin green one is drawn second and
    // sits midway in the orange one (256 to 268 inside 246 to 278), so the two can be compared.
    p.roundRect(116, 246, (w - 232) * 0.55, 32, 16);
    p.fill(Rgba::parse("orange"));
    p.roundRect(116, 256, (w - 232) * 0.7, 12, 6);
    p.fill(Rgba::parse("green"));
    p.text("time used", 116, 310, 24, kInk, Align::Left, Typeface::Sans);
    p.text("words typed", w - 116, 310, 24, kInk, Align::Right, Typeface::Sans);
    for (int i = 0; i < 3; ++i) {
        SymbolPainter::draw(p, "star", w / 2 + (i - 1) * 130, 430 - (i == 1 ? 30 : 0), 120);
    }
    bodyLines(p, w, 580,
              {"Finish the paragraph before time runs out.",
               "The more time is left, the more stars:", "up to three per level.",
               "Five right words in a row: Well Done! +1 s", "Ten in a row: Hot Damn!"});
}

void slideHurdles(Painter& p, double w, double h) {
    slideFrame(p, w, h, "Clear the hurdles", 3);
    // The two arrays are matched by index: each hurdle stands left of the arrow that leads to the
    // tool that clears it.
    const char* hurdles[] = {"plant", "rock", "flame"};
    const char* tools[] = {"scissors", "hammer", "bucket"};
    for (int i = 0; i < 3; ++i) {
        double y = 250 + i * 120;
        SymbolPainter::draw(p, hurdles[i], w * 0.3, y, 100);
        SymbolPainter::draw(p, "next", w / 2, y, 50, Rgba::bytes(200, 120, 40));
        SymbolPainter::draw(p, tools[i], w * 0.7, y, 100);
    }
    bodyLines(
        p, w, 620,
        {"Plants, rocks and fires hide some words.", "Scissors cut plants,",
         "the hammer breaks rocks,", "water puts out fires.", "Or just type the hidden word!"});
}

void slidePowerups(Painter& p, double w, double h) {
    slideFrame(p, w, h, "Powerups", 4);
    struct Row {
        const char* sym;
        const char* text;
    };
    const Row rows[] = {{"inkpot", "Autofill types the current word"},
                        {"flash", "Word Booster types five words"},
                        {"bomb", "Bomb clears every hurdle"},
                        {"freeze", "Freeze stops the clock for 10 s"}};
    for (int i = 0; i < 4; ++i) {
        double y = 260 + i * 120;
        SymbolPainter::draw(p, rows[i].sym, 150, y, 90);
        // Captions start at x = 220 and may take w - 330, which leaves 110 px free on the right.
        double size = p.fitSize(rows[i].text, w - 330, 30, Typeface::SansBold);
        p.text(rows[i].text, 220, y, size, kInk, Align::Left, Typeface::SansBold);
    }
    // The second row is centred at 826, the lowest body text of the four slides, so the slide must
    // be high enough to keep the hint at h - 150 below it.
    bodyLines(p, w, 780, {"Buy boosters with diamonds and", "upgrade powerups with coins."});
}

void slide(Painter& p, const Entry& e) {
    double w = e.width, h = e.height;
    // A missing `n` counts as 1, and any number other than 2, 3 or 4 also gives the typing slide.
    switch (e.intParam("n", 1)) {
        case 2:
            slideClock(p, w, h);
            break;
        case 3:
            slideHurdles(p, w, h);
            break;
        case 4:
            slidePowerups(p, w, h);
            break;
        default:
            slideTyping(p, w, h);
            break;
    }
}

// Overlays and titles --------------------------------------------------------------------

void scene(Painter& p, const Entry& e) {
    double w = e.width, h = e.height;
    std::string view = e.param("view");
    if (view == "menu") menuScene(p, w, h);
    if (view == "stages") stagesScene(p, w, h);
    if (view == "credits") creditsScene(p, w, h);
    if (view == "upgrade") upgradeScene(p, w, h);
    if (view == "map") stageMap(p, StageTheme::of(e.stage), w, h);
    if (view == "level") stageLevel(p, StageTheme::of(e.stage), w, h);
}

void jail(Painter& p, const Entry& e) {
    double w = e.width, h = e.height;
    Rgba iron = Rgba::bytes(70, 74, 84);
    for (double y : {h * 0.1, h * 0.9}) {
        cairo_new_path(p.cr());
        cairo_rectangle(p.cr(), 0, y - 22, w, 44);
        p.fillVertical(y - 22, y + 22, iron.lighter(0.35), iron.darker(0.35));
    }
    const int bars = 9;
    for (int i = 0; i < bars; ++i) {
        // The half step centres the nine bars, leaving half a gap at either edge.
        double x = w * (i + 0.5) / bars;
        cairo_new_path(p.cr());
        cairo_rectangle(p.cr(), x - 13, 0, 26, h);
        // The gradient is placed in picture coordinates, so each bar needs its own. Its bright
        // stop at 0.4 lies 2.6 px left of the bar's centre and makes it look round.
        cairo_pattern_t* pat = cairo_pattern_create_linear(x - 13, 0, x + 13, 0);
        cairo_pattern_add_color_stop_rgb(pat, 0, 0.2, 0.21, 0.24);
        cairo_pattern_add_color_stop_rgb(pat, 0.4, 0.62, 0.64, 0.68);
        cairo_pattern_add_color_stop_rgb(pat, 1, 0.16, 0.17, 0.2);
        cairo_set_source(p.cr(), pat);
        cairo_fill(p.cr());
        // The context took its own reference in cairo_set_source, so ours is released here;
        // without this every bar would leak a pattern.
        cairo_pattern_destroy(pat);
        for (double y : {h * 0.1, h * 0.9}) {
            p.circle(x, y, 9);
            p.fill(iron.darker(0.4));
        }
    }
}

void frost(Painter& p, const Entry& e) {
    double w = e.width, h = e.height;
    // Clear in the middle where the paragraph is still typed, frosted at the rim.
    cairo_new_path(p.cr());
    cairo_rectangle(p.cr(), 0, 0, w, h);
    cairo_pattern_t* pat =
        cairo_pattern_create_radial(w / 2, h / 2, h * 0.3, w / 2, h / 2, h * 0.72);
    cairo_pattern_add_color_stop_rgba(pat, 0, 0.7, 0.88, 1, 0);
    cairo_pattern_add_color_stop_rgba(pat, 0.7, 0.7, 0.88, 1, 0.35);
    cairo_pattern_add_color_stop_rgba(pat, 1, 0.85, 0.95, 1, 0.8);
    cairo_set_source(p.cr(), pat);
    cairo_fill(p.cr());
    cairo_pattern_destroy(pat);
    // Each row is x, y and size. The flakes keep a fixed distance from the edges, so they stay at
    // the rim for any picture size.
    const double spots[][3] = {{60, 60, 130},         {w - 70, 80, 110},  {70, h - 80, 120},
                               {w - 60, h - 70, 140}, {w / 2, 30, 60},    {w / 2, h - 30, 70},
                               {25, h / 2, 70},       {w - 25, h / 2, 70}};
    for (const auto& s : spots) {
        SymbolPainter::draw(p, "snowflake", s[0], s[1], s[2], Rgba::bytes(255, 255, 255, 200),
                            false);
    }
}

void logo(Painter& p, const Entry& e) {
    double w = e.width, h = e.height;
    double size = p.fitSize("Quillmoor", w * 0.84, h * 0.42, Typeface::SerifBold);
    double cy = h * 0.46;
    SymbolPainter::draw(p, "quill", w * 0.82, h * 0.34, h * 0.6);
    cairo_t* cr = p.cr();
    // Painter::text takes a single colour, so the name is drawn as a glyph path with a rim and a
    // gradient. This face should stay in step with the SerifBold that fitSize measured, or the
    // width may no longer fit.
    cairo_select_font_face(cr, "Liberation Serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, "Quillmoor", &ext);
    cairo_font_extents_t fe;
    cairo_font_extents(cr, &fe);
    // Turns the centre line cy into a baseline. With an ascent of 90 and a descent of 20 the
    // baseline lies 35 below cy, and the line reaches 55 px both up and down.
    double x = (w - ext.x_advance) / 2, base = cy + (fe.ascent - fe.descent) / 2;
    cairo_new_path(cr);
    cairo_move_to(cr, x + 4, base + 6);
    cairo_text_path(cr, "Quillmoor");
    p.fill({0, 0, 0, 0.35});
    cairo_new_path(cr);
    cairo_move_to(cr, x, base);
    cairo_text_path(cr, "Quillmoor");
    // The rim comes before the fill, which then covers the stroke's inner half, so about 0.06 of
    // the font size stays visible around the letters. The kept path serves both steps.
    p.stroke(Rgba::bytes(90, 40, 20), size * 0.12, true);
    p.fillVertical(base - fe.ascent, base, Rgba::bytes(255, 236, 140), Rgba::bytes(230, 140, 30));
    std::string sub = e.param("subtitle", "a typing adventure");
    double subSize = p.fitSize(sub, w * 0.7, h * 0.12, Typeface::SansBold);
    p.outlinedText(sub, w / 2, h * 0.8, subSize, kWhite, Rgba::bytes(90, 40, 20), 3);
}

void credits(Painter& p, const Entry& e) {
    double w = e.width, h = e.height;
    p.roundRect(4, 4, w - 8, h - 8, 30);
    p.fill({0, 0, 0, 0.45}, true);
    p.stroke(Rgba::bytes(250, 210, 120, 200), 3);
    p.outlinedText("Credits", w / 2, 56, 48, Rgba::bytes(255, 220, 110), kInk, 3, Align::Centre,
                   Typeface::SerifBold);
    struct Line {
        const char* text;
        bool head;
    };
    const Line rows[] = {{"Game design and code", true},
                         {"The Quillmoor team", false},
                         {"Art and sound", true},
                         {"Made by the game's own generator", false},
                         {"Fonts", true},
                         {"DejaVu Sans, Liberation Serif", false},
                         {"Built with", true},
                         {"SDL2, SQLite, cairo, LAME", false}};
    double y = 124;
    for (const auto& row : rows) {
        double size = p.fitSize(row.text, w - 60, row.head ? 30 : 26,
                                row.head ? Typeface::SerifBold : Typeface::Sans);
        p.text(row.text, w / 2, y, size, row.head ? Rgba::bytes(255, 220, 110) : kWhite,
               Align::Centre, row.head ? Typeface::SerifBold : Typeface::Sans);
        // A heading is followed by a short step and its entry by a longer one, which ties each
        // pair together. A pair takes 90 px, so the eighth row is centred at 124 + 3 * 90 + 38 =
        // 432 and the panel must be higher than that.
        y += row.head ? 38 : 52;
    }
}

void studioBadge(Painter& p, const Entry& e) {
    double w = e.width, h = e.height;
    p.dropShadow(6, 6, w - 12, h - 12, h * 0.3, 6);
    UiArt::buttonFace(p, 6, 4, w - 12, h - 12, h * 0.3, Rgba::parse("purple"));
    SymbolPainter::draw(p, "quill", h * 0.5, h * 0.44, h * 0.56);
    // The name starts at 0.9 h and may take w - 1.1 h, which leaves 0.2 h free at the right end.
    double size = p.fitSize("QUILLMOOR", w - h * 1.1, h * 0.26, Typeface::SerifBold);
    p.outlinedText("QUILLMOOR", h * 0.9, h * 0.36, size, kWhite, Rgba::bytes(50, 20, 70), 2.5,
                   Align::Left, Typeface::SerifBold);
    p.text("visit our site", h * 0.92, h * 0.62, h * 0.15, Rgba::bytes(255, 230, 160), Align::Left,
           Typeface::SansBold);
}

using PaintFn = std::function<void(Painter&, const Entry&)>;

const std::map<std::string, PaintFn>& painters() {
    // Maps an entry's kind to its painter; a new kind is added here. The table is built on first
    // use and then only read.
    static const std::map<std::string, PaintFn> table = {
        {"scene", scene}, {"slide", slide},     {"jail", jail},          {"frost", frost},
        {"logo", logo},   {"credits", credits}, {"studio", studioBadge},
    };
    return table;
}

}  // namespace

void SceneArt::landscape(Painter& p, const StageTheme& t, double w, double h, bool dim,
                         double horizon) {
    double hy = h * horizon;
    // The sky reaches 2 px below the horizon, and the far hills and the landmark do too. The
    // ground is painted later from hy down and covers that overlap, so no gap shows along the
    // line.
    skyGradient(p, w, hy + 2, t.skyTop, t.skyBottom);
    p.circle(w * 0.8, hy * 0.3, std::min(w, h) * 0.07);
    p.fillRadial(w * 0.8, hy * 0.3, std::min(w, h) * 0.16, Rgba::bytes(255, 250, 220),
                 {1, 0.95, 0.8, 0});
    cloud(p, w * 0.22, hy * 0.25, w * 0.22, 0.75);
    cloud(p, w * 0.62, hy * 0.45, w * 0.16, 0.55);
    hills(p, w, hy, hy * 0.12, 1.1, 0.8, hy + 2, t.ground.mix(t.skyBottom, 0.5));
    if (t.motif == "temple") {
        cairo_new_path(p.cr());
        cairo_rectangle(p.cr(), 0, hy - hy * 0.05, w, hy * 0.05 + 2);
        p.fill(t.primary.lighter(0.25));
    }
    // The tallest landmark is the stupa's middle mountain at 1.4 s, so with s at most 0.55 hy it
    // reaches 0.77 hy and stays inside the sky.
    double s = std::min(w * 0.3, hy * 0.55);
    motif(p, t, w * 0.5, hy + 2, s);
    cairo_new_path(p.cr());
    cairo_rectangle(p.cr(), 0, hy, w, h - hy);
    p.fillVertical(hy, h, t.ground, t.ground.darker(0.3));
    for (int i = 0; i < 60; ++i) {
        // The stage number is the salt, so each stage has its own scatter but its map and level
        // share it. Adding 9 keeps the salts for y (10 to 16) apart from those for x (1 to 7).
        double x = hash01(i, t.number) * w, y = hy + 6 + hash01(i, t.number + 9) * (h - hy - 8);
        p.ellipse(x, y, 6 + 10 * hash01(i, 3), 2.5);
        p.fill(t.ground.darker(0.18).withAlpha(0.5));
    }
    // Darkens the finished landscape as a whole, so it has to come last.
    if (dim) {
        cairo_new_path(p.cr());
        cairo_rectangle(p.cr(), 0, 0, w, h);
        p.fill({0, 0, 0, 0.18});
    }
}

bool SceneArt::paint(Painter& p, const Entry& entry) {
    auto it = painters().find(entry.kind);
    // Returning before anything is drawn leaves the surface untouched for the next painter that
    // ArtBook::render asks.
    if (it == painters().end()) return false;
    it->second(p, entry);
    return true;
}

}  // namespace assetgen
