#pragma once

#include <cairo.h>

#include <string>

#include "Rgba.h"

namespace assetgen {

enum class Typeface { Sans, SansBold, SerifBold };
enum class Align { Left, Centre, Right };

/// Thin helper over a cairo context with the shapes, fills and text every picture uses.
/// Coordinates are cairo's: origin top-left, y down, in pixels of the target surface.
class Painter {
public:
    explicit Painter(cairo_t* cr) : cr_(cr) {}
    cairo_t* cr() const { return cr_; }

    void save() { cairo_save(cr_); }
    void restore() { cairo_restore(cr_); }
    void translate(double x, double y) { cairo_translate(cr_, x, y); }
    void rotate(double radians) { cairo_rotate(cr_, radians); }
    void scale(double sx, double sy) { cairo_scale(cr_, sx, sy); }

    // Paths (each starts a new path).
    void roundRect(double x, double y, double w, double h, double radius);
    void circle(double cx, double cy, double radius);
    void ellipse(double cx, double cy, double rx, double ry);
    /// A closed polygon through the (x, y) pairs of `xy`.
    void polygon(const double* xy, int points);
    /// A five-pointed star of outer radius `radius`, point up.
    void star(double cx, double cy, double radius, double innerRatio = 0.45);

    // Fills and strokes of the current path.
    void fill(const Rgba& c, bool keepPath = false);
    void fillVertical(double y0, double y1, const Rgba& top, const Rgba& bottom,
                      bool keepPath = false);
    void fillRadial(double cx, double cy, double radius, const Rgba& inner, const Rgba& outer,
                    bool keepPath = false);
    void stroke(const Rgba& c, double width, bool keepPath = false);

    /// A soft dark halo under a rounded box, so flat pieces lift off what lies behind them.
    void dropShadow(double x, double y, double w, double h, double radius, double spread,
                    double alpha = 0.35);

    // Text. `y` is the vertical centre of the line.
    double textWidth(const std::string& text, double size, Typeface face);
    /// The largest size up to `maxSize` at which `text` fits `maxWidth`.
    double fitSize(const std::string& text, double maxWidth, double maxSize, Typeface face);
    void text(const std::string& text, double x, double y, double size, const Rgba& colour,
              Align align = Align::Centre, Typeface face = Typeface::SansBold);
    /// Text with a dark rim, legible on any fill (captions on gradients and pictures).
    void outlinedText(const std::string& text, double x, double y, double size, const Rgba& colour,
                      const Rgba& rim, double rimWidth, Align align = Align::Centre,
                      Typeface face = Typeface::SansBold);

private:
    void selectFont(double size, Typeface face);
    double startX(const std::string& text, double x, double size, Typeface face, Align align);
    cairo_t* cr_;
};

/// White or near-black, whichever reads better on `fill`.
Rgba inkOn(const Rgba& fill);

}  // namespace assetgen
