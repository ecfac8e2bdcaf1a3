/*
 * Draws shapes, fills and text through one cairo context that the painter borrows and never
 * destroys. A shape method replaces the current path, and a fill or stroke then consumes it unless
 * asked to keep it, which is how one outline gets both a fill and a border. Text goes through a
 * shared step that selects the font, measures the string and turns the alignment into a left edge.
 * The font, source colour and line settings stay on the context between calls.
 */
#include "Painter.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

namespace {

void setSource(cairo_t* cr, const Rgba& c) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
}

// A fill normally clears the path; keeping it lets a following stroke or second fill reuse the
// same outline.
void finish(cairo_t* cr, bool keepPath) {
    if (keepPath) {
        cairo_fill_preserve(cr);
    } else {
        cairo_fill(cr);
    }
}

}  // namespace

void Painter::roundRect(double x, double y, double w, double h, double radius) {
    // A radius over half the shorter side would make the corners overlap. At the limit the ends
    // become half circles: a 28 by 44 box with radius 14 is a capsule.
    radius = std::max(0.0, std::min(radius, std::min(w, h) / 2));
    cairo_new_path(cr_);
    // Only the corners are listed, because cairo joins each arc to the previous one with a
    // straight edge.
    cairo_arc(cr_, x + w - radius, y + radius, radius, -M_PI / 2, 0);
    cairo_arc(cr_, x + w - radius, y + h - radius, radius, 0, M_PI / 2);
    cairo_arc(cr_, x + radius, y + h - radius, radius, M_PI / 2, M_PI);
    cairo_arc(cr_, x + radius, y + radius, radius, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr_);
}

void Painter::circle(double cx, double cy, double radius) {
    cairo_new_path(cr_);
    cairo_arc(cr_, cx, cy, radius, 0, 2 * M_PI);
    cairo_close_path(cr_);
}

void Painter::ellipse(double cx, double cy, double rx, double ry) {
    cairo_new_path(cr_);
    // The scale applies only while the unit circle is added. Restoring before any stroke keeps the
    // pen round instead of stretching it with the ellipse. Neither radius may be 0, as cairo
    // rejects a scale that cannot be inverted.
    cairo_save(cr_);
    cairo_translate(cr_, cx, cy);
    cairo_scale(cr_, rx, ry);
    cairo_arc(cr_, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr_);
    cairo_close_path(cr_);
}

// `xy` must hold 2 * `points` numbers, x before y.
void Painter::polygon(const double* xy, int points) {
    cairo_new_path(cr_);
    for (int i = 0; i < points; ++i) {
        if (i == 0) {
            cairo_move_to(cr_, xy[0], xy[1]);
        } else {
            cairo_line_to(cr_, xy[2 * i], xy[2 * i + 1]);
        }
    }
    cairo_close_path(cr_);
}

void Painter::star(double cx, double cy, double radius, double innerRatio) {
    cairo_new_path(cr_);
    for (int i = 0; i < 10; ++i) {
        // Even corners lie on the outer radius and odd ones on the inner, 36 degrees apart.
        // Starting at -90 degrees puts the first point at the top, since y grows downwards.
        double r = i % 2 == 0 ? radius : radius * innerRatio;
        double angle = -M_PI / 2 + i * M_PI / 5;
        double x = cx + r * std::cos(angle), y = cy + r * std::sin(angle);
        if (i == 0) {
            cairo_move_to(cr_, x, y);
        } else {
            cairo_line_to(cr_, x, y);
        }
    }
    cairo_close_path(cr_);
}

void Painter::fill(const Rgba& c, bool keepPath) {
    setSource(cr_, c);
    finish(cr_, keepPath);
}

void Painter::fillVertical(double y0, double y1, const Rgba& top, const Rgba& bottom,
                           bool keepPath) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgba(p, 0, top.r, top.g, top.b, top.a);
    cairo_pattern_add_color_stop_rgba(p, 1, bottom.r, bottom.g, bottom.b, bottom.a);
    cairo_set_source(cr_, p);
    finish(cr_, keepPath);
    // The context holds its own reference to the pattern, so this only gives up ours.
    cairo_pattern_destroy(p);
}

void Painter::fillRadial(double cx, double cy, double radius, const Rgba& inner, const Rgba& outer,
                         bool keepPath) {
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, radius);
    cairo_pattern_add_color_stop_rgba(p, 0, inner.r, inner.g, inner.b, inner.a);
    cairo_pattern_add_color_stop_rgba(p, 1, outer.r, outer.g, outer.b, outer.a);
    cairo_set_source(cr_, p);
    finish(cr_, keepPath);
    cairo_pattern_destroy(p);
}

// The line is centred on the path, so half of `width` falls outside the shape.
void Painter::stroke(const Rgba& c, double width, bool keepPath) {
    setSource(cr_, c);
    cairo_set_line_width(cr_, width);
    cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
    if (keepPath) {
        cairo_stroke_preserve(cr_);
    } else {
        cairo_stroke(cr_);
    }
}

void Painter::dropShadow(double x, double y, double w, double h, double radius, double spread,
                         double alpha) {
    // Stacked translucent outlines approximate a blur without an image filter.
    const int steps = 6;
    // Each layer is smaller than the one before, so darkness builds up inwards. With alpha 0.35
    // the rim gets one layer of about 0.06, while the middle gets six, which blend to about 0.30.
    // The layers sit 0.4 * spread lower than the box, as if lit from above.
    for (int i = steps; i >= 1; --i) {
        double grow = spread * i / steps;
        roundRect(x - grow, y - grow + spread * 0.4, w + 2 * grow, h + 2 * grow, radius + grow);
        fill({0, 0, 0, alpha / steps});
    }
}

void Painter::selectFont(double size, Typeface face) {
    const char* family = face == Typeface::SerifBold ? "Liberation Serif" : "DejaVu Sans";
    auto weight = face == Typeface::Sans ? CAIRO_FONT_WEIGHT_NORMAL : CAIRO_FONT_WEIGHT_BOLD;
    cairo_select_font_face(cr_, family, CAIRO_FONT_SLANT_NORMAL, weight);
    cairo_set_font_size(cr_, size);
}

double Painter::textWidth(const std::string& text, double size, Typeface face) {
    selectFont(size, face);
    cairo_text_extents_t e;
    cairo_text_extents(cr_, text.c_str(), &e);
    // The advance includes the space around the glyphs and any trailing blanks, so it can differ
    // from the inked width.
    return e.x_advance;
}

double Painter::fitSize(const std::string& text, double maxWidth, double maxSize, Typeface face) {
    double width = textWidth(text, maxSize, face);
    // Width grows nearly in step with size, so one division is enough: text 600 wide at size 54
    // gets 32.4 for a limit of 360. The size stops at 6 even if the text is then wider than the
    // limit.
    if (width <= maxWidth || width <= 0) return maxSize;
    return std::max(6.0, maxSize * maxWidth / width);
}

// Measuring also leaves the font selected on the context, and both text methods rely on that for
// the calls that follow.
double Painter::startX(const std::string& text, double x, double size, Typeface face, Align align) {
    double width = textWidth(text, size, face);
    if (align == Align::Centre) return x - width / 2;
    if (align == Align::Right) return x - width;
    return x;
}

void Painter::text(const std::string& text, double x, double y, double size, const Rgba& colour,
                   Align align, Typeface face) {
    double left = startX(text, x, size, face, align);
    cairo_font_extents_t fe;
    cairo_font_extents(cr_, &fe);
    // Cairo places text by its baseline. With ascent 20 and descent 5 the baseline goes 7.5 below
    // `y`, which centres the line whatever letters it holds.
    cairo_move_to(cr_, left, y + (fe.ascent - fe.descent) / 2);
    setSource(cr_, colour);
    cairo_show_text(cr_, text.c_str());
    // Showing text leaves a current point behind it; clearing it stops the next path from starting
    // there.
    cairo_new_path(cr_);
}

void Painter::outlinedText(const std::string& text, double x, double y, double size,
                           const Rgba& colour, const Rgba& rim, double rimWidth, Align align,
                           Typeface face) {
    double left = startX(text, x, size, face, align);
    cairo_font_extents_t fe;
    cairo_font_extents(cr_, &fe);
    cairo_new_path(cr_);
    cairo_move_to(cr_, left, y + (fe.ascent - fe.descent) / 2);
    cairo_text_path(cr_, text.c_str());
    // The fill afterwards covers the inner half of the stroke, so the pen is twice the rim: a rim
    // of 4 needs a width of 8.
    stroke(rim, rimWidth * 2, true);
    fill(colour);
}

Rgba inkOn(const Rgba& fill) {
    // Gold has a luminance of about 0.77 and gets dark ink; blue has about 0.44 and gets white.
    return fill.luminance() > 0.55 ? Rgba::bytes(40, 30, 24) : Rgba::bytes(255, 255, 255);
}

}  // namespace assetgen
